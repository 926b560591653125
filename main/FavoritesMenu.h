#pragma once

#include "favorites/ShortcutFile.h"

#include <QAction>
#include <QByteArray>
#include <QIcon>
#include <QList>

#include <functional>
#include <vector>

class QMenu;

// A shortcut of the Favorites menu. Its address is the one read when the
// menu was built; choosing the item does not read the file again.
class FavoriteItem : public QAction {
    Q_OBJECT
public:
    FavoriteItem(const QString &caption, int tag, const QByteArray &hint, QObject *parent);

    // The shortcut's index in the search result the menu was built from.
    const int Tag;
    const QByteArray Hint;
};

// Keeps a menu in step with the internet shortcuts below a folder: the
// shortcuts of each folder that holds some directly (and of every folder
// below it) in a submenu captioned with its path relative to the folder,
// then the folder's own shortcuts. Nothing is cached; each rebuild reads the
// disk afresh.
// The folders that hold shortcuts directly, in the order a search met them
// in `found`, each with the index of its first shortcut.
QList<std::pair<QByteArray, int>> shortcutFoldersOf(const QList<QByteArray> &found);

class FavoritesMenu {
public:
    using ChooseHandler = std::function<void(const FavoriteItem &)>;

    // `keep`, and every item before it, stays in front of the generated items; `found` receives each
    // search's result; `onChoose` runs when the user chooses an item.
    FavoritesMenu(QMenu &menu, const QAction &keep, QList<QByteArray> &found, QIcon folderPicture,
                  ChooseHandler onChoose);

    // Replaces the generated items with those of the shortcuts below
    // `folder` (the root folder when empty). The search processes pending
    // events, through which the menu may be opened again: such a second
    // rebuild is refused (returns false) and the first one completes. A
    // shortcut file that cannot be read throws Error, with the items made
    // before it left in the menu.
    bool rebuild(const QByteArray &folder);

private:
    void removeGeneratedItems();
    void addFolderSubmenus(const QByteArray &folder);
    void addShortcutItem(QMenu &to, int tag);
    const QByteArray &addressOf(int tag) const;

    QMenu &m_menu;
    const QAction &m_keep;
    QList<QByteArray> &m_found;
    QIcon m_folderPicture;
    ChooseHandler m_onChoose;
    // The shortcuts read in the current rebuild, by index in `found`.
    std::vector<ShortcutRead> m_reads;
    bool m_rebuilding = false;
};
