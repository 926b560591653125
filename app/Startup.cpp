#include "app/Startup.h"

#include "adblock/BlockingPolicy.h"
#include "store/FavoriteStore.h"
#include "history/HistoryPath.h"
#include "history/HistoryList.h"
#include "history/LineFileSaver.h"
#include "store/LastPages.h"
#include "handover/ProgramClaim.h"
#include "handover/StartAddresses.h"
#include "app/mainModule.h"
#include "main/WindowPlaceKeeper.h"
#include "main/frmMain.h"
#include "page/frmPage.h"
#include "platform/AnsiText.h"
#include "platform/Application.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWindow>

#include <exception>
#include <functional>

namespace {

const QString Title = QStringLiteral("Kelvro");
const QString NotAnswering = QStringLiteral("Kelvro is already running but does not answer");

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
    if (addresses.isEmpty())
        OpenPage(QByteArray());
    for (const QByteArray &address : ansiAddresses(opening))
        openPageOn(address);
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
    // Nothing is kept before all of them are open.
    if (options.firstPage && !kept.pages.isEmpty()) {
        openKeptPages(kept, [addresses, reopen] {
            for (const QByteArray &address : addresses)
                openPageOn(address);
            ReopenLastPages = reopen;
            RememberOpenPages();
        });
        return mainWindow;
    }
    if (options.firstPage) {
        openPageOn(addresses.value(0));
        Pages[0]->frameWindow()->showMaximized();
        for (qsizetype i = 1; i < addresses.size(); ++i)
            openPageOn(addresses.at(i));
    }
    ReopenLastPages = reopen;
    RememberOpenPages();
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
        return 1;
    case ProgramClaim::Outcome::NotAnswering:
        app.showError(NotAnswering);
        return 1;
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
        oneProgram.listen(openHandedOver);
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
    const int code = app.exec();
    oneProgram.stopListening();
    historySaver().flush();
    FlushRememberedPages();
    mainWindow.reset();
    oneProgram.release();
    return code;
}
