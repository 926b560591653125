// The frame's keys as a user presses them: real key events from the X
// server (xdotool), not events made inside the program, which take another
// way to the window and past the engine.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "closedpages/ClosedPages.h"

#include <QProcess>

namespace {

// Keys in xdotool's names ("ctrl+l", "Return"), or text typed as is.
[[nodiscard]] bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

[[nodiscard]] bool pressKeys(const QString &keys)
{
    return xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), keys});
}

[[nodiscard]] bool typeText(const QString &text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), text});
}

} // namespace

class RealKeysTest : public QObject {
    Q_OBJECT

    MainWindowFixture m_main;
    LocalHttpServer m_server;

    [[nodiscard]] bool showsAt(TfrmPage *page, const QByteArray &path)
    {
        const bool shows = waitUntil(
            [&] { return page && page->WB->LocationURL() == m_server.url(path) && !page->WB->Busy(); }, 30000);
        if (!shows && page)
            qWarning("the page shows \"%s\", busy: %d", qPrintable(page->WB->LocationURL()), page->WB->Busy());
        return shows;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        for (const QByteArray name : {"one", "two", "three"})
            m_server.on("/" + name, [name](const LocalHttpServer::Request &, QTcpSocket *socket) {
                LocalHttpServer::replyHtml(socket, "<html><head><title>" + name + "</title></head><body>" + name
                                                       + "</body></html>");
            });
        m_server.add("/slow", LocalHttpServer::heldBack("<p>the rest</p></body></html>"));
    }
    void init() { QVERIFY(m_main.openWithFirstPage()); }
    void cleanup() { m_main.close(); }

    // Ctrl+L and Ctrl+T to type an address with no mouse, Ctrl+Tab along
    // the strip, Ctrl+W and Ctrl+Shift+T, after which Back still works.
    void anAddressTypedClosedAndBroughtBackWithKeysAlone()
    {
        TfrmPage *first = CurrentPage();
        first->WB->documentWidget()->setFocus();
        QVERIFY(pressKeys(QStringLiteral("ctrl+l")));
        QVERIFY(waitUntil([&] { return QApplication::focusWidget() == first->edAddr; }));
        QVERIFY(typeText(m_server.url("/one")));
        QVERIFY(pressKeys(QStringLiteral("Return")));
        QVERIFY(showsAt(first, "/one"));
        QVERIFY(waitUntil([&] { return first->windowTitle() == QStringLiteral("one"); }));
        // The engine passes over an entry left at once by Back; a user reads
        // a page for a moment.
        QTest::qWait(500);
        QVERIFY(pressKeys(QStringLiteral("alt+d")));
        QVERIFY(typeText(m_server.url("/two")));
        QVERIFY(pressKeys(QStringLiteral("Return")));
        QVERIFY(showsAt(first, "/two"));
        QVERIFY(waitUntil([&] { return first->windowTitle() == QStringLiteral("two"); }));
        QTest::qWait(500);

        QVERIFY(pressKeys(QStringLiteral("ctrl+t")));
        QVERIFY(waitUntil([&] { return frmMain->TabControl->count() == 2; }));
        TfrmPage *second = CurrentPage();
        QVERIFY(waitUntil([&] { return QApplication::focusWidget() == second->edAddr; }));
        QVERIFY(typeText(m_server.url("/three")));
        QVERIFY(pressKeys(QStringLiteral("Return")));
        QVERIFY(showsAt(second, "/three"));

        QVERIFY(pressKeys(QStringLiteral("ctrl+Tab")));
        QVERIFY(waitUntil([&] { return m_main.activePage() == first; }));
        QVERIFY(pressKeys(QStringLiteral("ctrl+Tab")));
        QVERIFY(waitUntil([&] { return m_main.activePage() == second; }));
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+Tab")));
        QVERIFY(waitUntil([&] { return m_main.activePage() == first; }));

        QPointer<TfrmPage> closing = first;
        QVERIFY(pressKeys(QStringLiteral("ctrl+w")));
        QVERIFY(waitUntil([&] { return closing.isNull(); }));
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+t")));
        QVERIFY(waitUntil([&] { return frmMain->TabControl->count() == 2; }));
        TfrmPage *back = CurrentPage();
        QVERIFY(showsAt(back, "/two"));
        QCOMPARE(back->TabPos, 1);
        back->WB->documentWidget()->setFocus();
        QVERIFY(pressKeys(QStringLiteral("alt+Left")));
        QVERIFY(showsAt(back, "/one"));
    }

    // Escape pressed in the document of a page that does not finish stops it.
    void escapeStopsASlowPage()
    {
        TfrmPage *page = CurrentPage();
        page->NavigateTo(m_server.url("/slow").toUtf8());
        QVERIFY(waitUntil([&] { return page->WB->Busy(); }, 10000));
        page->WB->documentWidget()->setFocus();
        QVERIFY(pressKeys(QStringLiteral("Escape")));
        QVERIFY(waitUntil([&] { return !page->WB->Busy(); }));
    }
};

KELVRO_GUI_TEST_MAIN(RealKeysTest)
#include "test_real_keys.moc"
