#include "app/Startup.h"

#include "app/FavoriteStore.h"
#include "app/HistoryList.h"
#include "app/HistorySaver.h"
#include "app/LastPages.h"
#include "app/mainModule.h"
#include "main/frmMain.h"
#include "page/frmPage.h"
#include "app/HistoryFile.h"
#include "platform/Application.h"

#include <QMdiSubWindow>

#include <exception>
#include <memory>

namespace {

const QString Title = QStringLiteral("Kelvro");

// Everything before the message loop. Nothing here is caught: any error
// ends the start.
std::unique_ptr<TfrmMain> startUp(Application &app)
{
    ClearPageSlots();
    History = loadHistoryFile(historyFileToLoad());
    MyFavorite = readMyFavorite();
    app.setTitle(Title);
    auto mainWindow = std::make_unique<TfrmMain>();
    frmMain = mainWindow.get();
    mainWindow->show();
    FoundFiles.clear();
    ReopenLastPages = readReopenLastPages();
    const QList<QByteArray> lastPages = ReopenLastPages ? loadLastPages(lastPagesFilePath()) : QList<QByteArray>();
    OpenPage(lastPages.value(0));
    Pages[0]->frameWindow()->showMaximized();
    for (const QByteArray &address : lastPages.sliced(std::min<qsizetype>(1, lastPages.size())))
        OpenPage(address);
    return mainWindow;
}

} // namespace

int runKelvro(Application &app)
{
    std::unique_ptr<TfrmMain> mainWindow;
    try {
        mainWindow = startUp(app);
    } catch (const std::exception &error) {
        frmMain = nullptr;
        app.setTitle(Title);
        app.showError(QString::fromUtf8(error.what()));
        return 1;
    }
    // Closing the main window ends the loop, and the program, whatever else
    // is open: the downloads or settings window, a page in full screen, a
    // box waiting for an answer (whose own loop ends too). Left to Qt, any
    // such window would keep the process running with nothing to show for
    // it. The pages go with the main window, without their close handling,
    // and nothing is saved now: the history, the favorite and the open pages
    // were saved as they changed.
    QObject::connect(mainWindow.get(), &TfrmMain::closed, &app, [] { QCoreApplication::exit(0); });
    const int code = app.exec();
    TheHistorySaver().flush();
    FlushRememberedPages();
    mainWindow.reset();
    frmMain = nullptr;
    ClearPageSlots();
    return code;
}
