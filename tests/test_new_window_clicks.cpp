// New windows as sites open them, each from a real click (xdotool) on a
// page served over http, in the program started in a child process
// (new_window_probe) on an X display with openbox: the program must live
// on, and its tabs end up showing what was written into or asked for the
// new windows.
#include "LocalHttpServer.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Longer than a load and the engine's start may take on a loaded machine.
const int RowTimeoutMs = 30000;

// A page that is one big button running `script`; its title asks the
// probe for a click.
LocalHttpServer::Page buttonPage(const QByteArray &script)
{
    // The script lands inside a double-quoted onclick attribute, so it may hold single quotes
    // only. The button fills the whole view, so a click needs no exact aim within the page.
    return {"<html><head><title>click me</title></head><body style='margin:0'>"
            "<button style='width:100vw;height:100vh' onclick=\"" + script + "\">click me</button></body></html>"};
}

// Runs a command to its end and reports whether it exited with 0. A command that cannot start, or
// outlasts the default wait of waitForFinished, counts as false. It blocks meanwhile, and serves
// both to ask for the window manager and to send the clicks.
bool isUp(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished() && process.exitCode() == 0;
}

} // namespace

// Each row starts a probe of its own and follows the lines it prints: "click" makes the test
// click, "tabs:" replaces the last known tab list, "box" adds to the boxes seen. The page server
// and the window manager are shared by the rows; only the held-back page is set up anew before
// each.
class TestNewWindowClicks : public QObject {
    Q_OBJECT
    LocalHttpServer m_server;
    QProcess m_windowManager;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        m_windowManager.start(QStringLiteral("openbox"), {});
        QVERIFY2(m_windowManager.waitForStarted(), qPrintable(m_windowManager.errorString()));
        // openbox is up once it names itself on the root window. On a machine
        // busy with the whole suite its start has taken more than 10 s.
        const QStringList askWindowManager{"-c", "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"};
        // The exit status of the shell is that of grep, the last command in the pipe, so this
        // turns true only when xprop has printed a window id.
        QVERIFY(waitUntil([&] { return isUp(QStringLiteral("sh"), askWindowManager); }, 60000, 100));

        m_server.add("/target", {"<html><head><title>Target</title></head><body>target</body></html>"});
        m_server.add("/write", buttonPage("var w = window.open('about:blank');"
                                          "w.document.write('<title>written</title><h1>written</h1>');"
                                          "document.title = 'wrote'"));
        m_server.add("/locate", buttonPage("var w = window.open('about:blank'); w.location = '/target';"
                                           "document.title = 'sent'"));
        m_server.add("/close", buttonPage("var w = window.open('/target'); w.close(); document.title = 'closed it'"));
        m_server.add("/open-slow", buttonPage("window.open('/slow'); document.title = 'opened'"));
        // The opener leaves for the held-back page right after opening its window, so it is still
        // loading when the new window is closed.
        m_server.add("/open-and-go", buttonPage("window.open('/target'); location = '/slow'"));
        m_server.add("/chain", buttonPage("window.open('/chain2'); document.title = 'first'"));
        // The second window is a button page too, so its title asks for another click, and that
        // click opens the third window.
        m_server.add("/chain2", buttonPage("var w = window.open('about:blank');"
                                           "w.document.write('<title>third</title>third'); document.title = 'second'"));
        m_server.add("/dialogs", buttonPage("window.open('/alert-print'); document.title = 'opened'"));
        // The script stands in the head and alert holds it up until answered, so the title "asked"
        // shows that it got past both calls.
        m_server.add("/alert-print", {"<html><head><title>asking</title><script>"
                                      "alert('from the new window'); print(); document.title = 'asked'"
                                      "</script></head><body>asking</body></html>"});
    }

    void cleanupTestCase()
    {
        m_windowManager.terminate();
        m_windowManager.waitForFinished();
    }

    // Each row's held-back page starts held back.
    void init() { m_server.add("/slow", LocalHttpServer::heldBack("<p>second part</p></body></html>")); }

    void programLivesAndTabsShowTheNewWindows_data()
    {
        QTest::addColumn<QByteArray>("path");
        // Handed to the probe as its second argument; empty where the row needs nothing beyond the
        // clicks.
        QTest::addColumn<QString>("step");
        // The held-back page goes out whole once the probe says this.
        QTest::addColumn<QString>("releaseAt");
        // A pattern for the whole "tabs: " line, titles in tab order. The star goes with the tab
        // in front, as the row that brings the opener forward shows.
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("document.write into about:blank")
            << QByteArray("/write") << QString() << QString() << "^tabs: wrote \\| \\*written$" << QStringList();
        QTest::newRow("location set by the opener")
            << QByteArray("/locate") << QString() << QString() << "^tabs: sent \\| \\*Target$" << QStringList();
        // The pattern takes two outcomes: "tabs: *closed it" with the opener alone, or "tabs:
        // closed it | *" with an untitled tab still in front.
        QTest::newRow("closed by its opener at once")
            << QByteArray("/close") << QString() << QString() << "^tabs: \\*?closed it( \\| \\*)?$" << QStringList();
        QTest::newRow("opener closed while the new window loads")
            << QByteArray("/open-slow") << "close-opener" << "^closed$" << "^tabs: \\*Slow$" << QStringList();
        QTest::newRow("new window closed while the opener loads")
            << QByteArray("/open-and-go") << "close-opened" << "^closed$" << "^tabs: \\*Slow$" << QStringList();
        QTest::newRow("a chain of three windows")
            << QByteArray("/chain") << QString() << QString() << "^tabs: first \\| second \\| \\*third$" << QStringList();
        QTest::newRow("opener brought forward while the new page loads")
            << QByteArray("/open-slow") << "bring-opener" << "^tabs: \\*opened \\| ~Slow$" << "^tabs: \\*opened \\| Slow$"
            << QStringList();
        QTest::newRow("alert and print in the new window")
            << QByteArray("/dialogs") << QString() << QString() << "^tabs: opened \\| \\*asked$"
            << QStringList{"box QMessageBox", "box QPrintDialog"};
    }
    void programLivesAndTabsShowTheNewWindows()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, step);
        QFETCH(QString, releaseAt);
        QFETCH(QString, tabs);
        QFETCH(QStringList, boxes);
        // An empty pattern would match the first line printed and release the page at once. "$^"
        // matches no line that has text in it.
        const QRegularExpression release(releaseAt.isEmpty() ? QStringLiteral("$^") : releaseAt);
        const QRegularExpression finalTabs(tabs);

        QProcess program;
        program.setProgram(QStringLiteral(NEW_WINDOW_PROBE));
        program.setArguments({m_server.url(path), step});
        QStringList said;
        QString lastTabs;
        QStringList boxesSeen;
        // Turned off once the wait is over, so that no late request sends another click while the
        // test looks whether the program lives on.
        bool clicking = true;
        connect(&program, &QProcess::readyReadStandardOutput, &program, [&] {
            // One signal can bring several lines or part of one; a part stays in the buffer until
            // its end arrives.
            while (program.canReadLine()) {
                const QString line = QString::fromUtf8(program.readLine()).trimmed();
                said.append(line);
                // The two words after "click" are the place on the screen: "click 400 300" moves
                // the pointer to 400, 300 and presses button 1.
                if (line.startsWith(QStringLiteral("click ")) && clicking)
                    QVERIFY(isUp(QStringLiteral("xdotool"),
                                 {"mousemove", line.section(u' ', 1, 1), line.section(u' ', 2, 2), "click", "1"}));
                else if (line.startsWith(QStringLiteral("tabs: ")))
                    lastTabs = line;
                else if (line.startsWith(QStringLiteral("box ")))
                    boxesSeen.append(line);
                // Tried on each line whatever its kind, because a row may wait for "closed" or for
                // a certain tab list.
                if (release.match(line).hasMatch())
                    m_server.release("/slow");
            }
        });
        program.start();
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        const auto report = [&] {
            return ("said:\n" + said.join(u'\n') + "\nerrors (last part): "
                    + QString::fromUtf8(program.readAllStandardError().right(3000)))
                .toUtf8();
        };
        // Boxes beyond the expected ones do not fail a row, and a row without expected boxes rests
        // on its tabs alone.
        const auto done = [&] {
            return finalTabs.match(lastTabs).hasMatch()
                   && std::all_of(boxes.cbegin(), boxes.cend(), [&](const QString &box) { return boxesSeen.contains(box); });
        };
        // Stops as well when the program has ended, so a crash is reported at once and not after
        // the full 30 seconds.
        const bool reached = waitUntil([&] { return done() || program.state() == QProcess::NotRunning; }, RowTimeoutMs);
        // What a new window shows first is drawn by then; the program must
        // outlive it, its tabs as they were.
        clicking = false;
        QTest::qWait(1000);
        // Noted before "quit" is sent, since after that the program is meant to end.
        const bool running = program.state() == QProcess::Running;
        if (running) {
            program.write("quit\n");
            program.waitForFinished(RowTimeoutMs);
        }
        // The output handler writes into locals of this function, so the process has to be gone
        // before a failing check below returns.
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        QVERIFY2(running, report().constData());
        // The tabs are matched a second time here, after the pause: a tab list that was right and
        // then changed fails too.
        QVERIFY2(reached && done(), report().constData());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

int main(int argc, char **argv)
{
    // Made before the application and the test, and so destroyed after both.
    TestHome home;
    QCoreApplication app(argc, argv);
    TestNewWindowClicks test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_new_window_clicks.moc"
