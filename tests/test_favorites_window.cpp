// The Favorites menu of the main window, opened from its menu bar: built from
// the folder the store names, its items sending the current page away, and
// the errors a rebuild may meet.
#include "GuiTestMain.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "ShortcutTree.h"
#include "store/BrowserSettings.h"
#include "main/FavoritesMenu.h"
#include "favorites/ShortcutFile.h"
#include "platform/Registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QMessageBox>
#include <QSettings>

namespace {
const QString AddItem = QStringLiteral("Add to Favorites...");
}

class TestFavoritesWindow : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;

    QMenu &favorites() const { return *frmMain->mnuFavorites; }

    // Opens the menu as the user does, with a click on its menu bar entry.
    [[nodiscard]] bool openFavorites() const
    {
        QMenuBar &bar = *frmMain->MainMenu;
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(favorites().menuAction()).center());
        return QTest::qWaitFor([this] { return favorites().isVisible(); });
    }

    // Chooses an item of the open menu with the keyboard, through the
    // menu's own handling: on Qt 6.8 a menu opened from the menu bar lets
    // synthesized clicks of the offscreen pointer pass its items by.
    static void chooseItem(QMenu &menu, QAction *item)
    {
        menu.setActiveAction(item);
        QTest::keyClick(&menu, Qt::Key_Return);
    }

    [[nodiscard]] bool closeFavorites() const
    {
        favorites().hide();
        return QTest::qWaitFor([this] { return !favorites().isVisible(); });
    }

    // Opens the menu, expecting an error box whose text names `what`, and
    // closes it again.
    [[nodiscard]] bool openingShowsAnErrorNaming(const QString &what) const
    {
        QString shown;
        const ModalAnswer<QMessageBox> answered([&](QMessageBox &box) {
            shown = box.text();
            box.accept();
        });
        if (!openFavorites() || !answered.given() || !closeFavorites())
            return false;
        if (!shown.contains(what))
            qWarning("the error box said: %s", qPrintable(shown));
        return shown.contains(what);
    }

    // The captions while the menu is closed (open, they carry access
    // letters); a submenu as "[caption] item item".
    QStringList outline() const
    {
        QStringList lines;
        for (QAction *action : favorites().actions()) {
            if (action == frmMain->N3) {
                lines << QStringLiteral("N3");
            } else if (const QMenu *submenu = action->menu<QMenu *>()) {
                QStringList items{u'[' + action->text() + u']'};
                for (QAction *inner : submenu->actions())
                    items << inner->text();
                lines << items.join(u' ');
            } else {
                lines << action->text();
            }
        }
        return lines;
    }

    FavoriteItem *topItem(const QString &caption) const
    {
        for (QAction *action : favorites().actions())
            if (action->text() == caption)
                return qobject_cast<FavoriteItem *>(action);
        return nullptr;
    }

    static void useFolder(const ShortcutTree &tree) { writeFavoritesFolder(QFile::encodeName(tree.root())); }

    static void writeShortcut(const QString &path, const QString &address)
    {
        writeBytes(path, "[InternetShortcut]\r\nURL=" + address.toUtf8() + "\r\n");
    }

    QString writePage(const ShortcutTree &tree, const QString &name) const
    {
        const QString path = tree.path(name);
        writeBytes(path, "<html><head><title>" + name.toUtf8() + "</title></head><body>page</body></html>");
        return path;
    }

private slots:
    // As the program starts: one page, on its blank load.
    void init()
    {
        QVERIFY(m_main.open());
        OpenPage(QByteArray());
    }
    void cleanup() { m_main.close(); }

    void opensWithTheShortcutsOfTheStoredFolder()
    {
        ShortcutTree tree;
        tree.add({"Alpha.url", "Beta.url", "Links/A.url", "Links/Tools/T.url", "Media/Video/V.url", "News/N.url"});
        useFolder(tree);
        QVERIFY(openFavorites());
        QVERIFY(favorites().toolTipsVisible());
        QVERIFY(closeFavorites());
        QCOMPARE(outline(), (QStringList{AddItem, "N3", "[Links] A T", "[Links/Tools] T", "[Media/Video] V", "[News] N",
                                         "Alpha", "Beta"}));
        QCOMPARE(FoundFiles.size(), 6);
        QCOMPARE(topItem("Beta")->Hint, shortcutAddress("Beta.url"));
        QCOMPARE(topItem("Beta")->toolTip(), QString::fromUtf8(shortcutAddress("Beta.url")));
    }

    void missingFolderLeavesOnlyTheSeparator()
    {
        ShortcutTree tree;
        tree.add({"a.url"});
        useFolder(tree);
        QVERIFY(openFavorites());
        QVERIFY(closeFavorites());
        writeFavoritesFolder(QFile::encodeName(tree.path("gone")));
        QVERIFY(openFavorites());
        QVERIFY(closeFavorites());
        QCOMPARE(outline(), (QStringList{AddItem, "N3"}));
    }

    // The item sends the current page to the address read as the menu was
    // built, which the history records; an edit on disk shows at the next
    // opening.
    void choosingAnItemSendsTheCurrentPageThere()
    {
        ShortcutTree tree;
        const QString first = writePage(tree, "first.html"), second = writePage(tree, "second.html");
        writeShortcut(tree.path("Page.url"), fileUrl(first));
        useFolder(tree);
        TfrmPage *current = CurrentPage();
        QVERIFY(current);
        LoadWatcher loads(*current->WB);
        QVERIFY(loads.waitFor(QString()));

        QVERIFY(openFavorites());
        QMenu &menu = favorites();
        chooseItem(menu, menu.actions().last());
        QTRY_VERIFY(!menu.isVisible());
        QVERIFY(loads.waitFor(fileUrl(first)));
        QCOMPARE(History.first(), fileUrl(first).toUtf8());

        writeShortcut(tree.path("Page.url"), fileUrl(second));
        QVERIFY(openFavorites());
        QVERIFY(closeFavorites());
        topItem("Page")->trigger();
        QVERIFY(loads.waitFor(fileUrl(second)));
        QCOMPARE(History.first(), fileUrl(second).toUtf8());
    }

    void withEveryTabClosedChoosingDoesNothing()
    {
        ShortcutTree tree;
        tree.add({"a.url"});
        useFolder(tree);
        QVERIFY(openFavorites());
        QVERIFY(closeFavorites());
        QVERIFY(MainWindowFixture::closePage(Pages[0]));
        QCOMPARE(m_main.openPages().size(), 0);
        const QList<QByteArray> history = History;
        topItem("a")->trigger();
        QCOMPARE(m_main.openPages().size(), 0);
        QCOMPARE(History.toList(), history);
    }

    // Chooses "Add to Favorites..." in the open menu as the user does, and
    // answers the box with the folder captioned `folder`; `proposed`
    // receives the name the box proposed and `folders` the captions offered.
    [[nodiscard]] bool addFavorite(const QString &folder, QString &proposed, QStringList &folders)
    {
        const ModalAnswer<QDialog> answered([&](QDialog &box) {
            proposed = box.findChild<QLineEdit *>()->text();
            auto *choices = box.findChild<QComboBox *>();
            for (int i = 0; i < choices->count(); ++i)
                folders << choices->itemText(i);
            choices->setCurrentIndex(choices->findText(folder));
            box.accept();
        });
        if (!openFavorites())
            return false;
        QMenu &menu = favorites();
        chooseItem(menu, frmMain->mnuFavoritesAdd);
        return answered.wait(10000) && !menu.isVisible();
    }

    // The page's title is proposed; a name no file may have is mended; the
    // shortcut lands in the chosen folder and the menu shows it at once.
    void addingSavesThePageWhereTheUserChose()
    {
        ShortcutTree tree;
        tree.add({"Sub/s.url", "a.url"});
        useFolder(tree);
        const QString page = tree.path("page.html");
        writeBytes(page, "<html><head><title>My: Page?</title></head><body>page</body></html>");
        Pages[0]->NavigateTo(QFile::encodeName(page));
        QTRY_COMPARE(Pages[0]->windowTitle(), QStringLiteral("My: Page?"));

        QString proposed;
        QStringList folders;
        QVERIFY(addFavorite(QStringLiteral("Sub"), proposed, folders));
        QCOMPARE(proposed, QStringLiteral("My: Page?"));
        QCOMPARE(folders, (QStringList{"Favorites", "Sub"}));
        QCOMPARE(readBytes(tree.path("Sub/My_ Page_.url")),
                 "[InternetShortcut]\r\nURL=" + fileUrl(page).toUtf8() + "\r\n");
        QVERIFY(openFavorites());
        QVERIFY(closeFavorites());
        QCOMPARE(outline(), (QStringList{AddItem, "N3", "[Sub] My_ Page_ s", "a"}));
    }

    // An existing shortcut of that name is replaced only on the user's word.
    void addingOverAnExistingShortcutAsksFirst_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("No keeps it") << QMessageBox::No;
        QTest::newRow("Yes replaces it") << QMessageBox::Yes;
    }
    void addingOverAnExistingShortcutAsksFirst()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        ShortcutTree tree;
        const QString page = writePage(tree, "a");
        writeShortcut(tree.path("a.url"), QStringLiteral("http://old.example/"));
        useFolder(tree);
        Pages[0]->NavigateTo(QFile::encodeName(page));
        QTRY_COMPARE(Pages[0]->windowTitle(), QStringLiteral("a"));

        QString asked;
        const ModalAnswer<QMessageBox> replyGiven([&](QMessageBox &box) {
            asked = box.text();
            box.button(answer)->click();
        });
        QString proposed;
        QStringList folders;
        QVERIFY(addFavorite(QStringLiteral("Favorites"), proposed, folders));
        QVERIFY(replyGiven.wait(10000));
        QVERIFY2(asked.contains(QStringLiteral("\"a\"")), qPrintable(asked));
        QCOMPARE(ReadShortcutURL(QFile::encodeName(tree.path("a.url"))),
                 answer == QMessageBox::Yes ? fileUrl(page).toUtf8() : QByteArray("http://old.example/"));
    }

    // A value of another kind stops the rebuild before it touches the menu.
    void storedValueOfAnotherKindShowsTheErrorAndKeepsTheItems()
    {
        ShortcutTree tree;
        tree.add({"a.url", "Sub/s.url"});
        useFolder(tree);
        QVERIFY(openFavorites());
        QVERIFY(closeFavorites());
        QSettings(Registry::storePath(), QSettings::IniFormat)
            .setValue(QStringLiteral("Software/Microsoft/Windows/CurrentVersion/Explorer/Shell Folders/Favorites"),
                      QByteArray("/a"));
        QVERIFY(openingShowsAnErrorNaming(QStringLiteral("Favorites")));
        QCOMPARE(outline(), (QStringList{AddItem, "N3", "[Sub] s", "a"}));
    }

    // /proc/self/mem opens but fails at the first read, even for root.
    void unreadableShortcutShowsTheErrorAndKeepsEarlierItems()
    {
        ShortcutTree tree;
        tree.add({"a.url", "c.url", "Sub/s.url"});
        tree.link({"b.url=/proc/self/mem"});
        useFolder(tree);
        QVERIFY(openingShowsAnErrorNaming(QStringLiteral("b.url")));
        QCOMPARE(outline(), (QStringList{AddItem, "N3", "[Sub] s", "a"}));
    }
};

KELVRO_GUI_TEST_MAIN(TestFavoritesWindow)
#include "test_favorites_window.moc"
