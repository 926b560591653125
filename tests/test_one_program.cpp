// One program per history file: later starts hand their addresses over to
// the running program, through a socket only the user can reach, and end.
// The running program is this process where the test looks into its
// windows; the later starts are copies of the real program, started beside
// this test so that they keep the same history file.
#include "GuiTestMain.h"
#include "MainWindowFixture.h"
#include "ProgramCopy.h"
#include "ProgramRun.h"
#include "handover/HandOverMessage.h"
#include "history/HistoryPath.h"
#include "handover/OneProgram.h"
#include "page/frmPage.h"

#include <QLocalSocket>
#include <QProcess>
#include <QStatusBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <memory>

#include <csignal>

namespace {

using Process = std::unique_ptr<QProcess>;

// Ends the whole test run when the copy fails, since the starts that follow would have nothing to
// run.
void copyWholeProgram(const QString &to)
{
    if (!copyProgramWithItsModule(to))
        qFatal("cannot copy the program to %s", qPrintable(to));
}

// Gives false when the time is up. QProcess::waitForFinished() would block this process, which in
// several tests is the very program that the later start needs an answer from.
[[nodiscard]] bool waitForExit(QProcess &process, int timeoutMs = 30000)
{
    return waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
}

// Tells what a start said, for a test that fails.
QString outputOf(QProcess &process)
{
    // Reading empties both channels, so a second call returns only what has come since.
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

// None while no main window is open (the start failed).
QStringList addressesInTabOrder()
{
    // The text is that of the address field, so a blank tab gives an empty string and an address
    // that could not be opened still appears as typed.
    QStringList addresses;
    for (int tab = 0; frmMain && tab < frmMain->TabControl->count(); ++tab)
        addresses.append(PageOfTab(tab)->edAddr->text());
    return addresses;
}

// Puts a length before the text, highest byte first. The length need not be true: withLength(100,
// "kelvro-open\n") announces 100 bytes and carries 12, which is how the tests make broken
// messages.
QByteArray withLength(qsizetype length, const QByteArray &text)
{
    QByteArray bytes(HandOver::LengthBytes, '\0');
    qToBigEndian(quint32(length), bytes.data());
    return bytes + text;
}

// Answers every box that comes up while it lives, so that a box a test
// does not expect is reported instead of holding the test up.
class BoxesAnswered {
public:
    BoxesAnswered()
    {
        // A modal box runs an event loop of its own, in which this timer still fires. The caption
        // is taken before the box is rejected. The timer is a member, so the polling ends together
        // with the object that the callback points to.
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                m_captions.append(box->windowTitle());
                box->reject();
            }
        });
        m_poll.start(10);
    }
    // Empty when no box came up, which is what a test compares with.
    QString captions() const { return m_captions.join(u", "); }

private:
    QTimer m_poll;
    QStringList m_captions;
};

} // namespace

// The tests work on one history file, and the path of the socket is worked out from that file's
// path. runProgramAndLook() runs the program inside this process, calls the given function while
// it is up, and returns its exit code. start() adds real processes beside it. A failing check
// inside such a function leaves only that function, so results are copied into locals and compared
// after the program has ended.
class TestOneProgram : public QObject {
    Q_OBJECT

    QString m_program;
    QTemporaryDir m_pages;
    // Owned through pointers, so that the references and pointers given out by start() stay good
    // while the vector grows.
    std::vector<Process> m_started;

    QString page(const QString &name) { return writePage(m_pages, name); }

    // Returns without waiting for the process to come up. Without a program it runs the copy made
    // in initTestCase(); the process belongs to m_started and is ended by cleanup().
    QProcess &start(const QStringList &arguments, const QString &program = QString())
    {
        auto &process = m_started.emplace_back(std::make_unique<QProcess>());
        process->start(program.isEmpty() ? m_program : program, arguments);
        return *process;
    }

    // A start of the program copy as the first for the history file, once
    // it listens for later starts.
    [[nodiscard]] QProcess *startFirst(const QStringList &arguments)
    {
        const QString socket = OneProgram::socketPath(historyFilePath());
        QProcess &first = start(arguments);
        // Waits for the socket file or for the end of the process, whichever comes first. The
        // state is looked at again afterwards, because a start that ended is a failure even if the
        // file is there.
        if (!waitUntil([&] { return QFileInfo::exists(socket) || first.state() == QProcess::NotRunning; }, 60000)
            || first.state() == QProcess::NotRunning) {
            qWarning("the first start did not listen: %s", qPrintable(outputOf(first)));
            return nullptr;
        }
        return &first;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_pages.isValid());
        m_program = QCoreApplication::applicationDirPath() + QStringLiteral("/kelvro");
        copyWholeProgram(m_program);
    }
    // A history left behind would make a search for a visited address succeed too early.
    void init() { QFile::remove(historyFilePath()); }
    void cleanup()
    {
        for (const Process &process : m_started) {
            ::kill(pid_t(process->processId()), SIGCONT);
            process->kill();
            process->waitForFinished(10000);
        }
        m_started.clear();
        // Comes after the processes were killed, since one still running could write the file
        // again.
        QFile::remove(historyFilePath());
    }

    void aLaterStartHandsOverAndEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("newTabs");
        // One as a plain path, the other as a file address: the path must turn up in its tab as an
        // address too.
        const QString a = page(QStringLiteral("a.html")), b = fileUrl(page(QStringLiteral("b.html")));
        QTest::newRow("a path and an address, two tabs") << QStringList{a, b} << QStringList{fileUrl(a), b};
        // A start without arguments still asks for something: one more tab, with an empty address
        // field.
        QTest::newRow("no address, one empty tab") << QStringList{} << QStringList{QString()};
        QTest::newRow("one the browser cannot take stays blank, the next opens")
            << QStringList{"[", b} << QStringList{"[", b};
    }
    void aLaterStartHandsOverAndEnds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, newTabs);
        QStringList tabs;
        int tabIndex = -1;
        bool active = false;
        // The program in this process is the first for the history file; its own empty tab is the
        // first in the lists compared below.
        const int code = runProgramAndLook({}, [&] {
            QProcess &later = start(arguments);
            QVERIFY(waitForExit(later));
            QVERIFY2(later.exitStatus() == QProcess::NormalExit && later.exitCode() == 0, qPrintable(outputOf(later)));
            // The later start may end before its tabs are there, so the count is waited for: with
            // two addresses, 1 + 2 = 3 tabs.
            QVERIFY(waitUntil([&] { return frmMain->TabControl->count() == 1 + newTabs.size(); }));
            tabs = addressesInTabOrder();
            tabIndex = frmMain->TabControl->TabIndex();
            active = QApplication::activeWindow() == frmMain;
        });
        QCOMPARE(code, 0);
        QCOMPARE(tabs, QStringList{QString()} + newTabs);
        // Tabs count from 0, so with two new tabs the index is 2, the last one: what was handed
        // over last is in front.
        QCOMPARE(tabIndex, newTabs.size());
        QVERIFY(active);
    }

    // 100 pages are the most: pages asked for beyond the last free slot are
    // said in the main window's status bar, and a later start that finds
    // no free slot at all says so and ends with exit code 1; the window
    // comes to the front all the same.
    void pagesBeyondTheLastFreeSlotAreSaid_data()
    {
        QTest::addColumn<int>("atStart");
        QTest::addColumn<QString>("saidAtStart");
        QTest::addColumn<int>("laterExitCode");
        QTest::addColumn<QString>("saidAfterHandOver");
        // 102 pages are asked for at the start and 100 fit, which leaves 2. The later start's 3
        // find no slot, so its exit code is 1.
        QTest::newRow("no room left") << MaxPages + 2 << "2 pages were not opened because 100 pages are open" << 1
                                      << "3 pages were not opened because 100 pages are open";
        // 99 pages are open. Of the 3 handed over one still fits and 2 are left, and a start that
        // got at least one page in ends with 0.
        QTest::newRow("room for one") << MaxPages - 1 << "" << 0
                                      << "2 pages were not opened because 100 pages are open";
    }
    void pagesBeyondTheLastFreeSlotAreSaid()
    {
        QFETCH(int, atStart);
        QFETCH(QString, saidAtStart);
        QFETCH(int, laterExitCode);
        QFETCH(QString, saidAfterHandOver);
        const QString blank = QStringLiteral("about:blank");
        QString status, statusAfter, laterSaid;
        int tabs = 0, laterCode = -1;
        bool restored = false;
        const int code = runProgramAndLook(QStringList(atStart, blank), [&] {
            // Read before the later start, whose own message takes its place in the status bar.
            status = frmMain->statusBar()->currentMessage();
            // Minimized so that coming to the front can be seen as a change of the window state.
            frmMain->showMinimized();
            QProcess &later = start({blank, blank, blank});
            QVERIFY(waitForExit(later));
            laterCode = later.exitCode();
            laterSaid = outputOf(later);
            QVERIFY(waitUntil([&] { return !(frmMain->windowState() & Qt::WindowMinimized); }));
            // Reached only if the wait above succeeded, as a failing QVERIFY leaves the function
            // before this line.
            restored = true;
            statusAfter = frmMain->statusBar()->currentMessage();
            tabs = frmMain->TabControl->count();
        });
        QCOMPARE(code, 0);
        QCOMPARE(status, saidAtStart);
        QCOMPARE(laterCode, laterExitCode);
        // Compares two truths: the later start prints this sentence exactly when it ends with 1.
        // With room for one page it must stay silent, for then the main window tells of the rest.
        QCOMPARE(laterSaid.contains(QStringLiteral("kelvro: 3 pages were not opened because the running Kelvro has "
                                                   "as many pages open as it holds")),
                 laterExitCode == 1);
        QVERIFY(restored);
        QCOMPARE(statusAfter, saidAfterHandOver);
        QCOMPARE(tabs, MaxPages);
    }

    // One visit before the hand-over, one through it and one after it. A later start that wrote
    // the history by itself, or a running program that wrote back an old state, would lose at
    // least one of the three.
    void twoStartsOnOneHistoryKeepTheVisitsOfBoth()
    {
        const QString a = fileUrl(page(QStringLiteral("a.html"))), b = fileUrl(page(QStringLiteral("b.html"))),
                      c = fileUrl(page(QStringLiteral("c.html")));
        QCOMPARE(runProgramAndLook({}, [&] {
                     Pages[0]->NavigateTo(a.toUtf8());
                     QProcess &later = start({b});
                     QVERIFY(waitForExit(later));
                     QCOMPARE(later.exitCode(), 0);
                     QVERIFY(waitUntil([] { return frmMain->TabControl->count() == 2; }));
                     Pages[0]->NavigateTo(c.toUtf8());
                 }),
                 0);
        // Read once the program in this process has ended. The line end belongs to the text
        // searched for, so a longer address that begins alike does not count.
        const QByteArray saved = readBytes(historyFilePath());
        for (const QString &visit : {a, b, c})
            QVERIFY2(saved.contains(visit.toUtf8() + "\r\n"), saved.constData());
    }

    // No start is given a lead, so it is open which of the ten becomes the program; the test holds
    // for whichever it is.
    void tenStartsAtOnceLeaveOneProgram()
    {
        QStringList addresses;
        for (int i = 0; i < 10; ++i)
            addresses.append(fileUrl(page(QStringLiteral("page%1.html").arg(i))));
        QList<QProcess *> starts;
        for (const QString &address : addresses)
            starts.append(&start({address}));
        // A process that is still starting counts as running, so the first look does not mistake
        // ten fresh starts for ended ones.
        const auto running = [&] {
            return std::count_if(starts.begin(), starts.end(), [](QProcess *p) { return p->state() != QProcess::NotRunning; });
        };
        QVERIFY(waitUntil([&] { return running() <= 1; }, 120000));
        // The wait above is also content with none left, so that the case of all ten ending is
        // caught here at once.
        QCOMPARE(running(), 1);
        for (QProcess *process : starts)
            if (process->state() == QProcess::NotRunning)
                QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                         qPrintable(outputOf(*process)));
        // Every address was visited in the one program: each is in its history.
        const auto visitedAll = [&] {
            // Read from the file on each try, because the remaining program is still running and
            // saves the visits as it goes.
            const QByteArray saved = readBytes(historyFilePath());
            return std::all_of(addresses.begin(), addresses.end(),
                               [&](const QString &a) { return saved.contains(a.toUtf8() + "\r\n"); });
        };
        QVERIFY2(waitUntil(visitedAll, 60000), readBytes(historyFilePath()).constData());
    }

    void aKilledProgramsSocketIsTakenOver()
    {
        QProcess *first = startFirst({});
        QVERIFY(first);
        first->kill();
        QVERIFY(waitForExit(*first));
        // Killed, the program had no chance to remove its socket. Without the leftover file the
        // start below would have nothing to take over.
        QVERIFY(QFileInfo::exists(OneProgram::socketPath(historyFilePath())));
        const QString a = fileUrl(page(QStringLiteral("a.html")));
        QStringList tabs;
        QCOMPARE(runProgramAndLook({a}, [&] { tabs = addressesInTabOrder(); }), 0);
        // Just the one tab: the address was opened by this start itself and not sent to a socket
        // that nobody listens on.
        QCOMPARE(tabs, QStringList{a});
    }

    void aProgramThatDoesNotAnswerIsReported()
    {
        QProcess *first = startFirst({});
        QVERIFY(first);
        // Waits until the first program has written its history, so that the copy taken next can
        // be compared with the file later on.
        QVERIFY(waitUntil([] { return !readBytes(historyFilePath()).isEmpty(); }, 30000));
        const QByteArray history = readBytes(historyFilePath());
        // A stopped process keeps its listening socket: the system still accepts the connection
        // and the bytes, but no answer comes. That tells this case from a killed program, whose
        // socket can be taken over.
        QCOMPARE(::kill(pid_t(first->processId()), SIGSTOP), 0);
        QString caption, text;
        const QString a = fileUrl(page(QStringLiteral("a.html")));
        // The function is called here with the error box up instead of a main window.
        const int code = runProgramAndLook({a}, [&] {
            QVERIFY(errorBox());
            caption = errorBox()->windowTitle();
            text = errorBox()->text();
        });
        QCOMPARE(code, 1);
        QCOMPARE(caption, QStringLiteral("Kelvro"));
        QCOMPARE(text, QStringLiteral("Kelvro is already running but does not answer.\n\n"
                                      "The address was handed over to it and opens as soon as it answers."));
        // The start that got no answer must leave no trace: no window, and the history as it was.
        QCOMPARE(frmMain, nullptr);
        QCOMPARE(readBytes(historyFilePath()), history);
        // As the box says: the program, going on, opens the address.
        QCOMPARE(::kill(pid_t(first->processId()), SIGCONT), 0);
        QVERIFY(waitUntil([&] { return readBytes(historyFilePath()).contains(a.toUtf8()); }, 30000));
    }

    void badMessagesAreDroppedAndTheProgramGoesOn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Whether the test leaves the connection open after its bytes, so that the program has to
        // be the one that ends it.
        QTest::addColumn<bool>("keptOpen");
        // A part of the warning that the program must print for this message.
        QTest::addColumn<QString>("line");
        const QByteArray valid = HandOver::message({QStringLiteral("https://a.invalid/")});
        // Announces one byte more than allowed but sends only 64 KiB, so the program has to refuse
        // by the length alone and not wait for the rest.
        QTest::newRow("oversized") << withLength(HandOver::MaxMessageBytes + 1, QByteArray(64 * 1024, 'x')) << false
                                   << "more than 1048576";
        // The length is right, 12 bytes of heading and 4 after it, so the encoding is the only
        // thing wrong.
        QTest::newRow("not UTF-8") << withLength(16, "kelvro-open\n\xff\xfe\xfd\n") << false << "not UTF-8";
        QTest::newRow("not ours") << withLength(4, "GET ") << false << "not a hand-over";
        // A complete, valid message with more behind it is dropped as a whole: the address in it
        // must not show among the tabs.
        QTest::newRow("more after it") << valid + "kelvro-open\n" << false << "more bytes followed it";
        QTest::newRow("broken off") << withLength(100, "kelvro-open\n") << false << "it broke off";
        // The same bytes as in the row above. Here the connection stays open, so the program sees
        // no end and has to give up by its own time limit.
        QTest::newRow("never finished") << withLength(100, "kelvro-open\n") << true << "did not arrive in time";
        QTest::newRow("a script address")
            << HandOver::message({QStringLiteral("javascript:void(document.title='the script ran')")}) << false
                                          << "javascript";
    }
    void badMessagesAreDroppedAndTheProgramGoesOn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, keptOpen);
        QFETCH(QString, line);
        QStringList tabs;
        const QString a = fileUrl(page(QStringLiteral("a.html"))), b = fileUrl(page(QStringLiteral("b.html")));
        QString boxes;
        const int code = runProgramAndLook({}, [&] {
            // Lives as long as this function, so a box that comes up at any step below is closed
            // and its caption kept.
            const BoxesAnswered answered;
            // Announced before the bytes are sent. Qt Test also fails a test whose announced
            // message never comes, so this checks that the warning is printed. The text is
            // escaped, as it is to be found literally.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(line)));
            QLocalSocket socket;
            socket.connectToServer(OneProgram::socketPath(historyFilePath()));
            QVERIFY(socket.waitForConnected(5000));
            socket.write(bytes);
            QVERIFY(socket.waitForBytesWritten(5000));
            if (keptOpen)
                QVERIFY(waitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 10000));
            else
                socket.disconnectFromServer();
            // The program takes good hand-overs after it, and nothing of the
            // bad one: the second good one is the barrier behind which
            // anything the bad one had opened would show.
            for (const QString &address : {a, b}) {
                QProcess &later = start({address});
                QVERIFY(waitForExit(later));
                QCOMPARE(later.exitCode(), 0);
            }
            // At least three and not exactly three, so that a tab opened by the bad message shows
            // in the comparison of the lists and not as a mere timeout.
            QVERIFY(waitUntil([] { return frmMain->TabControl->count() >= 3; }));
            tabs = addressesInTabOrder();
            boxes = answered.captions();
        });
        QCOMPARE(boxes, QString());
        QCOMPARE(code, 0);
        QCOMPARE(tabs, (QStringList{QString(), a, b}));
    }

    // The history lies beside the program, so a copy elsewhere has another history and with it
    // another socket. Nothing is handed over, although a program is running here.
    void aCopyInAnotherFolderRunsOnItsOwn()
    {
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(QStringLiteral("kelvro"));
        copyWholeProgram(copy);
        const QString a = fileUrl(page(QStringLiteral("a.html")));
        int tabs = -1;
        const int code = runProgramAndLook({}, [&] {
            QProcess &other = start({a}, copy);
            // kv.dll in the copy's own folder is its history file; the address in it shows that
            // the copy opened the page itself.
            QVERIFY(waitUntil([&] { return readBytes(elsewhere.filePath("kv.dll")).contains(a.toUtf8()); }, 60000));
            // A start that had handed its address over would have ended by now.
            QCOMPARE(other.state(), QProcess::Running);
            tabs = frmMain->TabControl->count();
        });
        QCOMPARE(code, 0);
        QCOMPARE(tabs, 1);
        QVERIFY(!readBytes(historyFilePath()).contains(a.toUtf8()));
    }

    // Beside an installed copy, a module that others may write is not code
    // to run: the start says so, and runs no other module either (not the
    // build's, which a copy of the program knows nothing of).
    void aModuleOthersMayChangeIsNotLoaded()
    {
        // Laid out like an installation, the program in bin and its module in lib/kelvro. Only the
        // program is copied, so the file written below is the one module there.
        QTemporaryDir installed;
        QVERIFY(QDir().mkpath(installed.filePath(QStringLiteral("bin"))));
        QVERIFY(QDir().mkpath(installed.filePath(QStringLiteral("lib/kelvro"))));
        const QString copy = installed.filePath(QStringLiteral("bin/kelvro"));
        QVERIFY(copyProgram(copy));
        const QString module = installed.filePath(QStringLiteral("lib/kelvro/kelvro-windows.so"));
        // The content could not be loaded in any case. The test therefore waits for the message
        // about who may change the file, which shows that this is looked at before loading.
        writeBytes(module, "not a module");
        // One hex digit each for owner, user, group and others; 6 is read (4) plus write (2), so
        // others may write.
        QVERIFY(QFile::setPermissions(module, QFileDevice::Permissions(0x6666)));
        QProcess &other = start({}, copy);
        QByteArray said;
        const bool refused = waitUntil([&] {
            // Collected over the tries, as the line may arrive in pieces. The path keeps its
            // "bin/.." because the program joins it to its own folder without tidying it.
            said += other.readAllStandardError();
            return said.contains("not loading " + QFile::encodeName(installed.path()) + "/bin/../lib/kelvro/kelvro-windows.so: others may change it");
        }, 30000);
        QVERIFY2(refused, said.constData());
        QVERIFY(waitForExit(other));
        QCOMPARE(other.exitCode(), 1);
        said += other.readAllStandardError();
        QVERIFY2(said.contains("cannot load its windows"), said.constData());
    }

    // The program and its module pass a struct between them: a module of
    // another build is not run, whatever it exports.
    void aModuleOfAnotherBuildIsNotRun()
    {
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(QStringLiteral("kelvro"));
        QVERIFY(copyProgram(copy));
        // Placed beside the program under the name it looks for, so the module is found and only
        // its build can be the reason to refuse it.
        QVERIFY(QFile::copy(QStringLiteral(KELVRO_OTHER_MODULE), elsewhere.filePath(QStringLiteral("kelvro-windows.so"))));
        QProcess &other = start({}, copy);
        QVERIFY(waitForExit(other));
        QCOMPARE(other.exitCode(), 1);
        const QByteArray said = other.readAllStandardError();
        QVERIFY2(said.contains("kelvro-windows.so: built for another Kelvro (0.0/0, not "), said.constData());
    }

    void theSocketIsTheUsersAlone()
    {
        const QString socket = OneProgram::socketPath(historyFilePath());
        const QString folder = QFileInfo(socket).path();
        QCOMPARE(folder, qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/kelvro"));
        QFileDevice::Permissions socketPermissions, folderPermissions;
        // Taken while the program runs, as the socket need not be there once it has ended.
        QCOMPARE(runProgramAndLook({}, [&] {
                     socketPermissions = QFileInfo(socket).permissions();
                     folderPermissions = QFileInfo(folder).permissions();
                 }),
                 0);
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Write permission is what connecting to the socket takes on Linux. The check also guards
        // the next two: permissions never filled in would be empty and pass them.
        QVERIFY(socketPermissions & QFileDevice::WriteOwner);
        QCOMPARE(socketPermissions & others, QFileDevice::Permissions());
        QCOMPARE(folderPermissions & others, QFileDevice::Permissions());

        // A folder that others may enter stops the start.
        QVERIFY(QFile::setPermissions(folder, folderPermissions | QFileDevice::ReadOther | QFileDevice::ExeOther));
        QString text;
        const int code = runProgramAndLook({}, [&] { text = errorBox() ? errorBox()->text() : QString(); });
        // Put back before the checks, since a failing one returns at once and would leave the
        // folder open for the tests that follow.
        QVERIFY(QFile::setPermissions(folder, folderPermissions));
        QCOMPARE(code, 1);
        QVERIFY2(text.contains(folder), qPrintable(text));
    }

    // When the session folder can be entered by others, the socket goes into a run folder under
    // the program's local data instead. Only the path is worked out here; no program is started.
    void aSessionFolderOpenToOthersIsPassedOver()
    {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        QTemporaryDir open;
        QVERIFY(QFile::setPermissions(open.path(), QFile::permissions(open.path()) | QFileDevice::ReadOther
                                                       | QFileDevice::ExeOther));
        qputenv("XDG_RUNTIME_DIR", open.path().toUtf8());
        const QString socket = OneProgram::socketPath(historyFilePath());
        // Restored right after the one call that needs the change, before the check can return, so
        // that later tests get the real session folder.
        qputenv("XDG_RUNTIME_DIR", runtime);
        QCOMPARE(QFileInfo(socket).path(),
                 QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/run"));
    }
};

KELVRO_GUI_TEST_MAIN(TestOneProgram)
#include "test_one_program.moc"
