// Windows a document opens for itself and then fills: the new tab shows
// what was written into it, and the program lives on. The clicks of real
// sites, in a program of its own under a window manager, are
// test_new_window_clicks; these run offscreen, from scripts of the page.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "store/PopupSetting.h"

class TestNewWindows : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    LocalHttpServer m_server;

private slots:
    void initTestCase()
    {
        // The windows open as the page loads, with no click: pop-ups, which
        // the browser would block.
        writeBlockPopups(false);
        QVERIFY(m_server.listen());
        // The first about:blank of the new window gets a document without
        // a navigation, as sign-in, print and share buttons do.
        m_server.add("/write", {"<html><head><title>Opener</title></head><body onload=\""
                                "var w = window.open('about:blank');"
                                "w.document.write('<title>written</title><h1>written</h1>')\">opener</body></html>"});
        m_server.add("/inner", {"<html><head><title>Opener</title></head><body onload=\""
                                "var w = window.open('about:blank');"
                                "w.document.title = 'filled'; w.document.body.innerHTML = '<h1>filled</h1>'\">"
                                "opener</body></html>"});
    }

    void init() { QVERIFY(m_main.openWithFirstPage()); }
    void cleanup() { m_main.close(); }

    void aWindowFilledWithoutANavigationShowsInItsTab_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("document.write") << QByteArray("/write") << "written";
        QTest::newRow("innerHTML") << QByteArray("/inner") << "filled";
    }
    void aWindowFilledWithoutANavigationShowsInItsTab()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, title);
        Pages[0]->NavigateTo(m_server.url(path).toUtf8());
        QVERIFY(waitUntil([] { return PageUsed[1]; }, 30000));
        TfrmPage &opened = *Pages[1];
        QCOMPARE(m_main.activePage(), &opened);
        QVERIFY2(waitUntil([&] { return opened.windowTitle() == title; }, 30000), qPrintable(opened.windowTitle()));
        // The crash came with the new window's first drawing of its own
        // document: the tab is drawn a few times before the test ends.
        QVERIFY(opened.WB->documentWidget()->isVisible());
        for (int i = 0; i < 5; ++i) {
            opened.WB->documentWidget()->update();
            QTest::qWait(100);
        }
        QCOMPARE(m_main.tabs().count(), 2);
        QCOMPARE(Pages[0]->windowTitle(), QStringLiteral("Opener"));
    }
};

KELVRO_GUI_TEST_MAIN(TestNewWindows)
#include "test_new_windows.moc"
