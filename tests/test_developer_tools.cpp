// The engine's developer tools: F12 or Ctrl+Shift+I in a page opens them in
// one window of their own for that page, over the main window and captioned
// after the page; asked again, that window comes forward; it closes with its
// page, and closing it leaves the page as it was.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"

#include <QWindow>

namespace {

// The two pages differ only in their title, so a caption check tells which of them the tools
// window is showing.
const QByteArray First = "<html><head><title>first</title></head><body><p>text</p></body></html>";
const QByteArray Second = "<html><head><title>second</title></head><body><p>text</p></body></html>";
const QString ToolsCaption = QStringLiteral("Developer Tools - ");

} // namespace

// The server listens once for the whole class, while the main window is opened and closed around
// each test, so no tools window is carried from one test to the next.
class TestDeveloperTools : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    LocalHttpServer m_server;

    static QWidget *document(TfrmPage &page) { return page.WB->documentWidget(); }
    // The search goes by object name through all descendants of the page's view. It also finds a
    // top-level window, because a Qt parent may own a window of its own, and it finds hidden ones.
    static QList<QWidget *> toolsWindows(TfrmPage &page)
    {
        return page.WB->findChildren<QWidget *>(QStringLiteral("devToolsWindow"));
    }
    static QWidget *toolsWindow(TfrmPage &page)
    {
        // Null stands for none as well as for several, so a check that goes through here also
        // fails when a second window was opened.
        const QList<QWidget *> windows = toolsWindows(page);
        return windows.size() == 1 ? windows.constFirst() : nullptr;
    }

    [[nodiscard]] bool load(TfrmPage &page, const QString &url)
    {
        // The watcher has to exist before the navigation starts, or a load that ends quickly could
        // pass unnoticed.
        LoadWatcher loads(*page.WB);
        page.NavigateTo(url.toUtf8());
        return loads.waitFor(url);
    }

    // The key goes into the document, which hands it back to the browser.
    [[nodiscard]] static bool pressInDocument(TfrmPage &page, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // A widget becomes the application's focus widget only in the active window, so the window
        // is activated first. The wait is needed because activation comes from the window system.
        // If focus does not arrive, no key is sent and the caller gets false.
        page.frameWindow()->activateWindow();
        document(page)->setFocus();
        if (!waitUntil([&] { return QApplication::focusWidget() == document(page); }))
            return false;
        QTest::keyClick(document(page), key, modifiers);
        return true;
    }

    [[nodiscard]] static bool toolsShown(TfrmPage &page, const QString &title)
    {
        // The window is looked up afresh at each poll, since it may not exist yet or may still
        // carry an earlier caption.
        const bool shown = waitUntil([&] {
            QWidget *tools = toolsWindow(page);
            return tools && tools->isVisible() && tools->windowTitle() == ToolsCaption + title;
        });
        // On failure the count tells a missing window from a duplicate one, and the caption shows
        // a title that did not follow.
        if (!shown)
            qWarning("%d tools windows, the first captioned \"%s\"", int(toolsWindows(page).size()),
                     toolsWindows(page).isEmpty() ? "" : qPrintable(toolsWindows(page).constFirst()->windowTitle()));
        return shown;
    }

private slots:
    void initTestCase() { QVERIFY(m_server.listen()); }
    void init()
    {
        m_server.add("/page", {First});
        m_server.add("/second", {Second});
        QVERIFY(m_main.openWithFirstPage());
    }
    void cleanup() { m_main.close(); }

    void eitherKeyOpensOneWindowOverTheMainWindow_data()
    {
        // The key travels through the table as a plain int and is cast back to Qt::Key in the
        // test.
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("F12") << int(Qt::Key_F12) << Qt::KeyboardModifiers();
        QTest::newRow("Ctrl+Shift+I") << int(Qt::Key_I) << (Qt::ControlModifier | Qt::ShiftModifier);
    }
    void eitherKeyOpensOneWindowOverTheMainWindow()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        TfrmPage &page = *m_main.activePage();
        QVERIFY(load(page, m_server.url("/page")));
        QVERIFY(pressInDocument(page, Qt::Key(key), modifiers));
        QVERIFY(toolsShown(page, QStringLiteral("first")));
        QWidget *tools = toolsWindow(page);
        // It is a descendant of the page's view and yet a window of its own. The transient parent
        // is what asks the window system to keep it over the main window.
        QVERIFY(tools->isWindow());
        QCOMPARE(tools->windowHandle()->transientParent(), frmMain->windowHandle());

        // Asked again from the page, the same window comes forward.
        QVERIFY(pressInDocument(page, Qt::Key(key), modifiers));
        // The second key press began by giving focus back to the document, so the tools window can
        // only be active here if the key brought it forward.
        QVERIFY(waitUntil([&] { return QApplication::activeWindow() == tools; }));
        QCOMPARE(toolsWindows(page).size(), 1);
    }

    void theDocumentMenuAlwaysOffersInspect()
    {
        TfrmPage &page = *m_main.activePage();
        QVERIFY(load(page, m_server.url("/page")));
        // The first round opens the tools from the menu and the second asks again while they are
        // open. Both must end with exactly one window.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(document(page), Qt::RightButton, {}, QPoint(20, 20));
            QVERIFY(waitUntil([] { return QApplication::activePopupWidget(); }));
            QWidget *menu = QApplication::activePopupWidget();
            const QList<QAction *> actions = menu->actions();
            const auto inspect = std::find_if(actions.begin(), actions.end(),
                                              [](QAction *action) { return action->text() == "Inspect"; });
            QVERIFY2(inspect != actions.end(), round ? "with the tools open" : "before the tools open");
            (*inspect)->trigger();
            // Triggering the action from code does not close the popup, and the next round must
            // not find this menu still up.
            menu->close();
            QVERIFY(toolsShown(page, QStringLiteral("first")));
        }
    }

    void theCaptionFollowsThePageTitle()
    {
        TfrmPage &page = *m_main.activePage();
        QVERIFY(load(page, m_server.url("/page")));
        page.WB->showDeveloperTools();
        QVERIFY(toolsShown(page, QStringLiteral("first")));
        // The tools stay open across this load, so the single window found next must have changed
        // its caption.
        QVERIFY(load(page, m_server.url("/second")));
        QVERIFY(toolsShown(page, QStringLiteral("second")));
    }

    void closingTheWindowLeavesThePageAndReopensAnew()
    {
        TfrmPage &page = *m_main.activePage();
        QVERIFY(load(page, m_server.url("/page")));
        page.WB->showDeveloperTools();
        QVERIFY(toolsShown(page, QStringLiteral("first")));
        // The pointer turns null only when the widget is destroyed, so the wait below asks for
        // more than a hidden window.
        QPointer<QWidget> tools = toolsWindow(page);
        tools->close();
        QVERIFY(waitUntil([&] { return tools.isNull(); }));
        QCOMPARE(page.WB->LocationURL(), m_server.url("/page"));
        // The page must still be able to load after its tools have gone, not just keep its
        // address.
        QVERIFY(load(page, m_server.url("/page")));

        page.WB->showDeveloperTools();
        QVERIFY(toolsShown(page, QStringLiteral("first")));
    }

    void theWindowClosesWithItsPage()
    {
        TfrmPage &first = *m_main.activePage();
        QVERIFY(load(first, m_server.url("/page")));
        OpenPage(QByteArray());
        // OpenPage makes the new page the active one, so this must be read after the call, and
        // `first` before it.
        TfrmPage &second = *m_main.activePage();
        QVERIFY(&second != &first);
        first.WB->showDeveloperTools();
        second.WB->showDeveloperTools();
        QVERIFY(toolsShown(first, QStringLiteral("first")));
        // The second page was opened without an address, so only the window's presence is checked,
        // not its caption.
        QVERIFY(waitUntil([&] { return toolsWindow(second) && toolsWindow(second)->isVisible(); }));
        QPointer<QWidget> firstTools = toolsWindow(first);
        QPointer<QWidget> secondTools = toolsWindow(second);

        // From here on only the guarded pointers are used, as the closed page may no longer exist.
        QVERIFY(MainWindowFixture::closePage(&first));
        QVERIFY(waitUntil([&] { return firstTools.isNull(); }));
        QVERIFY(secondTools && secondTools->isVisible());
    }
};

KELVRO_GUI_TEST_MAIN(TestDeveloperTools)
#include "test_developer_tools.moc"
