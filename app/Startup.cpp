#include "app/Startup.h"

#include "adblock/BlockingPolicy.h"
#include "store/FavoriteStore.h"
#include "history/HistoryPath.h"
#include "history/HistoryList.h"
#include "history/LineFileSaver.h"
#include "store/LastPages.h"
#include "handover/HandOverMessage.h"
#include "handover/ProgramClaim.h"
#include "handover/StartAddresses.h"
#include "app/mainModule.h"
#include "browser/Profile.h"
#include "browser/WebBrowser.h"
#include "main/WindowPlaceKeeper.h"
#include "main/frmMain.h"
#include "page/frmPage.h"
#include "platform/AnsiText.h"
#include "platform/Application.h"
#include "platform/EndSignals.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <functional>

namespace {

const QString Title = QStringLiteral("Kelvro");

void complain(const QString &line)
{
    qWarning("kelvro: %s", qPrintable(line));
}

QList<QByteArray> ansiAddresses(const QStringList &addresses)
{
    QList<QByteArray> ansi;
    for (const QString &address : addresses)
        ansi.append(toAnsi(address));
    return ansi;
}

// An address the browser cannot take leaves its page blank, with a line on
// standard error: the other pages still open, and neither a start nor a
// hand-over fails for one of them.
void openPageOn(const QByteArray &address)
{
    try {
        OpenPage(address);
    } catch (const std::exception &error) {
        complain(QString::fromUtf8(error.what()));
    }
}

int freePageSlots()
{
    return int(std::count(PageUsed.begin(), PageUsed.end(), false));
}

// Pages asked for beyond the last free slot are said in the main window's
// status bar, shown only while it has something to say.
void sayNotOpened(qsizetype count)
{
    constexpr int ShownMs = 20000;
    if (count <= 0)
        return;
    if (!frmMain->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        QStatusBar *bar = frmMain->statusBar();
        QObject::connect(bar, &QStatusBar::messageChanged, bar,
                         [bar](const QString &message) { bar->setVisible(!message.isEmpty()); });
    }
    frmMain->statusBar()->showMessage(
        HandOver::notOpened(count, QStringLiteral("%1 pages are open").arg(MaxPages)), ShownMs);
    frmMain->statusBar()->show();
}

// A page from last time shows its address and caption and loads only when
// it comes forward; one whose address the browser cannot take stays blank.
void openKeptPage(const KeptPage &kept)
{
    TfrmPage *page = OpenUnsentPage();
    if (!page)
        return;
    try {
        page->WB->restoreHistoryLater(fromAnsi(kept.address), kept.history);
    } catch (const std::exception &error) {
        complain(QString::fromUtf8(error.what()));
        return;
    }
    page->edAddr->setText(fromAnsi(kept.address));
    if (!kept.caption.isEmpty())
        page->WBTitleChange(kept.caption);
}

bool openingKeptPages = false;

// Runs `then` once, at the next pass of the loop after the window is first
// on the screen; never, when the window goes before.
class OnceOnScreen : public QObject {
public:
    OnceOnScreen(QWidget &window, std::function<void()> then) : QObject(&window), m_then(std::move(then))
    {
        QWindow *handle = window.windowHandle();
        if (handle && !handle->isExposed()) {
            handle->installEventFilter(this);
            return;
        }
        runSoon();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            runSoon();
        }
        return false;
    }

private:
    void runSoon()
    {
        QTimer::singleShot(0, this, [this] {
            m_then();
            deleteLater();
        });
    }

    std::function<void()> m_then;
};

// The first page opens with the window, the others once the window is on
// the screen, so that a start with many pages shows its window as soon as a
// start with one does; then the page that was in front comes forward and
// loads, and `then` runs. The others wait to come forward.
void openKeptPages(const KeptPages &kept, std::function<void()> then)
{
    openKeptPage(kept.pages.first());
    Pages[0]->frameWindow()->showMaximized();
    openingKeptPages = true;
    new OnceOnScreen(*frmMain, [kept, then] {
        for (qsizetype i = 1; i < kept.pages.size(); ++i)
            openKeptPage(kept.pages.at(i));
        if (TfrmPage *front = PageOfTab(kept.frontTab())) {
            frmMain->TabControl->setTabIndex(front->TabPos);
            front->BringToFront();
            front->WB->LoadNow();
        }
        openingKeptPages = false;
        then();
    });
}

void bringToFront(TfrmMain &window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

// What a later start handed over: a page for each address, or a new empty
// page, as the "New" button opens, when it was given none. An address that
// opens nothing from outside opens nothing here either, whoever sent it.
void openHandedOver(const QStringList &addresses)
{
    QStringList opening;
    for (const QString &address : addresses) {
        if (const QString refusal = refusalOf(address); !refusal.isEmpty())
            complain(QStringLiteral("a handed-over address opens nothing: %1").arg(refusal));
        else
            opening.append(address);
    }
    const qsizetype asked = addresses.isEmpty() ? 1 : opening.size();
    const qsizetype room = std::min<qsizetype>(asked, freePageSlots());
    if (addresses.isEmpty() && room > 0)
        OpenPage(QByteArray());
    for (const QByteArray &address : ansiAddresses(opening.first(addresses.isEmpty() ? 0 : room)))
        openPageOn(address);
    sayNotOpened(asked - room);
    if (addresses.isEmpty() || !opening.isEmpty())
        bringToFront(*frmMain);
}

} // namespace

void MainWindowCloser::operator()(TfrmMain *window) const
{
    const bool current = frmMain == window;
    delete window;
    if (current) {
        frmMain = nullptr;
        ClearPageSlots();
    }
}

namespace {

// Once the start's pages are open: what found no page is said, and, with
// the user's choice, kept with the open pages from now on.
void keepOpenPagesFromNowOn(const QList<KeptPage> &left, bool reopen)
{
    sayNotOpened(left.size());
    if (reopen)
        UnopenedPages = left;
    ReopenLastPages = reopen;
    RememberOpenPages();
}

} // namespace

bool startIsOpeningPages()
{
    return openingKeptPages;
}

MainWindow openMainWindow(const StartOptions &options)
{
    ClearPageSlots();
    QList<QByteArray> addresses = options.addresses;
    // Nothing is kept while the start opens its pages: a crash on the way
    // leaves the file as the last run left it.
    ReopenLastPages = false;
    UnopenedPages.clear();
    bool reopen = false;
    KeptPages kept;
    if (options.readStoredState) {
        // The lists are read beside the first window, which does not wait.
        adblock::startBlocking();
        History = loadHistoryFile(historyFileToLoad());
        MyFavorite = readMyFavorite();
        reopen = readReopenLastPages();
        if (reopen)
            kept = loadLastPages(lastPagesFilePath());
    } else {
        History.clear();
    }
    MainWindow mainWindow(new TfrmMain);
    frmMain = mainWindow.get();
    if (options.windowSize.isValid())
        mainWindow->resize(options.windowSize);
    if (options.readStoredState)
        restoreWindowPlace(*mainWindow);
    mainWindow->show();
    if (options.readStoredState)
        keepWindowPlace(*mainWindow);
    FoundFiles.clear();
    // The pages from last time come first, then what this start was given.
    // What finds no free page stays in the pages file, after the open ones.
    // Nothing is kept before all of them are open.
    QList<KeptPage> left;
    if (options.firstPage && !kept.pages.isEmpty()) {
        left = kept.pages.mid(MaxPages);
        kept.pages.resize(std::min<qsizetype>(kept.pages.size(), MaxPages));
        if (kept.front >= kept.pages.size())
            kept.front = -1;
        openKeptPages(kept, [addresses, left, reopen]() mutable {
            const qsizetype room = std::min<qsizetype>(addresses.size(), freePageSlots());
            for (const QByteArray &address : addresses.first(room))
                openPageOn(address);
            for (const QByteArray &address : addresses.mid(room))
                left.append({address, {}, {}});
            keepOpenPagesFromNowOn(left, reopen);
        });
        return mainWindow;
    }
    if (options.firstPage) {
        openPageOn(addresses.value(0));
        Pages[0]->frameWindow()->showMaximized();
        const qsizetype opened = std::min<qsizetype>(addresses.size(), MaxPages);
        for (qsizetype i = 1; i < opened; ++i)
            openPageOn(addresses.at(i));
        for (const QByteArray &address : addresses.mid(opened))
            left.append({address, {}, {}});
    }
    keepOpenPagesFromNowOn(left, reopen);
    return mainWindow;
}

// The error box of a start that may not run, or the program.
int runKelvro(Application &app, ProgramClaim claim)
{
    // Set first, so that every error box of the start carries it.
    app.setTitle(Title);
    switch (claim.outcome) {
    case ProgramClaim::Outcome::HandedOver:
        return 0;
    case ProgramClaim::Outcome::NothingToHandOver:
    case ProgramClaim::Outcome::NoRoom:
        return 1;
    case ProgramClaim::Outcome::NotAnswering:
    case ProgramClaim::Outcome::Refused:
        app.showError(claim.error);
        return 1;
    case ProgramClaim::Outcome::First:
        break;
    }
    OneProgram &oneProgram = *claim.program;
    MainWindow mainWindow;
    try {
        StartOptions options;
        options.addresses = ansiAddresses(claim.addresses);
        mainWindow = openMainWindow(options);
        oneProgram.listen(openHandedOver, [] { return freePageSlots() > 0; });
    } catch (const std::exception &error) {
        // A start waiting meanwhile becomes the first and shows its own error.
        mainWindow.reset();
        oneProgram.release();
        app.showError(QString::fromUtf8(error.what()));
        return 1;
    }
    // Closing the main window ends the loop, and the program, whatever else
    // is open: the downloads or settings window, a page in full screen, a
    // box waiting for an answer (whose own loop ends too). Left to Qt, any
    // such window would keep the process running with nothing to show for
    // it. The pages go with the main window, without their close handling,
    // and nothing is saved now: the history, the favorite and the open pages
    // were saved as they changed. The next program may start once the last
    // save is on disk.
    // Qt's own rule, the end at the last window, is off: it would post a
    // second end that a later loop of this process (the next run in a test)
    // would take for its own.
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(mainWindow.get(), &TfrmMain::closed, &app, [] { QCoreApplication::exit(0); });
    // A logout or a shutdown ends the program as File > Quit does, so that
    // the engine writes what sites stored; there is no one left to ask about
    // the running downloads, which end as when the user says "Quit".
    const EndSignals endSignals([] {
        TWebBrowser::CancelDownloads();
        QCoreApplication::exit(0);
    });
    const int code = app.exec();
    oneProgram.stopListening();
    historySaver().flush();
    FlushRememberedPages();
    mainWindow.reset();
    closeSharedProfile();
    oneProgram.release();
    return code;
}
