// The History menu: the pages closed last, to open again, the way to
// every visited address, and the downloads of this run.
#include "main/frmMain.h"

#include "app/mainModule.h"
#include "browser/Profile.h"
#include "closedpages/ClosedPages.h"
#include "main/HistoryWindow.h"
#include "platform/MenuAccessLetters.h"

#include <QLineEdit>

namespace {

// The menu lists only the most recent of the pages kept.
constexpr int ClosedPagesListed = 10;

} // namespace

// The menu bar gave its own menus their letters already; History takes
// "s", a letter none of them holds, so that none of theirs moves.
void TfrmMain::connectHistoryMenu()
{
    MainMenu->insertMenu(mnuTools->menuAction(), mnuHistory);
    connect(mnuHistory, &QMenu::aboutToShow, this, &TfrmMain::mnuHistoryClick);
    connect(mnuHistoryReopen, &QAction::triggered, this, [] { reopenClosedPage(0); });
    connect(mnuHistoryShowAll, &QAction::triggered, this, &TfrmMain::mnuHistoryShowAllClick);
    connect(mnuHistoryDownloads, &QAction::triggered, this, [this] { showDownloadsWindow(this); });
    giveAccessLetters(*mnuHistory);
}

void TfrmMain::mnuHistoryClick()
{
    for (QAction *item : std::as_const(m_closedPageItems))
        delete item;
    m_closedPageItems.clear();
    const QList<ClosedPage> &closed = closedPages().pages();
    mnuHistoryReopen->setEnabled(!closed.isEmpty());
    for (qsizetype i = 0; i < qMin<qsizetype>(closed.size(), ClosedPagesListed); ++i) {
        auto *item = new QAction(closedPageCaption(closed[i]), mnuHistory);
        connect(item, &QAction::triggered, this, [i] { reopenClosedPage(i); });
        mnuHistory->insertAction(N7, item);
        m_closedPageItems.append(item);
    }
}

// One window, kept above the main window; asked for again, it comes forward.
void TfrmMain::mnuHistoryShowAllClick()
{
    if (!m_historyWindow)
        m_historyWindow = new HistoryWindow(this);
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
    m_historyWindow->searchBox()->setFocus();
}
