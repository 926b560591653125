// Windows a page asks for: a pop-up without the user's click is blocked
// (unless the settings say otherwise), one from a real click opens, and a
// window a script opened may close itself, one the user opened may not.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "store/PopupSetting.h"
#include "main/frmSettings.h"

#include <QCheckBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>

class TestPopups : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    LocalHttpServer m_server;

    TfrmPage &page() { return *Pages[0]; }

    [[nodiscard]] bool load(const QString &url)
    {
        page().NavigateTo(url.toUtf8());
        return m_main.loads().waitFor(url);
    }

    // The page whose browser shows `url` once loaded; none within the time.
    static TfrmPage *pageShowing(const QString &url, int timeoutMs = 30000)
    {
        TfrmPage *found = nullptr;
        (void)waitUntil(
            [&] {
                for (int slot = 0; slot < MaxPages; ++slot)
                    if (PageUsed[slot] && Pages[slot]->WB->LocationURL() == url)
                        found = Pages[slot];
                return found != nullptr;
            },
            timeoutMs);
        return found;
    }

    static int openPageCount()
    {
        return int(std::count(PageUsed.begin(), PageUsed.end(), true));
    }

    // A click of the window system's own: the pointer moved there and the
    // button pressed by the X server, not an event made up inside Qt.
    [[nodiscard]] static bool realClick(QWidget *widget, QPoint at)
    {
        QCursor::setPos(widget->mapToGlobal(at));
        QTest::qWait(100);
        return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}) == 0;
    }

    void setBlockedInTheSettingsWindow(bool blocked)
    {
        auto *settings = new TfrmSettings(frmMain);
        settings->show();
        QCOMPARE(settings->browsingOptions->chkBlockPopups->isChecked(), readBlockPopups());
        settings->browsingOptions->chkBlockPopups->setChecked(blocked);
        settings->buttons->button(QDialogButtonBox::Ok)->click();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        // Asks for a window by itself, a moment after it loaded.
        m_server.add("/timer", {"<title>timer</title><script>setTimeout(() => window.open('/opened'), 100)</script>"});
        // The whole page is a button that opens a window which closes itself.
        m_server.add("/button", {"<title>button</title><body style='margin:0'><button style='width:100vw;"
                                 "height:100vh' onclick=\"window.open('/closer')\">open</button></body>"});
        m_server.add("/opened", {"<title>opened</title>"});
        m_server.add("/closer", {"<title>closer</title><script>setTimeout(() => window.close(), 1000)</script>"});
    }
    void init() { QVERIFY(m_main.openWithFirstPage()); }
    void cleanup()
    {
        m_main.close();
        writeBlockPopups(true);
        TWebBrowser::setPopupWindowsBlocked(true);
    }

    void aPopUpWithoutAClickIsBlocked()
    {
        QVERIFY(readBlockPopups());
        QVERIFY(load(m_server.url("/timer")));
        QTRY_COMPARE_WITH_TIMEOUT(page().StatusBar->currentMessage(),
                                  QStringLiteral("Kelvro blocked a pop-up window from 127.0.0.1."), 10000);
        QTest::qWait(500);
        QCOMPARE(openPageCount(), 1);
        QCOMPARE(m_server.requests("/opened"), 0);
    }

    void withBlockingOffEveryPopUpOpens()
    {
        setBlockedInTheSettingsWindow(false);
        QCOMPARE(readBlockPopups(), false);
        QVERIFY(load(m_server.url("/timer")));
        QVERIFY(pageShowing(m_server.url("/opened")));
        QCOMPARE(openPageCount(), 2);
    }

    // Opened by a real click, the window closes itself after a moment; the
    // page that opened it is in front again.
    void aClickOpensAWindowThatMayCloseItself()
    {
        QVERIFY(load(m_server.url("/button")));
        QVERIFY(realClick(page().WB->documentWidget(), page().WB->documentWidget()->rect().center()));
        QPointer<TfrmPage> opened = pageShowing(m_server.url("/closer"), 10000);
        QVERIFY(opened);
        QCOMPARE(m_main.activePage(), opened.data());
        QTRY_VERIFY_WITH_TIMEOUT(opened.isNull(), 10000);
        QCOMPARE(openPageCount(), 1);
        QCOMPARE(m_main.tabs().count(), 1);
        QCOMPARE(m_main.activePage(), &page());
    }

    // Sent there by the user, the page alone in its history: the engine
    // would let it close, the browser does not.
    void aPageTheUserOpenedStays()
    {
        OpenPage(m_server.url("/closer").toUtf8());
        QPointer<TfrmPage> closer = pageShowing(m_server.url("/closer"));
        QVERIFY(closer);
        QTest::qWait(2500);
        QVERIFY(closer);
        QCOMPARE(openPageCount(), 2);
    }
};

KELVRO_GUI_TEST_MAIN(TestPopups)
#include "test_popups.moc"
