#include "app/Startup.h"

#include "app/FavoriteStore.h"
#include "app/HandOverMessage.h"
#include "app/History.h"
#include "app/HistorySaver.h"
#include "app/OneProgram.h"
#include "app/StartAddresses.h"
#include "app/mainModule.h"
#include "main/frmMain.h"
#include "page/frmPage.h"
#include "platform/AnsiText.h"
#include "platform/AppPaths.h"
#include "platform/Application.h"

#include <QDir>
#include <QMdiSubWindow>

#include <exception>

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
        OpenPage(address);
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

MainWindow openMainWindow(const StartOptions &options)
{
    ClearPageSlots();
    if (options.readStoredState) {
        History = loadHistoryFile(historyFileToLoad());
        MyFavorite = readMyFavorite();
    } else {
        History.clear();
    }
    MainWindow mainWindow(new TfrmMain);
    frmMain = mainWindow.get();
    if (options.windowSize.isValid())
        mainWindow->resize(options.windowSize);
    mainWindow->show();
    FoundFiles.clear();
    if (options.firstPage) {
        OpenPage(options.addresses.value(0));
        Pages[0]->frameWindow()->showMaximized();
        for (qsizetype i = 1; i < options.addresses.size(); ++i)
            OpenPage(options.addresses.at(i));
    }
    return mainWindow;
}

int startKelvro(int &argc, char **argv, bool notAnswering)
{
    Application app(argc, argv);
    if (notAnswering) {
        app.setTitle(Title);
        app.showError(NotAnswering);
        return 1;
    }
    return runKelvro(app, app.arguments().mid(1));
}

// A start given addresses none of which may open has nothing to hand over;
// as the first start it opens as if it had been given none.
int runKelvro(Application &app, const QStringList &arguments)
{
    // Set first, so that every error box of the start carries it.
    app.setTitle(Title);
    const StartAddresses given = startAddresses(arguments, QDir::currentPath());
    for (const QString &complaint : given.complaints)
        complain(complaint);
    const bool nothingToOpen = !arguments.isEmpty() && given.addresses.isEmpty();
    const QByteArray handOver = nothingToOpen ? QByteArray() : HandOver::message(given.addresses);

    OneProgram oneProgram(historyFilePath());
    MainWindow mainWindow;
    try {
        switch (oneProgram.claim(handOver)) {
        case OneProgram::Start::HandedOver:
            return 0;
        case OneProgram::Start::NothingToHandOver:
            if (!nothingToOpen)
                complain(QStringLiteral("the addresses are too long to hand over to the running Kelvro"));
            return 1;
        case OneProgram::Start::NoAnswer:
            app.showError(NotAnswering);
            return 1;
        case OneProgram::Start::First:
            break;
        }
        StartOptions options;
        options.addresses = ansiAddresses(given.addresses);
        mainWindow = openMainWindow(options);
        oneProgram.listen(openHandedOver);
    } catch (const std::exception &error) {
        // A start waiting meanwhile becomes the first and shows its own error.
        mainWindow.reset();
        oneProgram.release();
        app.showError(QString::fromUtf8(error.what()));
        return 1;
    }
    // The main window is the only top-level window, so closing it ends the
    // loop. Its pages go with it, without their close handling, and nothing
    // is saved now: the history and the favorite were saved as they changed.
    // The next program may start once the last save is on disk.
    const int code = app.exec();
    oneProgram.stopListening();
    TheHistorySaver().flush();
    mainWindow.reset();
    oneProgram.release();
    return code;
}
