#include "main/frmMain.h"

#include "app/mainModule.h"
#include "main/TabArithmetic.h"
#include "page/frmPage.h"

#include <QMdiSubWindow>

TfrmMain *frmMain = nullptr;

TfrmMain::TfrmMain()
{
    setupUi(this);
    // The strip follows the window's width through the layout; its own
    // resize is the moment its new width is known.
    connect(TabControl, &TTabControl::resized, this, &TfrmMain::FormResize);
    connect(TabControl, &TTabControl::changedByUser, this, &TfrmMain::TabControlChange);
    m_caption = windowTitle();
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::followActivePage);
}

// The children outlive this class's members and still signal while they
// are taken down (the frame reports its last page going).
TfrmMain::~TfrmMain()
{
    disconnect(mdiArea, nullptr, this, nullptr);
    disconnect(TabControl, nullptr, this, nullptr);
    stopFollowingPage();
}

void TfrmMain::stopFollowingPage()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_pageCaption))
        disconnect(connection);
    m_pageCaption.clear();
}

void TfrmMain::followActivePage(QMdiSubWindow *page)
{
    stopFollowingPage();
    m_activePage = page;
    if (page) {
        m_pageCaption << connect(page, &QWidget::windowTitleChanged, this, &TfrmMain::showCaption)
                      << connect(page, &QMdiSubWindow::windowStateChanged, this, &TfrmMain::showCaption);
    }
    showCaption();
}

void TfrmMain::showCaption()
{
    const bool joined = m_activePage && m_activePage->isMaximized() && !m_activePage->windowTitle().isEmpty();
    setWindowTitle(joined ? QStringLiteral("%1 - [%2]").arg(m_caption, m_activePage->windowTitle()) : m_caption);
}

void TfrmMain::ArrangeTabs()
{
    TabControl->setTabWidth(arrangedTabWidth(TabControl->count(), TabControl->width()));
}

void TfrmMain::FormResize()
{
    TabControl->setTabHeight(TabControl->height() - 5);
    ArrangeTabs();
}

void TfrmMain::TabControlChange()
{
    // Nothing in between is drawn while the selected page comes forward.
    setUpdatesEnabled(false);
    TfrmPage *page = PageOfTab(TabControl->TabIndex());
    if (page)
        page->BringToFront();
    setUpdatesEnabled(true);
    if (page)
        ArrangeTabs();
}
