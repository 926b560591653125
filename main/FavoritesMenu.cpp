#include "main/FavoritesMenu.h"

#include "favorites/FileSearch.h"
#include "favorites/ShortcutFile.h"
#include "platform/AnsiText.h"

#include <QMenu>
#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>

namespace {

const QByteArrayView ShortcutMask = "*.url";

} // namespace

QList<std::pair<QByteArray, int>> shortcutFoldersOf(const QList<QByteArray> &found)
{
    QList<std::pair<QByteArray, int>> folders;
    QSet<QByteArrayView> seen;
    for (int i = 0; i < found.size(); ++i) {
        const QByteArrayView folder = folderPart(found[i]);
        if (!seen.contains(folder)) {
            seen.insert(folder);
            folders.append({folder.toByteArray(), i});
        }
    }
    return folders;
}

FavoriteItem::FavoriteItem(const QString &caption, int tag, const QByteArray &hint, QObject *parent)
    : QAction(caption, parent), Tag(tag), Hint(hint)
{
    setToolTip(fromAnsi(hint));
}

FavoritesMenu::FavoritesMenu(QMenu &menu, const QAction &keep, QList<QByteArray> &found, QIcon folderPicture,
                             ChooseHandler onChoose)
    : m_menu(menu), m_keep(keep), m_found(found), m_folderPicture(std::move(folderPicture)),
      m_onChoose(std::move(onChoose))
{
    m_menu.setToolTipsVisible(true);
}

bool FavoritesMenu::rebuild(const QByteArray &folder)
{
    if (m_rebuilding)
        return false;
    const QScopedValueRollback busy(m_rebuilding, true);
    removeGeneratedItems();
    QByteArray root = folder;
    if (!root.endsWith('/'))
        root.append('/');
    SearchFiles(m_found, root, ShortcutMask);
    m_reads = ReadShortcutURLs(m_found);
    addFolderSubmenus(root);
    for (int i = 0; i < m_found.size(); ++i)
        if (folderPart(m_found[i]) == root)
            addShortcutItem(m_menu, i);
    return true;
}

// Every item we made is a child of the menu it is in; the kept ones are not
// touched, whoever owns them.
void FavoritesMenu::removeGeneratedItems()
{
    const QList<QAction *> items = m_menu.actions();
    const auto kept = std::find(items.cbegin(), items.cend(), &m_keep) - items.cbegin() + 1;
    for (QAction *item : items.sliced(kept)) {
        m_menu.removeAction(item);
        if (QMenu *submenu = item->menu<QMenu *>(); submenu && submenu->parent() == &m_menu)
            delete submenu;
        else if (item->parent() == &m_menu)
            delete item;
    }
}

void FavoritesMenu::addFolderSubmenus(const QByteArray &root)
{
    for (const auto &[folder, first] : shortcutFoldersOf(m_found)) {
        QByteArray caption = folder.sliced(root.size());
        caption.chop(1);
        if (caption.isEmpty())
            continue;
        QMenu *submenu = m_menu.addMenu(m_folderPicture, fromAnsi(caption));
        submenu->setToolTipsVisible(true);
        // The search is depth-first, so everything below a folder follows
        // its first shortcut without a gap.
        for (int j = first; j < m_found.size() && m_found[j].startsWith(folder); ++j)
            addShortcutItem(*submenu, j);
    }
}

// Every shortcut is read once per rebuild, before the first item is made and
// with no event let through in between, so an item gets what reading the
// file as the item is made would give, and a file that cannot be read stops
// the rebuild at its first item.
const QByteArray &FavoritesMenu::addressOf(int tag) const
{
    const ShortcutRead &read = m_reads[tag];
    if (read.error)
        std::rethrow_exception(read.error);
    return read.address;
}

void FavoritesMenu::addShortcutItem(QMenu &to, int tag)
{
    const QByteArrayView name = fileNamePart(m_found[tag]);
    auto *item = new FavoriteItem(fromAnsi(name.chopped(std::min<qsizetype>(name.size(), 4))), tag, addressOf(tag), &to);
    QObject::connect(item, &QAction::triggered, item, [this, item] { m_onChoose(*item); });
    to.addAction(item);
}
