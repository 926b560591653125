// Where the one-program socket lives when the session's folders are deep:
// a socket path Qt refuses would stop every start, so the socket moves to
// a short folder of the user's own, checked as the others are, and later
// starts (copies of the real program) still find the running one.
#include "GuiTestMain.h"
#include "MainWindowFixture.h"
#include "ProgramCopy.h"
#include "ProgramRun.h"
#include "handover/OneProgram.h"
#include "history/HistoryPath.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// The longest socket path Qt listens on.
const qsizetype MaxSocketPathBytes = 106;
const qsizetype SocketPathInRuntimeFolderBytes = qsizetype(sizeof "/kelvro/") - 1 + 20;

// Sets environment variables for as long as it lives; an empty value
// unsets the variable.
class Environment {
public:
    void set(const char *name, const QString &value)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~Environment()
    {
        for (auto saved = m_saved.cbegin(); saved != m_saved.cend(); ++saved)
            if (saved.value())
                qputenv(saved.key(), *saved.value());
            else
                qunsetenv(saved.key());
    }

private:
    QMap<const char *, std::optional<QByteArray>> m_saved;
};

// A folder of the user's alone whose path is `length` characters long,
// under `base`.
QString privateFolderOfLength(const QString &base, qsizetype length)
{
    const QString path = base + u'/' + QString(length - base.size() - 1, u'd');
    if (!QDir().mkpath(path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qFatal("cannot make the folder %s", qPrintable(path));
    return path;
}

QString shortFolderIn(const QString &base)
{
    return base + QStringLiteral("/kelvro-%1").arg(geteuid());
}

} // namespace

class TestSocketFolder : public QObject {
    Q_OBJECT
    QTemporaryDir m_deep;
    QTemporaryDir m_temporary;
    QTemporaryDir m_pages;
    QString m_program;

private slots:
    void initTestCase()
    {
        QVERIFY(m_deep.isValid() && m_temporary.isValid() && m_pages.isValid());
        m_program = QCoreApplication::applicationDirPath() + QStringLiteral("/kelvro");
        QVERIFY(copyProgramWithItsModule(m_program));
    }

    void startsAndHandsOverWhateverTheFolders_data()
    {
        QTest::addColumn<int>("runtimeLength"); // 0: the session has none
        QTest::addColumn<int>("homeLength");    // 0: the test's own
        QTest::addColumn<int>("temporaryLength");
        QTest::addColumn<QString>("folder"); // runtime, temporary or tmp
        const int fits = int(MaxSocketPathBytes - SocketPathInRuntimeFolderBytes);
        const int shortTemporary = int(m_temporary.path().size());
        QTest::newRow("runtime folder, socket of 106 bytes") << fits << 0 << shortTemporary << "runtime";
        QTest::newRow("runtime folder, socket of 107 bytes") << fits + 1 << 0 << shortTemporary << "temporary";
        QTest::newRow("runtime folder of 150") << 150 << 0 << shortTemporary << "temporary";
        QTest::newRow("no runtime folder, home of 150") << 0 << 150 << shortTemporary << "temporary";
        QTest::newRow("runtime and temporary folders of 150") << 150 << 0 << 150 << "tmp";
    }
    void startsAndHandsOverWhateverTheFolders()
    {
        QFETCH(int, runtimeLength);
        QFETCH(int, homeLength);
        QFETCH(int, temporaryLength);
        QFETCH(QString, folder);
        Environment environment;
        const QString runtime = runtimeLength ? privateFolderOfLength(m_deep.path(), runtimeLength) : QString();
        environment.set("XDG_RUNTIME_DIR", runtime);
        if (homeLength) {
            environment.set("HOME", privateFolderOfLength(m_deep.path(), homeLength));
            environment.set("XDG_DATA_HOME", QString());
        }
        const QString temporary = temporaryLength == m_temporary.path().size()
                                      ? m_temporary.path()
                                      : privateFolderOfLength(m_temporary.path(), temporaryLength);
        environment.set("TMPDIR", temporary);

        const QString socket = OneProgram::socketPath(historyFilePath());
        const QMap<QString, QString> folders{{"runtime", runtime + QStringLiteral("/kelvro")},
                                             {"temporary", shortFolderIn(temporary)},
                                             {"tmp", shortFolderIn(QStringLiteral("/tmp"))}};
        QCOMPARE(QFileInfo(socket).path(), folders.value(folder));
        QVERIFY(QFile::encodeName(socket).size() <= MaxSocketPathBytes);

        const QString a = fileUrl(writePage(m_pages, QStringLiteral("a.html")));
        const QString b = fileUrl(writePage(m_pages, QStringLiteral("b.html")));
        QStringList tabs;
        QFileDevice::Permissions permissions;
        const int code = runProgramAndLook({a}, [&] {
            QProcess later;
            later.start(m_program, {b});
            // The running program is this process: it answers from the loop.
            QVERIFY(waitUntil([&] { return later.state() == QProcess::NotRunning; }, 30000));
            QVERIFY2(later.exitCode() == 0, later.readAllStandardError().constData());
            QVERIFY(waitUntil([] { return frmMain->TabControl->count() == 2; }));
            for (int tab = 0; tab < 2; ++tab)
                tabs.append(PageOfTab(tab)->edAddr->text());
            permissions = QFileInfo(QFileInfo(socket).path()).permissions();
        });
        QCOMPARE(code, 0);
        QCOMPARE(tabs, (QStringList{a, b}));
        QCOMPARE(permissions, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                  | QFile::WriteUser | QFile::ExeUser);
    }

    // The short folder is checked as the others are: one that others may
    // enter stops the start, and the error names it.
    void aShortFolderOpenToOthersStopsTheStart()
    {
        Environment environment;
        environment.set("XDG_RUNTIME_DIR", privateFolderOfLength(m_deep.path(), 150));
        environment.set("TMPDIR", m_temporary.path());
        const QString folder = shortFolderIn(m_temporary.path());
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  | QFile::ReadOther | QFile::ExeOther));
        QString text;
        const int code = runProgramAndLook({}, [&] { text = errorBox() ? errorBox()->text() : QString(); });
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(code, 1);
        QVERIFY2(text.contains(folder), qPrintable(text));
    }
};

KELVRO_GUI_TEST_MAIN(TestSocketFolder)
#include "test_socket_folder.moc"
