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

namespace {

const QString Title = QStringLiteral("Kelvro");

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

int runKelvro(Application &app)
{
    // Set first, so that every error box of the start carries it.
    app.setTitle(Title);
    MainWindow mainWindow;
    try {
        mainWindow = openMainWindow();
    } catch (const std::exception &error) {
        app.showError(QString::fromUtf8(error.what()));
        return 1;
    }
    // The main window is the only top-level window, so closing it ends the
    // loop. Its pages go with it, without their close handling, and nothing
    // is saved now: the history and the favorite were saved as they changed.
    const int code = app.exec();
    TheHistorySaver().flush();
    return code;
}
