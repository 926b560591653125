// The Favorites menu built from a folder tree of shortcuts: its items,
// submenus and addresses, rebuilds that follow the disk, one rebuild at a
// time, and a shortcut that cannot be read.
#include "GuiTestMain.h"
#include "ShortcutTree.h"
#include "main/FavoritesMenu.h"
#include "platform/Error.h"

#include <QMenu>

#include <memory>

namespace {

// Tag is the item's index in the list of shortcuts found. The "? " marks an action of another
// class, so that it cannot match an expected "caption=Tag".
QString itemText(QAction *action)
{
    auto *item = qobject_cast<FavoriteItem *>(action);
    return item ? QStringLiteral("%1=%2").arg(item->text()).arg(item->Tag) : QStringLiteral("? ") + action->text();
}

// The menu as text: "-" for a separator, "[caption] item=Tag ..." for a
// submenu, "caption=Tag" for an item.
QStringList outline(const QMenu &menu)
{
    QStringList lines;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator()) {
            lines << QStringLiteral("-");
        } else if (const QMenu *submenu = action->menu<QMenu *>()) {
            // Only one level is unfolded: a submenu inside a submenu would come out as "? " and
            // its caption, and so fail the comparison.
            QStringList items{u'[' + action->text() + u']'};
            for (QAction *inner : submenu->actions())
                items << itemText(inner);
            lines << items.join(u' ');
        } else {
            lines << itemText(action);
        }
    }
    return lines;
}

} // namespace

class TestFavoritesMenu : public QObject {
    Q_OBJECT

    // A menu as the main window designs it: one separator, then the items.
    struct Standalone {
        // The order of the members matters. The separator is made by the menu, and favorites,
        // built last and destroyed first, is given references to the members before it. Its
        // callback holds the address of this object, so a Standalone has to stay where it was
        // made.
        QMenu menu;
        QAction *separator = menu.addSeparator();
        QList<QByteArray> found;
        QIcon folderPicture{QStringLiteral(":/main/folder")};
        QList<const FavoriteItem *> chosen;
        FavoritesMenu favorites{menu, *separator, found, folderPicture,
                                [this](const FavoriteItem &item) { chosen.append(&item); }};
    };

    // Every item carries the address of the shortcut its Tag names, and every
    // submenu the folder picture.
    static void verifyItems(const Standalone &s, const ShortcutTree &tree)
    {
        // The found paths without the root folder, in the same order, so that a Tag indexes both
        // lists alike.
        const QList<QByteArray> relative = tree.relative(s.found);
        // A std::function, since the check calls itself for submenus. A failing QVERIFY leaves
        // only the lambda, but the test is still marked as failed.
        std::function<void(const QMenu &)> check = [&](const QMenu &menu) {
            QVERIFY(menu.toolTipsVisible());
            for (QAction *action : menu.actions()) {
                if (action == s.separator)
                    continue;
                if (const QMenu *submenu = action->menu<QMenu *>()) {
                    // QIcon has no comparison; copies of one icon share its cache key.
                    QCOMPARE(action->icon().cacheKey(), s.folderPicture.cacheKey());
                    check(*submenu);
                    continue;
                }
                auto *item = qobject_cast<FavoriteItem *>(action);
                QVERIFY(item);
                // Checked before the Tag is used as an index below.
                QVERIFY(item->Tag >= 0 && item->Tag < s.found.size());
                QCOMPARE(item->Hint, shortcutAddress(QString::fromUtf8(relative[item->Tag])));
                QCOMPARE(item->toolTip(), QString::fromUtf8(item->Hint));
                QVERIFY(item->icon().isNull());
            }
        };
        check(s.menu);
    }

private slots:
    void buildsTheMenu_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("menu");
        // Tags count through the search order: Alpha 0, Beta 1, Links/A 2, Links/Tools/T 3,
        // Media/Video/V 4, News/N 5. Submenus come before the top items. T appears under Links and
        // again under Links/Tools, since a submenu lists everything below its folder.
        QTest::newRow("worked example")
            << QStringList{"Alpha.url", "Beta.url", "Links/A.url", "Links/Tools/T.url", "Media/Video/V.url", "News/N.url"}
            << QStringList{"-", "[Links] A=2 T=3", "[Links/Tools] T=3", "[Media/Video] V=4", "[News] N=5", "Alpha=0",
                           "Beta=1"};
        QTest::newRow("no shortcut anywhere") << QStringList{"a.txt", "Sub/b.htm", "Empty/"} << QStringList{"-"};
        QTest::newRow("only in subfolders")
            << QStringList{"B/b.url", "A/a.url"} << QStringList{"-", "[A] a=0", "[B] b=1"};
        // Media holds no shortcut itself and gets no submenu, though its subfolders do. O is
        // listed in Media/Video as well as in its own folder's submenu.
        QTest::newRow("folder without shortcuts of its own")
            << QStringList{"Media/readme.txt", "Media/Video/V.url", "Media/Video/Old/O.url"}
            << QStringList{"-", "[Media/Video] V=0 O=1", "[Media/Video/Old] O=1"};
        QTest::newRow("hidden file listed, hidden folder not entered")
            << QStringList{".secret.url", ".hidden/h.url", "Sub/.h.url"} << QStringList{"-", "[Sub] .h=1", ".secret=0"};
        QTest::newRow("folder named x.url")
            << QStringList{"x.url/in.url"} << QStringList{"-", "[x.url] in=0"};
        // The ending is cut by length, so ".URL" goes as ".url" does. The menu follows the search
        // order, which puts "Ä" behind the ASCII letters.
        QTest::newRow("captions keep the name but the last four characters")
            << QStringList{"My Site.URL", "\xc3\x84rger.url", "Tom & Jerry.url"}
            << QStringList{"-", "My Site=0", "Tom & Jerry=1", "\xc3\x84rger=2"};
    }
    void buildsTheMenu()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, menu);
        ShortcutTree tree;
        tree.add(entries);
        Standalone s;
        QVERIFY(s.favorites.rebuild(tree.rootBytes()));
        QCOMPARE(outline(s.menu), menu);
        verifyItems(s, tree);
        // The very separator the menu was designed with must survive, not one made anew.
        QCOMPARE(s.menu.actions().first(), s.separator);
    }

    void folderWithOrWithoutFinalSeparator()
    {
        ShortcutTree tree;
        tree.add({"a.url", "Sub/b.url"});
        const QStringList expected{"-", "[Sub] b=1", "a=0"};
        Standalone s;
        // Cutting the last byte removes the final separator. The second rebuild on the same menu
        // also shows that the old entries are replaced and not added to.
        QVERIFY(s.favorites.rebuild(tree.rootBytes().chopped(1)));
        QCOMPARE(outline(s.menu), expected);
        QVERIFY(s.favorites.rebuild(tree.rootBytes()));
        QCOMPARE(outline(s.menu), expected);
    }

    void missingFolderLeavesOnlyTheSeparator()
    {
        ShortcutTree tree;
        tree.add({"a.url"});
        Standalone s;
        // Fills the menu first, so that the second rebuild has something to clear. A folder that
        // does not exist still counts as a successful rebuild.
        QVERIFY(s.favorites.rebuild(tree.rootBytes()));
        QVERIFY(s.favorites.rebuild(tree.rootBytes() + "missing/"));
        QCOMPARE(outline(s.menu), QStringList{"-"});
    }

    // A copy of the favorites folder's own path further down must not put its
    // shortcuts into the submenu of the folder it merely names.
    void submenuListsOnlyWhatLiesBelowItsFolder()
    {
        ShortcutTree tree;
        // The root is an absolute path, so this folder's full path contains the whole path of the
        // real News folder in its middle. Looking for that text anywhere, not just at the start,
        // would list "old" under [News].
        const QString copy = QStringLiteral("Backup") + tree.root() + QStringLiteral("/News/");
        tree.add({"News/n.url", copy + "old.url"});
        Standalone s;
        QVERIFY(s.favorites.rebuild(tree.rootBytes()));
        QCOMPARE(outline(s.menu), (QStringList{"-", "[" + copy.chopped(1) + "] old=0", "[News] n=1"}));
    }

    void followsTheDiskAtEveryRebuild()
    {
        ShortcutTree tree;
        tree.add({"a.url", "b.url", "Sub/s.url"});
        Standalone s;
        QVERIFY(s.favorites.rebuild(tree.rootBytes()));
        QCOMPARE(outline(s.menu), (QStringList{"-", "[Sub] s=2", "a=0", "b=1"}));

        // One shortcut goes, two come and one changes its address. All Tags are dealt anew: c
        // takes 1 from b, New/n gets 2, and Sub/s moves from 2 to 3.
        QVERIFY(QFile::remove(tree.path("b.url")));
        tree.add({"c.url", "New/n.url"});
        writeBytes(tree.path("a.url"), "[InternetShortcut]\nURL=http://127.0.0.1/edited\n");
        QVERIFY(s.favorites.rebuild(tree.rootBytes()));
        QCOMPARE(outline(s.menu), (QStringList{"-", "[New] n=2", "[Sub] s=3", "a=0", "c=1"}));
        // Position 3 is "a", after the separator, [New] and [Sub]. Its text and Tag are unchanged,
        // so only the Hint shows that the file was read again.
        QCOMPARE(qobject_cast<FavoriteItem *>(s.menu.actions().at(3))->Hint, QByteArray("http://127.0.0.1/edited"));
    }

    void choosingAnItemHandsItOver()
    {
        ShortcutTree tree;
        tree.add({"Sub/s.url", "a.url"});
        Standalone s;
        QVERIFY(s.favorites.rebuild(tree.rootBytes()));
        // The actions are the separator at 0, [Sub] at 1 and "a" at 2. The pointers compared below
        // prove that the chosen item itself is handed over, in the order of the choices.
        QAction *top = s.menu.actions().at(2);
        QAction *inner = s.menu.actions().at(1)->menu<QMenu *>()->actions().at(0);
        top->trigger();
        inner->trigger();
        QCOMPARE(s.chosen, (QList<const FavoriteItem *>{qobject_cast<FavoriteItem *>(top),
                                                        qobject_cast<FavoriteItem *>(inner)}));
    }

    // The search lets pending events through; an opening of the menu among
    // them finds the rebuild under way and is refused.
    void oneRebuildAtATime()
    {
        ShortcutTree tree;
        tree.add({"a.url", "b.url", "Sub/s.url"});
        Standalone s;
        QList<bool> nested;
        // Queued before the outer rebuild starts, so it can only run from inside it. Had it not
        // run, the list would be empty rather than hold one false.
        QMetaObject::invokeMethod(
            &s.menu, [&] { nested.append(s.favorites.rebuild(tree.rootBytes())); }, Qt::QueuedConnection);
        QVERIFY(s.favorites.rebuild(tree.rootBytes()));
        QCOMPARE(nested, QList<bool>{false});
        QCOMPARE(outline(s.menu), (QStringList{"-", "[Sub] s=2", "a=0", "b=1"}));
        // The refusal ends with the rebuild that caused it; a later one must be accepted.
        QVERIFY(s.favorites.rebuild(tree.rootBytes()));
    }

    // /proc/self/mem opens but fails at the first read: a shortcut file that
    // exists and cannot be read, even for root.
    void unreadableShortcutStopsTheRebuildThere()
    {
        ShortcutTree tree;
        tree.add({"a.url", "b.url", "d.url", "Sub/s.url"});
        tree.link({"c.url=/proc/self/mem"});
        Standalone s;
        // The order found is a 0, b 1, c 2, d 3, Sub/s 4. The submenus are complete before the top
        // items are added, so [Sub] is there, then a and b; c throws and d is never reached.
        QVERIFY_THROWS_EXCEPTION(Error, s.favorites.rebuild(tree.rootBytes()));
        QCOMPARE(outline(s.menu), (QStringList{"-", "[Sub] s=4", "a=0", "b=1"}));

        // An error must not leave the menu marked as being rebuilt: the next call has to return
        // true. Without c, the Tags of d and s drop by one.
        QVERIFY(QFile::remove(tree.path("c.url")));
        QVERIFY(s.favorites.rebuild(tree.rootBytes()));
        QCOMPARE(outline(s.menu), (QStringList{"-", "[Sub] s=3", "a=0", "b=1", "d=2"}));
    }
};

KELVRO_GUI_TEST_MAIN(TestFavoritesMenu)
#include "test_favorites_menu.moc"
