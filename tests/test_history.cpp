// The history: recording, matching, and its file across restarts and
// interrupted saves.
#include "TestSupport.h"
#include "app/History.h"
#include "app/HistorySaver.h"
#include "platform/LineFile.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <csignal>

using Lines = QList<QByteArray>;

namespace {

// Two versions of a history large enough that writing one takes a while.
Lines bigHistory(char letter)
{
    Lines history;
    for (int i = 0; i < 200000; ++i)
        history.append(QByteArray(60, letter) + QByteArray::number(i));
    return history;
}

// Run as a child: saves the two versions in turn until it is killed.
int saveForever(const QString &path)
{
    const Lines versions[] = {bigHistory('a'), bigHistory('b')};
    for (int round = 0;; ++round)
        saveHistoryFile(path, versions[round % 2]);
}

} // namespace

class TestHistory : public QObject {
    Q_OBJECT
    TestHome m_home;

private slots:
    void recordsNewestFirst_data()
    {
        QTest::addColumn<Lines>("before");
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<Lines>("after");
        // The worked example, each row from the row before it.
        QTest::newRow("into empty") << Lines{} << QByteArray("a") << Lines{"a"};
        QTest::newRow("second") << Lines{"a"} << QByteArray("b") << Lines{"b", "a"};
        QTest::newRow("third reverses the rest") << Lines{"b", "a"} << QByteArray("c") << Lines{"c", "a", "b"};
        QTest::newRow("other case replaces") << Lines{"c", "a", "b"} << QByteArray("A") << Lines{"A", "b", "c"};
        QTest::newRow("fourth") << Lines{"A", "b", "c"} << QByteArray("d") << Lines{"d", "c", "b", "A"};
        QTest::newRow("the same again") << Lines{"d", "c", "b", "A"} << QByteArray("d") << Lines{"d", "A", "b", "c"};
        QTest::newRow("onto a, b, c") << Lines{"a", "b", "c"} << QByteArray("d") << Lines{"d", "c", "b", "a"};
        QTest::newRow("first again") << Lines{"a", "b", "c"} << QByteArray("a") << Lines{"a", "c", "b"};
        QTest::newRow("letter case")
            << Lines{"example.com", "other"} << QByteArray("Example.com") << Lines{"Example.com", "other"};
        QTest::newRow("empty address") << Lines{"x", "", "y"} << QByteArray() << Lines{"", "y", "x"};
        QTest::newRow("non-ASCII letters")
            << Lines{"http://\xc3\xa4.example/", "b"} << QByteArray("http://\xc3\x84.EXAMPLE/")
            << Lines{"http://\xc3\x84.EXAMPLE/", "b"};
        QTest::newRow("bytes that are not UTF-8")
            << Lines{"\xff" "A", "\xff" "a"} << QByteArray("\xff" "a") << Lines{"\xff" "a"};
        QTest::newRow("loaded duplicates all go")
            << Lines{"x", "X", "y", "x"} << QByteArray("x") << Lines{"x", "y"};
    }
    void recordsNewestFirst()
    {
        QFETCH(Lines, before);
        QFETCH(QByteArray, address);
        QFETCH(Lines, after);
        recordAddress(before, address);
        QCOMPARE(before, after);
    }

    void aLargeHistoryStaysWhole()
    {
        Lines history;
        for (int i = 0; i < 10000; ++i)
            history.append("http://site" + QByteArray::number(i) + ".example/");
        recordAddress(history, "new");
        QCOMPARE(history.size(), 10001);
        QCOMPARE(history.first(), QByteArray("new"));
        QCOMPARE(history.at(1), QByteArray("http://site9999.example/"));
    }

    void matchesAnywhereExactly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Lines>("matching");
        const Lines history{"example.com", "", "other.org/ample", "EXAMPLE.net"};
        QTest::newRow("empty text: everything") << QByteArray() << history;
        QTest::newRow("inside") << QByteArray("ample") << Lines{"example.com", "other.org/ample"};
        QTest::newRow("case counts") << QByteArray("Exa") << Lines{};
        QTest::newRow("at the start") << QByteArray("EXA") << Lines{"EXAMPLE.net"};
        QTest::newRow("nothing") << QByteArray("zzz") << Lines{};
    }
    void matchesAnywhereExactly()
    {
        QFETCH(QByteArray, text);
        QFETCH(Lines, matching);
        const Lines history{"example.com", "", "other.org/ample", "EXAMPLE.net"};
        QCOMPARE(entriesContaining(history, text), matching);
    }

    void survivesARestartByteForByte()
    {
        const QString path = m_home.path() + QStringLiteral("/kv.dll");
        Lines history{"old\xe9 latin-1", "", "http://x.example/"};
        recordAddress(history, "http://\xc3\xa4.example/");
        QVERIFY(saveHistoryFile(path, history));
        QCOMPARE(loadHistoryFile(path), history);
        QCOMPARE(readBytes(path), QByteArray("http://\xc3\xa4.example/\r\nhttp://x.example/\r\n\r\nold\xe9 latin-1\r\n"));
    }

    void aReadOnlyFileStaysAsItIs()
    {
        const QString path = m_home.path() + QStringLiteral("/read-only.dll");
        writeBytes(path, "kept\r\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QVERIFY(!saveHistoryFile(path, {"new"}));
        QCOMPARE(readBytes(path), QByteArray("kept\r\n"));
    }

    void theSaverEndsWithTheLatestHistory()
    {
        const QString path = m_home.path() + QStringLiteral("/latest.dll");
        HistorySaver saver;
        Lines history;
        for (int i = 0; i < 50; ++i) {
            recordAddress(history, QByteArray::number(i));
            saver.save(path, history);
        }
        saver.flush();
        QCOMPARE(readBytes(path), joinLines(history));
        QCOMPARE(history.first(), QByteArray("49"));
    }

    void theSaverFinishesItsWorkBeforeItGoes()
    {
        const QString path = m_home.path() + QStringLiteral("/at-exit.dll");
        const Lines history = bigHistory('c');
        {
            HistorySaver saver;
            saver.save(path, history);
        }
        QCOMPARE(readBytes(path), joinLines(history));
    }

    void aKilledSaveNeverLeavesAPartialFile()
    {
        const QString path = m_home.path() + QStringLiteral("/interrupted.dll");
        const QByteArray versions[] = {joinLines(bigHistory('a')), joinLines(bigHistory('b'))};
        writeBytes(path, versions[0]);
        for (int kill = 0; kill < 6; ++kill) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-forever"), path});
            QVERIFY(child.waitForStarted());
            QTest::qWait(150 + 97 * kill);
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());
            const QByteArray onDisk = readBytes(path);
            QVERIFY2(onDisk == versions[0] || onDisk == versions[1],
                     qPrintable(QStringLiteral("%1 bytes after kill %2").arg(onDisk.size()).arg(kill)));
        }
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--save-forever") == 0)
        return saveForever(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestHistory test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_history.moc"
