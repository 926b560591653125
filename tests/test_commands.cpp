// The main window's commands and menus: the menu bar and the tab menu as a
// user sees them, new tabs, opening a file, closing, renaming and copying
// the tab under the pointer, About, the inline-pictures button, the
// settings window, and quitting.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "store/BrowserSettings.h"
#include "main/frmSettings.h"
#include "page/PageText.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <optional>

namespace {

// The slashes are QSettings' group separators. In the INI file the first part becomes the section
// and the rest a key joined by backslashes with blanks escaped, so this entry is stored under
// [Software] as Microsoft\Internet%20Explorer\Main\Display%20Inline%20Images, the form the
// hand-written store below uses.
const QString PicturesEntry = QStringLiteral("Software/Microsoft/Internet Explorer/Main/Display Inline Images");
const QString FavoritesEntry =
    QStringLiteral("Software/Microsoft/Windows/CurrentVersion/Explorer/Shell Folders/Favorites");

// Replaces the whole store with `values` (entry path to value).
void writeStore(const QVariantMap &values)
{
    // Clearing first keeps values of an earlier test from showing through, and an empty map leaves
    // a store without entries. The sync puts the values on disk before the caller opens a window
    // or reads the file itself.
    QSettings store(Registry::storePath(), QSettings::IniFormat);
    store.clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store.setValue(it.key(), it.value());
    store.sync();
}

// What the store file holds on disk, read from a copy so that nothing this
// process cached can answer instead.
QVariant storedOnDisk(const QString &entry)
{
    // The copy has a path of its own, so QSettings has to read it from disk instead of sharing
    // what it holds for the store's path. The folder and the copy go when the function returns.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.ini"));
    // A text rather than an invalid QVariant, because an invalid one means that the entry is
    // missing, and the "missing" row of picturesButtonFollowsTheStore expects exactly that. A
    // store that could not be copied must not pass for it.
    if (!QFile::copy(Registry::storePath(), copy))
        return QStringLiteral("<no store>");
    return QSettings(copy, QSettings::IniFormat).value(entry);
}

// Lists the menu's actions, not what is drawn: a hidden item is still in the list, and a separator
// comes out as "-". The texts are raw, so an access letter shows as its "&".
QStringList captionsOf(const QMenu &menu)
{
    QStringList captions;
    for (const QAction *item : menu.actions())
        captions.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    return captions;
}

} // namespace

// Each test, and each row of a data-driven one, runs between init() and cleanup(), so it starts
// from a fresh store and a new window with one page. Tests that need another store close the
// window, write the store and open it again, because the button and the pages take their values
// when the window is made.
class TestCommands : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    // Lives as long as the test object, not just for one test, so files made by one test are still
    // there for the next. A test that leaves a shortcut in the favorites folder would change the
    // menu for those after it.
    QTemporaryDir m_files;

    // Reads the global at every call, so a test that closes and reopens the window reaches the one
    // that frmMain names at that moment.
    TfrmMain &main() const { return *frmMain; }
    // Inside the test's own folder: tests make shortcuts there.
    QString favoritesFolder() const { return m_files.filePath(QStringLiteral("Favorites")); }

    // Returns the bare path, which is what the tests navigate to; they compare locations with
    // fileUrl(path) instead. The title goes into the markup unescaped, so it must not hold
    // characters that HTML treats specially.
    QString writePage(const QString &name, const QString &title)
    {
        const QString path = m_files.filePath(name);
        writeBytes(path, QStringLiteral("<html><head><title>%1</title></head><body>page</body></html>").arg(title).toUtf8());
        return path;
    }

    // The pointer goes to the tab and clicks the right button there, as the
    // window system delivers it: the press, the request for a menu, the
    // release.
    void rightClickTab(int tab)
    {
        // Tests rely on HoverTab naming this tab afterwards, since the tab menu's commands work on
        // HoverTab and not on the selected tab.
        TTabControl &strip = m_main.tabs();
        const QPoint at = strip.tabRect(tab).center();
        QTest::mouseMove(&strip, at);
        QTest::mousePress(&strip, Qt::RightButton, {}, at);
        // The request carries the point twice, in the strip's coordinates and in the screen's. The
        // menu is expected to open with its corner at the screen point, which
        // rightClickOpensTheTabMenuWithoutSelecting checks.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, strip.mapToGlobal(at));
        QApplication::sendEvent(&strip, &request);
        QTest::mouseRelease(&strip, Qt::RightButton, {}, at);
    }

    // Chooses an item of the open tab menu with the mouse.
    void choose(QAction *item)
    {
        QMenu &menu = *main().tabMenu;
        // The item's place in the menu is needed for the click, so the menu has to be up first.
        // Waiting for it to close afterwards keeps an open popup from taking the mouse events of
        // the next step.
        QTRY_VERIFY(menu.isVisible());
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
        QTRY_VERIFY(!menu.isVisible());
    }

    QList<int> tabsOf(const QList<TfrmPage *> &pages)
    {
        QList<int> tabs;
        for (TfrmPage *page : pages)
            tabs.append(page ? page->TabPos : -1);
        return tabs;
    }

    // Types the path into the dialog's name box and confirms, as a user
    // would; selecting it in the list would wait for the folder's listing.
    static void chooseFile(QFileDialog &dialog, const QString &path)
    {
        // The name is that of the line edit inside Qt's own file dialog, not of anything in this
        // program. A dialog without it is rejected, so that its modal loop ends and the test fails
        // on its own checks rather than hanging.
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name) {
            qWarning("the file dialog has no name box");
            dialog.reject();
            return;
        }
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    }

    TfrmPage *pageOnTab(int tab) const { return PageOfTab(tab); }

    // Renames the page on HoverTab with `answer` working on the input box.
    [[nodiscard]] bool rename(const std::function<void(QInputDialog &)> &answer, QString *prompt = nullptr,
                              QString *shown = nullptr)
    {
        // The answer has to be set up before the trigger, because the command does not return
        // while the modal box is open; the lambda runs during the trigger. The object must also
        // stay alive until then, which is why it is a named local.
        const ModalAnswer<QInputDialog> answered([&](QInputDialog &box) {
            // The prompt and the text are read before the answer runs, since the answer changes
            // the text and closes the box.
            if (prompt)
                *prompt = box.labelText();
            if (shown)
                *shown = box.textValue();
            answer(box);
        });
        main().tabMenuRename->trigger();
        // False if no input box came up, in which case prompt and shown were not filled in either.
        return answered.given();
    }

    static void typeAndConfirm(QInputDialog &box, const QString &text)
    {
        box.setTextValue(text);
        box.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }

    // Null for no settings window and also for more than one, so a test that gets a pointer has
    // shown that there is exactly one. A closed window that is only hidden would still be found as
    // a child, so waiting for null waits for its deletion.
    TfrmSettings *settingsWindow() const
    {
        const auto windows = main().findChildren<TfrmSettings *>();
        return windows.size() == 1 ? windows.first() : nullptr;
    }

private slots:
    void init()
    {
        // The message boxes are expected to carry this title as their caption, so it is set before
        // each test.
        Application::instance()->setTitle(QStringLiteral("Kelvro"));
        // The store comes before the window, which reads it while it is being made. With "yes"
        // here, a test that does not rewrite the store starts with the pictures button down.
        writeStore({{PicturesEntry, QStringLiteral("yes")}, {FavoritesEntry, favoritesFolder()}});
        QVERIFY(m_main.openWithFirstPage());
    }
    // Qt Test runs this after a failed test too, so a window left open by an early return does not
    // reach the next test.
    void cleanup() { m_main.close(); }

    void menuBarAsTheUserSeesIt()
    {
        QStringList entries;
        for (const QAction *entry : main().MainMenu->actions())
            entries.append(entry->text());
        // The access letters of the bar are fixed and distinct: F, a, s, T and H. History takes
        // its "s" because Help has the H.
        QCOMPARE(entries, QStringList({"&File", "F&avorites", "Hi&story", "&Tools", "&Help"}));

        struct Item { QAction *action; QString caption; QString picture; };
        const QList<Item> items = {
            {main().mnuFileNew, "New tab", ":/main/new"},  {main().cmdFileOpen, "Open", ":/main/open"},
            {main().mnuFileQuit, "Quit", ":/main/quit"},    {main().mnuToolSSettings, "Settings", ""},
            {main().mnuHelpAbout, "About", ""},          {main().tabMenuClose, "Close tab", ":/main/close"},
            {main().tabMenuRename, "Rename tab", ""},    {main().tabMenuNew, "New tab", ":/main/new"},
            {main().tabMenuCopy, "Copy tab", ":/main/copytab"}, {main().mnuFavoritesAdd, "Add to Favorites...", ""},
        };
        for (const Item &item : items) {
            QCOMPARE(item.action->text(), item.caption);
            // A shortcut would also show in the menu beside the caption, so each item is checked
            // to have none.
            QVERIFY(item.action->shortcut().isEmpty());
            if (item.picture.isEmpty()) {
                QVERIFY(item.action->icon().isNull());
            } else {
                // Two QIcon objects cannot be compared, so both are drawn at 16 pixels and their
                // images compared. An empty picture name in the table means that the item must
                // have no icon.
                const QImage expected = QIcon(item.picture).pixmap(16).toImage();
                QCOMPARE(item.action->icon().pixmap(16).toImage(), expected);
            }
        }
        // No menu has dropped down yet, so the captions carry no access letters and the favorites
        // menu lists no shortcuts.
        QCOMPARE(captionsOf(*main().mnuFile), QStringList({"New tab", "-", "Open", "-", "Quit"}));
        QCOMPARE(captionsOf(*main().mnuFavorites), QStringList({"Add to Favorites...", "-"}));
        QCOMPARE(captionsOf(*main().mnuTools), QStringList({"Settings"}));
        QCOMPARE(captionsOf(*main().mnuHelp), QStringList({"About"}));
        QCOMPARE(captionsOf(*main().tabMenu),
                 QStringList({"Close tab", "-", "Rename tab", "-", "New tab", "Copy tab"}));
    }

    // Letters come as a menu drops down and go when it closes; a caption
    // someone gives an item while it is closed gets its letter next time.
    void openMenusCarryDistinctAccessLetters()
    {
        QMenu &file = *main().mnuFile;
        file.popup(QPoint(0, 0));
        QTRY_VERIFY(file.isVisible());
        // All the first letters differ here, so each item gets its first letter; the separators
        // get none.
        QCOMPARE(captionsOf(file), QStringList({"&New tab", "-", "&Open", "-", "&Quit"}));
        file.close();
        QTRY_VERIFY(!file.isVisible());
        QCOMPARE(captionsOf(file), QStringList({"New tab", "-", "Open", "-", "Quit"}));

        QMenu &tabs = *main().tabMenu;
        // A hidden item must not use up a letter, so Rename is hidden for the first round and
        // shown for the second.
        main().tabMenuRename->setVisible(false);
        tabs.popup(QPoint(0, 0));
        QTRY_VERIFY(tabs.isVisible());
        // Close takes C and New takes N. Copy finds C taken and moves on to its second letter, o.
        // The hidden Rename stays without a letter but is still among the actions.
        QCOMPARE(captionsOf(tabs), QStringList({"&Close tab", "-", "Rename tab", "-", "&New tab", "C&opy tab"}));
        tabs.close();
        main().tabMenuRename->setVisible(true);
        // The ampersand is part of the name here. Handed to Qt as it is, the text would make D the
        // access letter and lose the "&" on screen.
        main().tabMenuNew->setText(QStringLiteral("R&D tab"));
        tabs.popup(QPoint(0, 0));
        QTRY_VERIFY(tabs.isVisible());
        // Rename now has R, so "R&D tab" cannot use its first letter and gets D. Its own ampersand
        // is doubled to stay visible, and the mark before D follows it, which gives "R&&&D tab".
        QCOMPARE(captionsOf(tabs),
                 QStringList({"&Close tab", "-", "&Rename tab", "-", "R&&&D tab", "C&opy tab"}));
        tabs.close();
        QTRY_VERIFY(!tabs.isVisible());
        // Closing must bring back the caption as it was given, with its single ampersand, and not
        // a text with the marks stripped by a simple removal of every "&".
        QCOMPARE(main().tabMenuNew->text(), QStringLiteral("R&D tab"));
    }

    // The menu is rebuilt from the favorites folder as it drops down; the
    // separator shows only with a shortcut below it.
    void separatorShowsBetweenAddingAndTheFavorites()
    {
        // Takes the folder from the store, where init() put a path inside m_files, so no real
        // favorites of the user are touched.
        const QString folder = QString::fromUtf8(readFavoritesFolder());
        QVERIFY(QDir().mkpath(folder));
        const QString shortcut = folder + QStringLiteral("/A favorite.url");
        writeBytes(shortcut, "[InternetShortcut]\r\nURL=about:blank\r\n");
        QMenu &favorites = *main().mnuFavorites;
        favorites.popup(QPoint(0, 0));
        QTRY_VERIFY(favorites.isVisible());
        // Three actions: the Add item, the separator and the one shortcut.
        QCOMPARE(favorites.actions().size(), 3);
        // QMenu gives an empty rectangle for an action it does not lay out, so the geometry tells
        // what is really shown, which the list of actions does not.
        QVERIFY(!favorites.actionGeometry(main().N3).isEmpty());
        QVERIFY(!favorites.actionGeometry(favorites.actions().last()).isEmpty());
        favorites.close();
        QTRY_VERIFY(!favorites.isVisible());
        // The menu is closed before the file goes, because the list is made anew when the menu
        // drops down and not while it is open.
        QVERIFY(QFile::remove(shortcut));
        favorites.popup(QPoint(0, 0));
        QTRY_VERIFY(favorites.isVisible());
        // The separator is still one of the two actions; only its empty geometry shows that it is
        // hidden.
        QCOMPARE(favorites.actions().size(), 2);
        QVERIFY(favorites.actionGeometry(main().N3).isEmpty());
        favorites.close();
    }

    // Two more pages make three tabs with the last one selected, so a right click on tab 0 that
    // also selected it would change the index from 2 to 0.
    void rightClickOpensTheTabMenuWithoutSelecting()
    {
        OpenPage(QByteArray());
        OpenPage(QByteArray());
        QCOMPARE(m_main.tabs().TabIndex(), 2);
        rightClickTab(0);
        QTRY_VERIFY(main().tabMenu->isVisible());
        QCOMPARE(main().HoverTab, 0);
        QCOMPARE(main().tabMenu->pos(), m_main.tabs().mapToGlobal(m_main.tabs().tabRect(0).center()));
        QCOMPARE(m_main.tabs().TabIndex(), 2);
        main().tabMenu->close();
    }

    // A request from the keyboard has no tab under a pointer. HoverTab is set to 1 by hand, and
    // closing through the menu must take that tab and leave Pages[0], whatever the position in the
    // request.
    void contextMenuKeyOpensTheTabMenuOnHoverTab()
    {
        OpenPage(QByteArray());
        main().HoverTab = 1;
        m_main.tabs().setFocus();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), m_main.tabs().mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&m_main.tabs(), &request);
        QTRY_VERIFY(main().tabMenu->isVisible());
        choose(main().tabMenuClose);
        QCOMPARE(m_main.tabs().count(), 1);
        QCOMPARE(pageOnTab(0), Pages[0]);
    }

    // The right click is on tab 1 while tab 2 is selected, so closing the wrong one of the two
    // would show in the pages that are left.
    void closeTabClosesTheTabUnderThePointerNotTheSelectedOne()
    {
        OpenPage(QByteArray());
        OpenPage(QByteArray());
        const QList<TfrmPage *> pages = {Pages[0], Pages[1], Pages[2]};
        rightClickTab(1);
        choose(main().tabMenuClose);
        // A page keeps its slot in Pages when a tab before it closes; only its TabPos moves. Here
        // slot 1 becomes free, while the page in slot 2 goes from tab 2 to tab 1 and stays the
        // active one.
        QCOMPARE(m_main.openPages(), QList<TfrmPage *>({Pages[0], Pages[2]}));
        QCOMPARE(Pages[2]->TabPos, 1);
        QCOMPARE(m_main.activePage(), Pages[2]);
        QCOMPARE(m_main.tabs().TabIndex(), 1);
    }

    // HoverTab stays where it was: the second close takes the tab that moved
    // into its place, or nothing once it named the last one.
    void closeTabTwiceWithoutMovingThePointer_data()
    {
        QTest::addColumn<int>("hover");
        QTest::addColumn<QList<int>>("slotsLeft");
        // With slots 0, 1 and 2 on the tabs, the first close takes slot 0 and slot 1 moves to tab
        // 0, where the second close takes it. Slot 2 is left.
        QTest::newRow("first tab") << 0 << QList<int>{2};
        // The first close takes slot 2. Tab 2 no longer exists then, so the second close finds no
        // page and slots 0 and 1 stay.
        QTest::newRow("last tab") << 2 << QList<int>{0, 1};
    }
    void closeTabTwiceWithoutMovingThePointer()
    {
        QFETCH(int, hover);
        QFETCH(QList<int>, slotsLeft);
        OpenPage(QByteArray());
        OpenPage(QByteArray());
        main().HoverTab = hover;
        main().tabMenuClose->trigger();
        main().tabMenuClose->trigger();
        QList<int> left;
        // Goes through the slots rather than the tabs, because a slot number still tells which of
        // the original pages survived after the tabs have moved up.
        for (int slot = 0; slot < MaxPages; ++slot)
            if (PageUsed[slot])
                left.append(slot);
        QCOMPARE(left, slotsLeft);
        QCOMPARE(main().HoverTab, hover);
        QCOMPARE(m_main.tabs().count(), slotsLeft.size());
    }

    // Copies tab 0 while tab 2 is selected, so the copy's location shows that the page came from
    // HoverTab: the other two were opened without an address.
    void copyTabCopiesThePageOnHoverTabToTheEnd()
    {
        const QString path = writePage(QStringLiteral("copied.html"), QStringLiteral("Copied"));
        Pages[0]->NavigateTo(path.toUtf8());
        // The copy is made from a page that has finished loading, so that there is a location to
        // copy.
        QVERIFY(m_main.loads().waitFor(fileUrl(path)));
        OpenPage(QByteArray());
        OpenPage(QByteArray());
        rightClickTab(0);
        choose(main().tabMenuCopy);
        QCOMPARE(m_main.openPages().size(), 4);
        QCOMPARE(Pages[3]->TabPos, 3);
        QCOMPARE(m_main.tabs().TabIndex(), 3);
        // The copy loads its page in the background, so its location is waited for, up to 30
        // seconds, while the tab itself is there at once.
        QTRY_COMPARE_WITH_TIMEOUT(Pages[3]->WB->LocationURL(), fileUrl(path), 30000);
        // A tab past the last one has no page to copy.
        main().HoverTab = 7;
        // Four tabs are open, numbered 0 to 3, so HoverTab 7 names none and the number of pages
        // must stay at four.
        main().tabMenuCopy->trigger();
        QCOMPARE(m_main.openPages().size(), 4);
    }

    void newTabFromMenuTabMenuAndButton_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("File > New tab") << 0;
        QTest::newRow("tab menu New tab") << 1;
        QTest::newRow("New button") << 2;
    }
    // Each way must give the same result: a second page, selected and without an address.
    void newTabFromMenuTabMenuAndButton()
    {
        QFETCH(int, way);
        // The first page gets a location of its own, so a new tab that copied the current page
        // instead of starting blank would show it in the address box or the browser.
        const QString path = writePage(QStringLiteral("first.html"), QStringLiteral("First"));
        Pages[0]->NavigateTo(path.toUtf8());
        QVERIFY(m_main.loads().waitFor(fileUrl(path)));
        main().HoverTab = 0;
        if (way == 0) {
            main().mnuFileNew->trigger();
        } else if (way == 1) {
            rightClickTab(0);
            choose(main().tabMenuNew);
        } else {
            QTest::mouseClick(main().cmdNew, Qt::LeftButton);
        }
        QCOMPARE(m_main.openPages().size(), 2);
        QCOMPARE(m_main.tabs().TabIndex(), 1);
        QCOMPARE(m_main.activePage(), Pages[1]);
        QCOMPARE(Pages[1]->edAddr->text(), QString());
        QCOMPARE(Pages[1]->WB->LocationURL(), QString());
    }

    void openShowsTheChosenFileInTheCurrentPage()
    {
        const QString path = writePage(QStringLiteral("chosen.html"), QStringLiteral("Chosen"));
        QStringList filters;
        QString filterInForce;
        // The filters are read before the file is chosen, because choosing closes the dialog. The
        // lambda fills locals by reference, and these are checked after the trigger has returned.
        const ModalAnswer<QFileDialog> answered([&](QFileDialog &dialog) {
            filters = dialog.nameFilters();
            filterInForce = dialog.selectedNameFilter();
            chooseFile(dialog, path);
        });
        main().cmdFileOpen->trigger();
        QVERIFY(answered.given());
        QCOMPARE(filters, QStringList({"HTML files (*.htm*)", "All files (*)"}));
        QCOMPARE(filterInForce, QStringLiteral("HTML files (*.htm*)"));
        QVERIFY(m_main.loads().waitFor(fileUrl(path)));
        // Sent as the dialog gave it, the bare path, which the history keeps
        // beside the location the load ended at.
        QVERIFY(History.toList().contains(path.toUtf8()));
        // The file opens in the page that was already there; a second page would mean that Open
        // had made a new tab.
        QCOMPARE(m_main.openPages().size(), 1);
    }

    void openCancelledOrWithoutAPageDoesNothing()
    {
        const ModalAnswer<QFileDialog> cancelled([](QFileDialog &dialog) { dialog.reject(); });
        main().cmdFileOpen->trigger();
        QVERIFY(cancelled.given());
        // The blank first page accounts for the one empty entry. A cancelled dialog must add
        // nothing to it, not even another empty one.
        QCOMPARE(History, QList<QByteArray>({QByteArray()}));

        // A frame with no page at all.
        m_main.close();
        // Unlike openWithFirstPage(), this leaves the window without a page. The dialog still
        // comes up and a file is chosen, but there is no page to show it, so neither a page nor a
        // history entry may appear.
        QVERIFY(m_main.open());
        const QString path = writePage(QStringLiteral("unseen.html"), QStringLiteral("Unseen"));
        const ModalAnswer<QFileDialog> chosen([&](QFileDialog &dialog) {
            chooseFile(dialog, path);
        });
        main().cmdFileOpen->trigger();
        QVERIFY(chosen.given());
        QVERIFY(m_main.openPages().isEmpty());
        QVERIFY(!History.toList().contains(path.toUtf8()));
    }

    void renameWithANameCaptionsAndLabelsThePage()
    {
        OpenPage(QByteArray());
        // Called directly, in place of a title coming from the browser. It has 27 characters, so
        // the check of the box's text shows that the whole title is offered and not a shortened
        // label.
        Pages[1]->WBTitleChange(QStringLiteral("A title of more than twenty"));
        main().HoverTab = 1;
        QString prompt, shown;
        QVERIFY(rename([](QInputDialog &box) { typeAndConfirm(box, QStringLiteral("A new name for the tab")); },
                       &prompt, &shown));
        QCOMPARE(prompt, QStringLiteral("Enter the new tab name:"));
        QCOMPARE(shown, QStringLiteral("A title of more than twenty"));
        // The page keeps the full name of 22 characters as its window title, while the tab gets
        // whatever tabLabelFor() makes of it.
        QCOMPARE(Pages[1]->windowTitle(), QStringLiteral("A new name for the tab"));
        QCOMPARE(m_main.tabs().label(1), tabLabelFor(QStringLiteral("A new name for the tab")));
        // The neighbouring tab still has its empty label, so only the page on HoverTab was
        // renamed.
        QCOMPARE(m_main.tabs().label(0), QString());
    }

    void renameEmptyOrCancelledLeavesThePageAsItWas_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("confirmed empty") << "Kept title of the page" << false;
        QTest::newRow("cancelled") << "Kept title of the page" << true;
        QTest::newRow("cancelled without a title") << "" << true;
    }
    void renameEmptyOrCancelledLeavesThePageAsItWas()
    {
        QFETCH(QString, title);
        QFETCH(bool, cancel);
        if (!title.isEmpty())
            Pages[0]->WBTitleChange(title);
        // Taken after the title is set, so the comparison at the end covers the label as it was
        // just before the box opened.
        const QString label = m_main.tabs().label(0);
        int titleChanges = 0;
        // Counts changes as well as comparing the final title, so a title that was changed and
        // then put back would still be noticed.
        connect(Pages[0], &QWidget::windowTitleChanged, this, [&] { ++titleChanges; });
        main().HoverTab = 0;
        QVERIFY(rename([&](QInputDialog &box) {
            // Text is typed first in every row. When cancelled, it must be dropped; when confirmed
            // empty, typeAndConfirm() clears it again before OK.
            box.findChild<QLineEdit *>()->setText(QStringLiteral("typed but dropped"));
            if (cancel)
                box.reject();
            else
                typeAndConfirm(box, QString());
        }));
        QCOMPARE(Pages[0]->windowTitle(), title);
        QCOMPARE(m_main.tabs().label(0), label);
        QCOMPARE(titleChanges, 0);
        // The lambda refers to a local of this function, while the page stays until cleanup()
        // closes the window. A title change in between must not reach a counter that no longer
        // exists.
        disconnect(Pages[0], nullptr, this, nullptr);
    }

    // A name given by the user is not kept against the page: the next title that arrives from a
    // load takes its place in both the window title and the label.
    void laterTitleFromTheBrowserReplacesTheName()
    {
        main().HoverTab = 0;
        QVERIFY(rename([](QInputDialog &box) { typeAndConfirm(box, QStringLiteral("Mine")); }));
        QCOMPARE(m_main.tabs().label(0), QStringLiteral("Mine"));
        const QString path = writePage(QStringLiteral("titled.html"), QStringLiteral("From the page"));
        Pages[0]->NavigateTo(path.toUtf8());
        QTRY_COMPARE_WITH_TIMEOUT(Pages[0]->windowTitle(), QStringLiteral("From the page"), 30000);
        QCOMPARE(m_main.tabs().label(0), QStringLiteral("From the page"));
    }

    void renameOnATabWithoutAPageShowsNoBox()
    {
        main().HoverTab = 3;
        // Only one tab is open, so HoverTab 3 has no page and no box is expected. The answer is
        // set up all the same, because a box that did come up would otherwise block the trigger
        // for good.
        const ModalAnswer<QDialog> box = refuseAnyBox();
        main().tabMenuRename->trigger();
        QVERIFY2(!box.given(), "a rename box was shown for a tab without a page");
    }

    void aboutBox()
    {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QList<QAbstractButton *> buttons;
        // Everything to be checked is copied out while the box is open, before the click on Ok
        // closes it. The button pointers are only counted later, not followed.
        const ModalAnswer<QMessageBox> answered([&](QMessageBox &box) {
            caption = box.windowTitle();
            text = box.text();
            icon = box.icon();
            buttons = box.buttons();
            box.button(QMessageBox::Ok)->click();
        });
        main().mnuHelpAbout->trigger();
        QVERIFY(answered.given());
        QCOMPARE(caption, QStringLiteral("Kelvro"));
        QCOMPARE(icon, QMessageBox::Information);
        QCOMPARE(buttons.size(), 1);
        QVERIFY(!text.contains(u'\r'));
        // The text is split at line feeds, and the check before it rules out carriage returns,
        // which would otherwise stay at the ends of the lines and spoil the exact comparisons.
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.size(), 4);
        // The version and the address come from macros joined to the literals at compile time, so
        // the expected text follows the build's own settings.
        QCOMPARE(lines[0], QStringLiteral("Kelvro " KELVRO_VERSION));
        QVERIFY(lines[1].contains(QStringLiteral("Qt WebEngine")));
        QCOMPARE(lines[2], QStringLiteral("Want more? Go to:"));
        QCOMPARE(lines[3], QStringLiteral(KELVRO_HOMEPAGE_URL));
    }

    // The button shows the stored value at the window's creation; a click
    // flips an existing value and the button then shows the store again.
    void picturesButtonFollowsTheStore_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: the value is missing
        QTest::addColumn<bool>("downBefore");
        QTest::addColumn<QVariant>("storedAfter");
        // The button is down for "yes" in any mixture of cases, and a click then stores "no" in
        // small letters.
        QTest::newRow("yes") << QVariant("yes") << true << QVariant("no");
        QTest::newRow("YES") << QVariant("YES") << true << QVariant("no");
        QTest::newRow("Yes") << QVariant("Yes") << true << QVariant("no");
        QTest::newRow("no") << QVariant("no") << false << QVariant("yes");
        QTest::newRow("0") << QVariant("0") << false << QVariant("yes");
        // The value is not trimmed: with the blank in front it does not count as "yes", so the
        // button is up and the click stores a plain "yes".
        QTest::newRow("blank before yes") << QVariant(" yes") << false << QVariant("yes");
        QTest::newRow("other text") << QVariant("sometimes") << false << QVariant("yes");
        // Without a value there is nothing to flip, so the click writes none and the button stays
        // up.
        QTest::newRow("missing") << QVariant() << false << QVariant();
    }
    void picturesButtonFollowsTheStore()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, downBefore);
        QFETCH(QVariant, storedAfter);
        // The window has to be made again after the store is written, since the button's first
        // state is read at creation. The one that init() opened has already read "yes".
        m_main.close();
        // The key holds another value, so only the pictures value is missing.
        QVariantMap store{{QStringLiteral("Software/Microsoft/Internet Explorer/Main/Other"), QStringLiteral("x")}};
        if (stored.isValid())
            store.insert(PicturesEntry, stored);
        writeStore(store);
        QVERIFY(m_main.open());
        QCOMPARE(main().cmdShowPictures->isChecked(), downBefore);
        QTest::mouseClick(main().cmdShowPictures, Qt::LeftButton);
        // Checked on disk right after the click, so the new value must have been written at once
        // and not only when the window closes.
        QCOMPARE(storedOnDisk(PicturesEntry), storedAfter);
        // An invalid QVariant is not equal to "yes", so the "missing" row expects the button up
        // here as well.
        QCOMPARE(main().cmdShowPictures->isChecked(), storedAfter == QVariant("yes"));
    }

    // Pages take the stored value as the window is made: pictures are off
    // only for "no", so a store without the value still shows them. A page
    // that shows pictures asks the server for its picture before its load
    // completes.
    void pagesLoadPicturesUnlessTheStoreSaysNo_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: the value is missing
        QTest::addColumn<int>("pictureRequests");
        QTest::newRow("no") << QVariant("no") << 0;
        QTest::newRow("NO") << QVariant("NO") << 0;
        QTest::newRow("YES") << QVariant("YES") << 1;
        // This is where pages and button differ: for any text other than yes or no the button is
        // up, but the pages still load their pictures.
        QTest::newRow("other text") << QVariant("sometimes") << 1;
        QTest::newRow("missing") << QVariant() << 1;
    }
    void pagesLoadPicturesUnlessTheStoreSaysNo()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, pictureRequests);
        m_main.close();
        // For the "missing" row the empty map leaves the store with no entry at all.
        writeStore(stored.isValid() ? QVariantMap{{PicturesEntry, stored}} : QVariantMap{});
        QVERIFY(m_main.openWithFirstPage());
        // Made anew for each row, so its count of requests starts from nothing and a row without
        // pictures can expect exactly 0.
        LocalHttpServer server;
        QVERIFY(server.listen());
        // The picture's address begins with a slash, so the browser asks for it at the server's
        // root, under the same path that is added next and counted at the end.
        server.add("/page.html", {"<html><body><img src='/picture.png'></body></html>"});
        server.add("/picture.png", {QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="),
                                    "image/png"});
        Pages[0]->NavigateTo(server.url("/page.html").toUtf8());
        QVERIFY(m_main.loads().waitFor(server.url("/page.html")));
        // The count can be compared at once because the load has completed, and a picture that was
        // going to be fetched has been asked for by then.
        QCOMPARE(server.requests("/picture.png"), pictureRequests);
    }

    // Here the whole Main key is missing, while the "missing" row above had the key with another
    // value in it. In neither case may the click create anything.
    void picturesButtonNeverCreatesTheKey()
    {
        m_main.close();
        writeStore({{FavoritesEntry, QStringLiteral("/f")}});
        QVERIFY(m_main.open());
        QVERIFY(!main().cmdShowPictures->isChecked());
        QTest::mouseClick(main().cmdShowPictures, Qt::LeftButton);
        QVERIFY(!main().cmdShowPictures->isChecked());
        QTemporaryDir dir;
        QFile::copy(Registry::storePath(), dir.filePath(QStringLiteral("copy.ini")));
        QSettings onDisk(dir.filePath(QStringLiteral("copy.ini")), QSettings::IniFormat);
        // Lists every entry of the copied file, so an entry added anywhere would show, not only
        // one under the pictures path.
        QCOMPARE(onDisk.allKeys(), QStringList({FavoritesEntry}));
    }

    // A store kept by hand: the click turns its one value round, and every
    // other byte stays.
    void picturesButtonChangesOnlyItsLineOfAHandWrittenStore()
    {
        m_main.close();
        // The lines hold things that a rewrite through QSettings would lose or alter: a comment, a
        // value with backslashes and a semicolon, a line without an equals sign, blanks around
        // one, and a byte that is not valid UTF-8. The line ends are CR LF throughout.
        const QByteArray before = "; kept by hand\r\n\r\n"
                                  "[Software]\r\n"
                                  "Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell%20Folders\\Favorites=/f\r\n"
                                  "Kelvro\\path=C:\\Windows\\System32 ; not a value QSettings keeps whole\r\n"
                                  "a line without an equals sign\r\n"
                                  "Microsoft\\Internet%20Explorer\\Main\\Display%20Inline%20Images = Yes\r\n"
                                  "Kelvro\\name=caf\xe9\r\n";
        writeBytes(Registry::storePath(), before);
        QVERIFY(m_main.open());
        QVERIFY(main().cmdShowPictures->isChecked());
        QTest::mouseClick(main().cmdShowPictures, Qt::LeftButton);
        QVERIFY(!main().cmdShowPictures->isChecked());
        // The expected text differs from the original only in the word after the equals sign. The
        // blanks around it stay, and so do the bytes of all the other lines.
        QCOMPARE(readBytes(Registry::storePath()),
                 QByteArray(before).replace("Display%20Inline%20Images = Yes", "Display%20Inline%20Images = no"));
    }

    void picturesValueOfAnotherTypeShowsAnError()
    {
        // QSettings writes a byte array with a type mark, not as plain text, so this is not the
        // string "no". The window from init() stays open, which means that the click meets a value
        // that changed after the button was drawn.
        writeStore({{PicturesEntry, QByteArray("no")}});
        QString caption, text;
        const ModalAnswer<QMessageBox> answered([&](QMessageBox &box) {
            caption = box.windowTitle();
            text = box.text();
            box.accept();
        });
        QTest::mouseClick(main().cmdShowPictures, Qt::LeftButton);
        QVERIFY(answered.given());
        QCOMPARE(caption, QStringLiteral("Kelvro"));
        QVERIFY2(text.contains(QStringLiteral("Display Inline Images")), qPrintable(text));
        // The value must still be a byte array with the same content, so the failed click has not
        // replaced it with a string.
        QCOMPARE(storedOnDisk(PicturesEntry), QVariant(QByteArray("no")));
    }

    // The command is triggered twice in a row, which is possible because the window is not modal
    // and the first trigger returns at once. settingsWindow() would give null if the second had
    // made another window.
    void settingsWindowOpensOnceBesideTheFrame()
    {
        main().mnuToolSSettings->trigger();
        main().mnuToolSSettings->trigger();
        TfrmSettings *settings = settingsWindow();
        QVERIFY(settings);
        QVERIFY(settings->isVisible());
        QVERIFY(settings->isWindow());
        QCOMPARE(settings->windowModality(), Qt::NonModal);
        QCOMPARE(settings->windowTitle(), QStringLiteral("Internet Options"));
        QVERIFY(settings->chkShowPictures->isChecked());
        QCOMPARE(settings->edFavorites->text(), favoritesFolder());
        settings->close();
        // Waits until the closed window is deleted, so that the next trigger has to make a new one
        // and cannot merely show the old one again.
        QTRY_VERIFY(!settingsWindow());
        main().mnuToolSSettings->trigger();
        QVERIFY(settingsWindow());
    }

    void settingsOkAndApplyWriteTheStoreAndTheButtonFollows()
    {
        main().mnuToolSSettings->trigger();
        TfrmSettings *settings = settingsWindow();
        QVERIFY(settings);
        settings->chkShowPictures->setChecked(false);
        settings->edFavorites->setText(QStringLiteral("/elsewhere/Favorites"));
        // Apply must write both values and bring the frame's button into line while the window
        // stays open; the second half does the same through OK, which also closes it.
        settings->buttons->button(QDialogButtonBox::Apply)->click();
        QCOMPARE(storedOnDisk(PicturesEntry), QVariant("no"));
        QCOMPARE(storedOnDisk(FavoritesEntry), QVariant("/elsewhere/Favorites"));
        QVERIFY(!main().cmdShowPictures->isChecked());
        QVERIFY(settings->isVisible());

        settings->chkShowPictures->setChecked(true);
        settings->buttons->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(storedOnDisk(PicturesEntry), QVariant("yes"));
        QVERIFY(main().cmdShowPictures->isChecked());
        QTRY_VERIFY(!settingsWindow());
    }

    // A value the window only shows is left as it is: a missing pictures
    // value shows as off, and OK must not turn it into "no".
    void settingsCancelAndUnchangedOkWriteNothing()
    {
        m_main.close();
        // The Main key exists, so the pictures value could be written; that it still is not there
        // after OK is then the window's doing and not due to a missing key.
        writeStore({{QStringLiteral("Software/Microsoft/Internet Explorer/Main/Other"), QStringLiteral("x")},
                    {FavoritesEntry, QStringLiteral("/f")}});
        QVERIFY(m_main.open());
        // The raw bytes are compared, so a rewrite that kept the same values but changed their
        // order or layout would fail too.
        const QByteArray before = readBytes(Registry::storePath());

        main().mnuToolSSettings->trigger();
        settingsWindow()->chkShowPictures->setChecked(true);
        settingsWindow()->edFavorites->setText(QStringLiteral("/changed"));
        settingsWindow()->buttons->button(QDialogButtonBox::Cancel)->click();
        QTRY_VERIFY(!settingsWindow());
        QCOMPARE(readBytes(Registry::storePath()), before);

        main().mnuToolSSettings->trigger();
        // The window opened again shows the store's state, so the tick set before Cancel has not
        // been kept anywhere.
        QVERIFY(!settingsWindow()->chkShowPictures->isChecked());
        settingsWindow()->buttons->button(QDialogButtonBox::Ok)->click();
        QTRY_VERIFY(!settingsWindow());
        QCOMPARE(readBytes(Registry::storePath()), before);
    }

    // Escape is Cancel, pressed as a user presses it.
    void settingsEscapeWritesNothingAndCloses()
    {
        const QByteArray before = readBytes(Registry::storePath());
        main().mnuToolSSettings->trigger();
        TfrmSettings *settings = settingsWindow();
        QVERIFY(settings);
        // The key goes to the native window further down, so that window has to exist and be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        settings->chkShowPictures->setChecked(false);
        settings->edFavorites->setText(QStringLiteral("/changed"));
        // With the focus in the text field, Escape has to get from there to the window. Sending it
        // to the window handle lets Qt pass it to the focused field by the usual route.
        settings->edFavorites->setFocus();
        QTest::keyClick(settings->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!settingsWindow());
        QCOMPARE(readBytes(Registry::storePath()), before);
        // The store says "yes" from init(), so the button in the frame must still be down after
        // the unticked box was dropped.
        QVERIFY(main().cmdShowPictures->isChecked());
    }

    void settingsOnAnUnwritableStoreSayWhyAndStayOpen()
    {
        // The settings window is opened while the store can still be read; the file is replaced by
        // a folder only afterwards, so that just the saving fails.
        main().mnuToolSSettings->trigger();
        TfrmSettings *settings = settingsWindow();
        QVERIFY(settings);
        // A folder where the store's file should be: nothing can be written.
        QVERIFY(QFile::remove(Registry::storePath()));
        QVERIFY(QDir().mkpath(Registry::storePath()));
        settings->chkShowPictures->setChecked(false);
        QString text;
        const ModalAnswer<QMessageBox> answered([&](QMessageBox &box) {
            text = box.text();
            box.accept();
        });
        settings->buttons->button(QDialogButtonBox::Ok)->click();
        QVERIFY(answered.given());
        QVERIFY2(text.startsWith(QStringLiteral("The settings could not be saved.")), qPrintable(text));
        QVERIFY(settings->isVisible());
        // What the user chose is still in the window after the error, so it can be tried again
        // without entering it anew.
        QVERIFY(!settings->chkShowPictures->isChecked());
        QVERIFY(QFileInfo(Registry::storePath()).isDir());
        settings->close();
        // The folder has to go, because the next init() writes the store as a file at this same
        // path.
        QDir(Registry::storePath()).removeRecursively();
    }

    // Runs the event loop and ends it the way the program ends.
    void quitWithTheSettingsWindowOpenEndsTheLoop()
    {
        main().mnuToolSSettings->trigger();
        QVERIFY(settingsWindow());
        // Tells a loop that ran into the deadline from one that ended by the command. The exit
        // code of 2 also differs from the 0 expected below.
        bool timedOut = false;
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, qApp, [&timedOut] {
            timedOut = true;
            QApplication::exit(2);
        });
        deadline.start(20000);
        // Fires only once the loop is running. Triggered directly before exec(), the command would
        // have no loop to end, and the one started afterwards would run until the deadline.
        QTimer::singleShot(0, &main(), [this] { main().mnuFileQuit->trigger(); });
        const int code = QApplication::exec();
        QVERIFY(!timedOut);
        QCOMPARE(code, 0);
        // The loop could end while the frame was still on screen, so the frame is checked to be
        // closed as well.
        QVERIFY(!main().isVisible());
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the code that moc generates for it has
// to be included after the class, as the next line does.
KELVRO_GUI_TEST_MAIN(TestCommands)
#include "test_commands.moc"
