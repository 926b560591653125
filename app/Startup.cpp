#include "app/Startup.h"

#include "app/FavoriteStore.h"
#include "app/History.h"
#include "app/HistorySaver.h"
#include "app/mainModule.h"
#include "main/frmMain.h"
#include "page/frmPage.h"
#include "platform/AppPaths.h"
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
    OpenPage(QByteArray());
    Pages[0]->frameWindow()->showMaximized();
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
    // and nothing is saved now: the history and the favorite were saved as
    // they changed.
    QObject::connect(mainWindow.get(), &TfrmMain::closed, &app, [] { QCoreApplication::exit(0); });
    const int code = app.exec();
    TheHistorySaver().flush();
    mainWindow.reset();
    frmMain = nullptr;
    ClearPageSlots();
    return code;
}
