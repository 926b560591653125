// Ending the program: File > Quit and closing the main window end the
// process with exit code 0 whatever other windows of the program are open.
// Each case runs the program's real start in a child process (quit_probe),
// which opens one window and then asks to end.
#include "GuiTestMain.h"
#include "ServiceTestSupport.h"

#include <QProcess>

namespace {

// Longer than the probe gives a window to open, and the program's end.
const int EndTimeoutMs = 90000;

} // namespace

class TestQuit : public QObject {
    Q_OBJECT
    LocalHttpServer m_server;
    SelfSignedHttpsServer m_tlsServer;
    QList<QPointer<QTcpSocket>> m_heldBack;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        QVERIFY(m_tlsServer.start());
        m_server.on("/file.bin", [](const auto &, QTcpSocket *socket) {
            LocalHttpServer::reply(socket, "200 OK", attachmentHeaders("file.bin"), QByteArray(4096, 'x'));
        });
        // Only the first part goes out; the rest never comes.
        m_server.on("/slow.bin", [this](const auto &, QTcpSocket *socket) {
            socket->write("HTTP/1.1 200 OK\r\n" + attachmentHeaders("slow.bin") + "Content-Length: 1000000\r\n\r\n"
                          + QByteArray(100000, 'x'));
            m_heldBack.append(socket);
        });
        m_server.on("/secret", [](const auto &, QTcpSocket *socket) {
            LocalHttpServer::reply(socket, "401 Unauthorized",
                                      "WWW-Authenticate: Basic realm=\"Staff area\"\r\nContent-Type: text/html\r\n",
                                      "<title>the server says no</title>");
        });
        m_server.on("/notify", [](const auto &, QTcpSocket *socket) {
            LocalHttpServer::replyHtml(socket, "<script>Notification.requestPermission()</script>");
        });
        m_server.on("/alert", [](const auto &, QTcpSocket *socket) {
            LocalHttpServer::replyHtml(socket, "<script>alert('Hello from the page')</script>");
        });
        m_server.on("/full", [](const auto &, QTcpSocket *socket) {
            LocalHttpServer::replyHtml(
                socket, "<body style='margin:0'><div id=d style='width:100vw;height:100vh;background:#246'"
                        " onclick='d.requestFullscreen()'></div><script>document.title = 'ready'</script></body>");
        });
    }

    void cleanupTestCase()
    {
        for (const auto &socket : std::as_const(m_heldBack))
            if (socket)
                socket->abort();
    }

    void endsWithCodeZero_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("address");
        const QList<std::pair<QString, QString>> kinds{
            {"downloads", m_server.url("/file.bin")},
            {"running-download", m_server.url("/slow.bin")},
            {"settings", QString()},
            {"sign-in", m_server.url("/secret")},
            {"certificate", m_tlsServer.url("/private")},
            {"permission", m_server.url("/notify")},
            {"script-dialog", m_server.url("/alert")},
            {"full-screen", m_server.url("/full")},
            {"developer-tools", QString()},
        };
        for (const QString way : {"quit", "close"})
            for (const auto &[kind, address] : kinds)
                QTest::addRow("%s, %s", qPrintable(kind), qPrintable(way)) << kind << way << address;
    }
    void endsWithCodeZero()
    {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        QFETCH(QString, address);
        QProcess program;
        program.setProgram(QStringLiteral(QUIT_PROBE));
        program.setArguments({kind, way, address});
        program.start();
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        const bool ended = waitUntil([&] { return program.state() == QProcess::NotRunning; }, EndTimeoutMs);
        if (!ended) {
            program.kill();
            QVERIFY(program.waitForFinished());
        }
        const QByteArray output = program.readAllStandardOutput();
        const QByteArray errors = program.readAllStandardError();
        const QByteArray said = "said: " + output + "\nerrors (last part): " + errors.right(2000);
        QVERIFY2(ended, ("still running; " + said).constData());
        QVERIFY2(output.contains("open " + kind.toUtf8() + '\n'), said.constData());
        QCOMPARE(output.contains("asked\n"), kind == QStringLiteral("running-download"));
        QVERIFY2(program.exitStatus() == QProcess::NormalExit, said.constData());
        QCOMPARE(program.exitCode(), 0);
    }
};

KELVRO_GUI_TEST_MAIN(TestQuit)
#include "test_quit.moc"
