// "kelvro --help" and "kelvro --version": their text on standard output and
// exit code 0, from a copy of the program with no windows module beside it,
// which any other start would need.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class ProgramInfoTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    QString m_program;

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_program = m_folder.filePath(QStringLiteral("kelvro"));
        QVERIFY(QFile::copy(QStringLiteral(KELVRO_PROGRAM), m_program));
    }

    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("--version") << QStringList{"--version"} << QByteArray("Kelvro " KELVRO_VERSION "\nQt WebEngine ");
        QTest::newRow("--help") << QStringList{"--help"} << QByteArray("Usage: kelvro [ADDRESS | FILE]...\n");
        QTest::newRow("--help after an address") << QStringList{"kelvro.example", "--help"}
                                                 << QByteArray("Usage: kelvro [ADDRESS | FILE]...\n");
    }
    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expected);
        QProcess program;
        program.start(m_program, arguments);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(program.readAllStandardOutput().startsWith(expected), qPrintable(program.readAllStandardError()));
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }

    // The copy cannot run the program itself: that start needs the module.
    void withoutTheModuleAnotherStartFails()
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_folder.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
        program.setProcessEnvironment(environment);
        program.start(m_program, {QStringLiteral("kelvro.example")});
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 1);
        QVERIFY(program.readAllStandardError().contains("cannot load its windows"));
    }
};

QTEST_GUILESS_MAIN(ProgramInfoTest)
#include "test_program_info.moc"
