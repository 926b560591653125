// Start-up and shutdown of the whole program, run in this process: the
// history file and the personal favorite it reads, the window it shows, and
// the exit code when starting fails.
#include "GuiTestMain.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "ProgramRun.h"
#include "handover/OneProgram.h"
#include "history/HistoryPath.h"
#include "platform/Registry.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>

// Runs the whole program inside the test process through runProgramAndLook, whose callback looks
// at the running program and copies what it finds into locals; the exit code and the copies are
// compared after the call has returned. The history file and the store are the state that could
// leak from one row to the next, so init and cleanup clear them around each. Rows that might never
// end are handed to a second copy of this test program, which an environment variable tells to run
// the row itself.
class TestStartup : public QObject {
    Q_OBJECT

    QTemporaryDir m_pages;

    // Set in the child that runs one row for this process.
    static constexpr const char *InChild = "KELVRO_TEST_ROW_IN_CHILD";

    // Runs the current row in a child process, which must pass within
    // `timeoutMs`; one that has not is ended. Outside the sanitizers, whose
    // shadow memory needs more, the child may take 4 GB of address space,
    // so a start that eats memory fails before the machine runs short.
    [[nodiscard]] static bool rowPassesInAChildWithin(int timeoutMs)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child inherits the rest of the environment. Without this variable it would reach the
        // same row, start a child of its own, and so on.
        environment.insert(QString::fromLatin1(InChild), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
#if !defined(__SANITIZE_ADDRESS__)
        // The modifier runs in the child between fork and exec, so the limit binds the child
        // alone; for the same reason it must keep to plain system calls. 4ULL << 30 is
        // 4,294,967,296 bytes, set as both soft and hard limit.
        child.setChildProcessModifier([] {
            const rlimit limit{4ULL << 30, 4ULL << 30};
            ::setrlimit(RLIMIT_AS, &limit);
        });
#endif
        // Qt Test takes "function:tag" to run a single row. It is passed as one argument, so the
        // blanks in a tag such as "history file is a named pipe" need no quoting.
        const QString row = QStringLiteral("%1:%2").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                                        QString::fromLatin1(QTest::currentDataTag()));
        child.start(QCoreApplication::applicationFilePath(), {row});
        const bool ended = child.waitForFinished(timeoutMs);
        // The second wait lets the killed child be collected before the QProcess is destroyed, and
        // its output be read below.
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        // The exit code means nothing after a crash, hence the check for a normal exit; Qt Test's
        // own code is 0 when no test failed.
        const bool passed = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        if (!passed)
            qWarning("%s the child running the row:\n%s", ended ? "failed in" : "timed out waiting for",
                     child.readAll().constData());
        return passed;
    }

private slots:
    void init()
    {
        QFile::remove(historyFilePath());
        QFile::remove(Registry::storePath());
    }
    void cleanup()
    {
        // A row may have left a folder, a file, a pipe or a link here. QFile::remove cannot delete
        // a folder that has contents, so that case goes first; for the link to a device, the link
        // is removed and not its target.
        QDir(historyFilePath()).removeRecursively();
        QFile::remove(historyFilePath());
        // A named pipe in the lock's place (a child's row) goes too.
        if (!QFileInfo(OneProgram::socketPath(historyFilePath()) + ".lock").isFile())
            QFile::remove(OneProgram::socketPath(historyFilePath()) + ".lock");
    }

    void firstStartShowsOneMaximisedBlankPage()
    {
        // The starting values differ from the expected ones, so a callback that never ran cannot
        // pass for a good start.
        int tabs = -1, tabIndex = -1;
        bool maximised = false, active = false;
        QString location = QStringLiteral("unset");
        const int code = runProgramAndLook({}, [&] {
            tabs = frmMain->TabControl->count();
            tabIndex = frmMain->TabControl->TabIndex();
            maximised = Pages[0]->frameWindow()->isMaximized();
            active = frmMain->mdiArea->activeSubWindow() == Pages[0]->frameWindow();
            location = Pages[0]->edAddr->text();
        });
        QCOMPARE(code, 0);
        QCOMPARE(Application::instance()->Title(), QStringLiteral("Kelvro"));
        QCOMPARE(tabs, 1);
        QCOMPARE(tabIndex, 0);
        QVERIFY(maximised);
        QVERIFY(active);
        QCOMPARE(location, QString());
        // The blank first page is a visit like any other.
        QCOMPARE(readBytes(historyFilePath()), QByteArray("\r\n"));
        // The program's key exists from its first start on.
        Registry registry;
        QVERIFY(registry.OpenKey(QStringLiteral("Software\\Kelvro"), false));
    }

    // The relative path is expected as the full address of a.html, the javascript address is left
    // out, and the order is kept. When nothing may open, one tab with an empty address remains.
    void theFirstStartOpensItsAddresses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("tabs");
        const QString b = fileUrl(writePage(m_pages, QStringLiteral("b.html")));
        const QString a = fileUrl(writePage(m_pages, QStringLiteral("a.html")));
        QTest::newRow("a relative path and an address")
            << QStringList{"a.html", "javascript:alert(1)", b} << QStringList{a, b};
        QTest::newRow("nothing that may open") << QStringList{"javascript:alert(1)"} << QStringList{QString()};
    }
    void theFirstStartOpensItsAddresses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, tabs);
        const QString startFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_pages.path()));
        // Qt Test also fails the row if this warning does not come, so the refusal must be
        // reported as well as made.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("javascript.*opens nothing")));
        QStringList opened;
        bool frontMaximised = false;
        int tabIndex = -1;
        const int code = runProgramAndLook(arguments, [&] {
            for (int tab = 0; tab < frmMain->TabControl->count(); ++tab)
                opened.append(PageOfTab(tab)->edAddr->text());
            frontMaximised = CurrentPage()->frameWindow()->isMaximized();
            tabIndex = frmMain->TabControl->TabIndex();
        });
        // Restored before the first comparison: a failing QCOMPARE returns at once and would leave
        // later tests in the pages folder.
        QVERIFY(QDir::setCurrent(startFolder));
        QCOMPARE(code, 0);
        QCOMPARE(opened, tabs);
        QVERIFY(frontMaximised);
        // The last address opened is in front: index 1 for two tabs, 0 for the lone blank one.
        QCOMPARE(tabIndex, tabs.size() - 1);
    }

    void readsTheHistoryFileAndTheFavorite()
    {
        // Mixes the line ends CRLF and LF, a blank line, a last line with no end, and a byte that
        // is not valid UTF-8, which must come through unchanged.
        writeBytes(historyFilePath(), "b.example\r\n\r\na.example\n\xff raw");
        {
            Registry registry;
            QVERIFY(registry.OpenKey(QStringLiteral("Software\\Kelvro"), true));
            registry.WriteString(QStringLiteral("myFavorite"), "http://fav.example/");
        }
        QList<QByteArray> loaded;
        QByteArray favorite;
        QCOMPARE(runProgramAndLook({}, [&] {
                     loaded = History;
                     favorite = MyFavorite;
                 }),
                 0);
        // The first page records the empty address (once or twice, as its
        // blank load completes), which reorders but keeps every entry.
        std::sort(loaded.begin(), loaded.end());
        // QByteArray compares bytes as unsigned, so \xff sorts last. The blank line and the first
        // page's empty address share the one "" entry.
        QCOMPARE(loaded, (QList<QByteArray>{"", "a.example", "b.example", "\xff raw"}));
        QCOMPARE(favorite, QByteArray("http://fav.example/"));
    }

    void failingStartShowsTheErrorAndEndsWithCodeOne_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QStringList>("inMessage");
        QTest::newRow("history file is a folder") << "folder" << QStringList{historyFilePath(), "folder"};
        QTest::newRow("history file is a named pipe") << "pipe" << QStringList{historyFilePath(), "named pipe"};
        QTest::newRow("history file links to a device") << "device" << QStringList{historyFilePath(), "device"};
        QTest::newRow("favorite is not a string") << "" << QStringList{"'myFavorite'", Registry::storePath()};
        QTest::newRow("the one-program lock is a named pipe")
            << "lock" << QStringList{OneProgram::socketPath(historyFilePath()) + ".lock", "named pipe"};
    }
    void failingStartShowsTheErrorAndEndsWithCodeOne()
    {
        QFETCH(QString, history);
        QFETCH(QStringList, inMessage);
        // A pipe may hold the start for ever and a device feed it without
        // end, so this process only watches a child run the row.
        const bool mayHang = history == "pipe" || history == "device" || history == "lock";
        // In the parent the row passes exactly when the child's does, and nothing below runs; the
        // child finds the variable set and goes on.
        if (mayHang && !qEnvironmentVariableIsSet(InChild)) {
            QVERIFY(rowPassesInAChildWithin(10000));
            return;
        }
        if (history == "folder") {
            QVERIFY(QDir().mkpath(historyFilePath()));
        } else if (history == "pipe") {
            // Opening a pipe for reading normally blocks until someone opens it for writing, which
            // nobody does here.
            QCOMPARE(::mkfifo(QFile::encodeName(historyFilePath()).constData(), 0600), 0);
        } else if (history == "device") {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), historyFilePath()));
        } else if (history == "lock") {
            const QString lock = OneProgram::socketPath(historyFilePath()) + ".lock";
            QVERIFY(QDir().mkpath(QFileInfo(lock).path()));
            // mkpath leaves the rights to the umask, often open to others. The folder is narrowed
            // to its owner so that the pipe, not the folder's rights, is what stops the start.
            QVERIFY(QFile::setPermissions(QFileInfo(lock).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
        } else {
            QDir().mkpath(QFileInfo(Registry::storePath()).path());
            // In the INI form of QSettings this value loads as a byte array, not as a string,
            // under Software/Kelvro/myFavorite.
            writeBytes(Registry::storePath(), "[Software]\nKelvro\\myFavorite=@ByteArray(\\x1)\n");
        }
        QString caption, text;
        QImage icon;
        const int code = runProgramAndLook({}, [&] {
            // Inside the lambda a failing QVERIFY leaves only the lambda; it still marks the row
            // as failed and keeps the lines below from using a null box.
            QVERIFY(errorBox());
            caption = errorBox()->windowTitle();
            text = errorBox()->text();
            icon = errorBox()->windowIcon().pixmap(32).toImage();
        });
        QCOMPARE(code, 1);
        QCOMPARE(caption, QStringLiteral("Kelvro"));
        // Two null images compare equal, so without this check a missing icon would pass the next
        // line.
        QVERIFY(!icon.isNull());
        QCOMPARE(icon, QIcon(QStringLiteral(":/kelvro")).pixmap(32).toImage());
        for (const QString &part : inMessage)
            QVERIFY2(text.contains(part), qPrintable(text));
        QCOMPARE(frmMain, nullptr);
    }

    void theFavoriteSetInOneRunIsReadAtTheNext()
    {
        bool specified = false;
        QCOMPARE(runProgramAndLook({}, [&specified] {
                     const ModalAnswer<QInputDialog> answer([](QInputDialog &box) {
                         box.setTextValue(QStringLiteral("http://next.example/"));
                         box.accept();
                     });
                     // The answer has to exist before the trigger, as the dialog opens from it;
                     // given() is asked afterwards to prove that the dialog did appear.
                     Pages[0]->mnuSpecify->trigger();
                     specified = answer.given();
                 }),
                 0);
        QVERIFY(specified);
        // MyFavorite is a global that outlives the first run in this process. Overwriting it makes
        // sure that the value seen in the second run was read from the store.
        MyFavorite = "left over from the first run";
        QByteArray favorite;
        QString hint;
        QCOMPARE(runProgramAndLook({}, [&] {
                     favorite = MyFavorite;
                     hint = Pages[0]->cmdFavorite->toolTip();
                 }),
                 0);
        QCOMPARE(favorite, QByteArray("http://next.example/"));
        QCOMPARE(hint, QStringLiteral("http://next.example/"));
    }
};

KELVRO_GUI_TEST_MAIN(TestStartup)
#include "test_startup.moc"
