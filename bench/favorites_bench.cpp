// How the Favorites menu scales: a tree of internet shortcuts, 20 to a
// folder, in groups of a folder with 19 subfolders, the favorites folder
// holding 20 itself. Prints a Markdown table of medians in milliseconds per
// opening of the menu: the search alone, the whole rebuild (search, reading
// every shortcut, making the items), the rebuild with the menu shown, and
// the main window's Favorites menu dropping down (the store read, the
// rebuild, the access letters, the menu shown).
//
//   QT_QPA_PLATFORM=offscreen build/bench/kelvro_favorites_bench [--sizes 1000,10000,50000]
#include "Median.h"
#include "Options.h"
#include "store/BrowserSettings.h"
#include "main/FavoritesMenu.h"
#include "favorites/FileSearch.h"
#include "main/frmMain.h"
#include "platform/Application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int ShortcutsPerFolder = 20;
constexpr int FoldersPerGroup = 20;

QString folderName(int k)
{
    if (k == 0)
        return QString();
    const int group = (k - 1) / FoldersPerGroup, inGroup = (k - 1) % FoldersPerGroup;
    const QString top = QStringLiteral("Group %1/").arg(group);
    return inGroup == 0 ? top : top + QStringLiteral("Sub %1/").arg(inGroup);
}

// As a browser saves them: a few lines around the address, CR LF endings.
void makeTree(const QString &root, int shortcuts)
{
    const int folders = shortcuts / ShortcutsPerFolder;
    for (int k = 0; k < folders; ++k) {
        const QString folder = root + u'/' + folderName(k);
        QDir().mkpath(folder);
        for (int i = 0; i < ShortcutsPerFolder; ++i) {
            QFile file(folder + QStringLiteral("Site %1.url").arg(i));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(file.fileName()));
            file.write("[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,11\r\n[InternetShortcut]\r\nIDList=\r\n"
                       "URL=https://www.site" + QByteArray::number(k * ShortcutsPerFolder + i) +
                       ".example/articles/index.html?from=favorites\r\nIconIndex=0\r\n");
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The store names the folder; this run's store is a scratch one.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    Application app(argc, argv);
    TfrmMain window;
    frmMain = &window;
    window.show();
    const QList<int> sizes = intListOption(app.arguments(), QStringLiteral("--sizes"), {1000, 10000, 50000});

    std::printf("| shortcuts | folders | menu items | search | rebuild | rebuild + menu shown | main window's menu |\n"
                "|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const int size : sizes) {
        QTemporaryDir dir;
        makeTree(dir.path(), size);
        const QByteArray root = QFile::encodeName(dir.path()) + '/';

        QMenu menu;
        QAction *separator = menu.addSeparator();
        QList<QByteArray> found;
        FavoritesMenu favorites(menu, *separator, found, QIcon(QStringLiteral(":/main/folder")), [](const FavoriteItem &) {});

        // The first rebuild warms the file cache, as any earlier opening has.
        favorites.rebuild(root);
        QList<QByteArray> searched;
        const double search = medianMs(7, [&] { SearchFiles(searched, root, "*.url"); });
        const double rebuild = medianMs(7, [&] { favorites.rebuild(root); });
        const double shown = medianMs(7, [&] {
            favorites.rebuild(root);
            menu.popup(QPoint(0, 0));
            QCoreApplication::processEvents();
            menu.hide();
        });
        writeFavoritesFolder(root);
        QMenu &real = *window.mnuFavorites;
        const double opening = medianMs(7, [&] {
            real.popup(QPoint(0, 0));
            QCoreApplication::processEvents();
            real.hide();
        });
        int items = 0;
        for (QAction *action : menu.actions())
            items += action->menu<QMenu *>() ? int(action->menu<QMenu *>()->actions().size()) + 1 : 1;
        std::printf("| %d | %d | %d | %.1f | %.1f | %.1f | %.1f |\n", size, size / ShortcutsPerFolder, items - 1,
                    search, rebuild, shown, opening);
        std::fflush(stdout);
    }
    frmMain = nullptr;
    return 0;
}
