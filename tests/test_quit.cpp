// Ending the program: File > Quit, closing the main window and the signals
// of a logout end the process with exit code 0 whatever other windows of
// the program are open. Each case runs the program's real start in a child
// process (quit_probe), which opens one window and then asks to end.
#include "GuiTestMain.h"
#include "ServiceTestSupport.h"
#include "history/HistoryPath.h"
#include "handover/OneProgram.h"

#include <QProcess>
#include <QRegularExpression>

#include <signal.h>

namespace {

// Longer than the probe gives a window to open, and the program's end.
const int EndTimeoutMs = 90000;

// The defaults describe a probe that never started: not ended, crashed, exit code -1. A run that
// fails to start therefore fails the callers' checks instead of passing for a clean end.
struct ProbeRun {
    bool ended = false;
    QByteArray output;
    // Text for failure messages: all the standard output, then at most the last 2000 bytes of the
    // error output.
    QByteArray said;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
};

// Runs quit_probe with `arguments`; `started` runs as soon as its output
// holds `awaited`, the process given.
ProbeRun runProbe(const QStringList &arguments, const QByteArray &awaited = {},
                  const std::function<void(QProcess &)> &started = {})
{
    QProcess program;
    program.setProgram(QStringLiteral(QUIT_PROBE));
    program.setArguments(arguments);
    program.start();
    ProbeRun run;
    if (!program.waitForStarted())
        return run;
    QByteArray output;
    // With nothing awaited this starts out true, so the empty default `started` is never called. A
    // caller that passes `awaited` must pass `started` too, since calling an empty std::function
    // throws.
    bool seen = awaited.isEmpty();
    // The probe's pages are served from this same process, so the wait has to keep the event loop
    // running. A plain waitForFinished() here would leave the probe's requests unanswered.
    run.ended = waitUntil(
        [&] {
            // Output comes in pieces and the awaited text may be split between two reads, so the
            // search goes over everything gathered so far.
            output += program.readAllStandardOutput();
            if (!seen && output.contains(awaited)) {
                // The gathered output still holds the text at each later poll; the flag keeps
                // `started` to a single call.
                seen = true;
                started(program);
            }
            return program.state() == QProcess::NotRunning;
        },
        EndTimeoutMs);
    // `ended` stays false after the kill, which is how callers tell a probe that hung from one
    // that ended by itself.
    if (!run.ended) {
        program.kill();
        program.waitForFinished();
    }
    // Picks up what the probe wrote between the last poll's read and its exit.
    run.output = output + program.readAllStandardOutput();
    run.said = "said: " + run.output + "\nerrors (last part): " + program.readAllStandardError().right(2000);
    run.status = program.exitStatus();
    run.exitCode = program.exitCode();
    return run;
}

} // namespace

class TestQuit : public QObject {
    Q_OBJECT
    LocalHttpServer m_server;
    SelfSignedHttpsServer m_tlsServer;
    // Sockets of the unfinished downloads. A socket may be deleted before the tests are over, and
    // its QPointer then reads as null.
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
            // The header promises 1000000 bytes and 100000 are sent, so the download stays 900000
            // bytes short and keeps running until one side gives up.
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
        // Full screen is granted only on a user's gesture, hence the click handler. The element
        // fills the view, so a click anywhere in the page reaches it.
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
        // Each kind is the window the probe is to open, with the address that brings it up; the
        // empty ones need no page. Nine kinds in two ways make 18 rows, such as "downloads, quit".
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
        const ProbeRun run = runProbe({kind, way, address});
        // Checked first: after a kill, the exit status and code would tell only of the kill.
        QVERIFY2(run.ended, ("still running; " + run.said).constData());
        // Without proof that the window was open, exit code 0 would say nothing about ending with
        // it open.
        QVERIFY2(run.output.contains("open " + kind.toUtf8() + '\n'), run.said.constData());
        // Compares both ways: a running download must bring the question, and no other kind may.
        QCOMPARE(run.output.contains("asked\n"), kind == QStringLiteral("running-download"));
        QVERIFY2(run.status == QProcess::NormalExit, run.said.constData());
        QCOMPARE(run.exitCode, 0);
    }

    // What a logout, a shutdown or Ctrl+C sends ends the program as File >
    // Quit does: a cookie and a stored item that a page set two seconds
    // before are there at the next start, and the next start is the first.
    // A download still running is given up without a question.
    void endSignalKeepsWhatSitesStored_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("kind");
        QTest::newRow("SIGTERM") << SIGTERM << QStringLiteral("storage");
        QTest::newRow("SIGHUP") << SIGHUP << QStringLiteral("storage");
        QTest::newRow("SIGINT") << SIGINT << QStringLiteral("storage");
        QTest::newRow("SIGTERM, download running") << SIGTERM << QStringLiteral("running-download");
    }
    void endSignalKeepsWhatSitesStored()
    {
        QFETCH(int, signal);
        QFETCH(QString, kind);
        // Leaves letters, digits and underscores, fit for a path and a cookie's name: "SIGTERM,
        // download running" becomes "SIGTERMdownloadrunning". A name per row keeps one row from
        // finding what another stored.
        const QString name = QString::fromLatin1(QTest::currentDataTag()).remove(QRegularExpression("\\W"));
        // `name` is captured by value because the server keeps the handler after this function has
        // returned.
        m_server.on("/store-" + name.toUtf8(), [name](const auto &, QTcpSocket *socket) {
            // The script reads what an earlier run left before it writes its own, so the title
            // tells of the past: "no cookie no item" on the first visit, "cookie item" on the
            // next.
            LocalHttpServer::replyHtml(socket, QStringLiteral(
                "<script>const had = [document.cookie.includes('c%1=1') ? 'cookie' : 'no cookie',"
                " localStorage.getItem('s%1') ? 'item' : 'no item'].join(' ');"
                "document.cookie = 'c%1=1; max-age=86400'; localStorage.setItem('s%1', '1');"
                "fetch('/seen').then(() => document.title = 'stored: ' + had)</script>").arg(name).toUtf8());
        });
        // The engine's store has the cookie once a request carries it.
        m_server.on("/seen", [](const auto &, QTcpSocket *socket) { LocalHttpServer::replyHtml(socket, {}); });
        const QString store = m_server.url("/store-" + name.toUtf8());
        const QString address = kind == QStringLiteral("storage") ? store : m_server.url("/slow.bin");
        const ProbeRun signalled = runProbe({kind, QStringLiteral("signal"), address}, "open " + kind.toUtf8(),
                                            [&](QProcess &program) {
                                                // The wait counts from the moment the probe reports
                                                // its window open. A running download gets the
                                                // signal at once.
                                                if (kind == QStringLiteral("storage"))
                                                    QTest::qWait(2000);
                                                ::kill(pid_t(program.processId()), signal);
                                            });
        QVERIFY2(signalled.ended, ("still running; " + signalled.said).constData());
        QVERIFY2(signalled.status == QProcess::NormalExit, signalled.said.constData());
        QCOMPARE(signalled.exitCode, 0);
        QVERIFY(!signalled.output.contains("asked\n"));
        // Neither the socket nor its lock file may be left behind by the ended probe.
        const QString socket = OneProgram::socketPath(historyFilePath());
        QVERIFY(!QFileInfo::exists(socket));
        QVERIFY(!QFileInfo::exists(socket + QStringLiteral(".lock")));
        // The download row stores nothing, so there is nothing to look for at a next start.
        if (kind != QStringLiteral("storage"))
            return;
        // The first run must have found nothing, or the second run's find would prove nothing.
        QVERIFY2(signalled.output.contains("title stored: no cookie no item\n"), signalled.said.constData());
        const QList<LocalHttpServer::Request> &requests = m_server.requests();
        // Searches within the header, as it may carry other rows' cookies too; for SIGTERM it
        // looks for "cSIGTERM=1".
        QVERIFY(std::any_of(requests.begin(), requests.end(), [&](const LocalHttpServer::Request &request) {
            return request.path == "/seen" && request.headers.value("cookie").contains("c" + name.toUtf8() + "=1");
        }));
        // The same address again in a new process: its title now shows whether both items
        // outlasted the signal.
        const ProbeRun next = runProbe({QStringLiteral("storage"), QStringLiteral("quit"), store});
        QVERIFY2(next.output.contains("title stored: cookie item\n"), next.said.constData());
    }
};

KELVRO_GUI_TEST_MAIN(TestQuit)
#include "test_quit.moc"
