// The history: recording, matching, and its file across restarts and
// interrupted saves.
#include "TestSupport.h"
#include "history/HistoryPath.h"
#include "history/HistoryList.h"
#include "history/LineFileSaver.h"
#include "platform/AnsiText.h"
#include "platform/LineFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <csignal>

using Lines = QList<QByteArray>;

namespace {

// Two versions of a history large enough that writing one takes a while.
Lines bigHistory(char letter)
{
    // The number makes the entries differ, so none replaces another. With line ends a version
    // comes to about 13.5 million bytes, and both have the same size, so it takes their content to
    // tell them apart.
    Lines history;
    for (int i = 0; i < 200000; ++i)
        history.append(QByteArray(60, letter) + QByteArray::number(i));
    return history;
}

// Run as a child: saves the two versions in turn until it is killed.
int saveForever(const QString &path)
{
    // Both versions are built before the loop, so that from then on the child spends its time
    // saving and a kill is likely to fall into a save.
    const HistoryList versions[] = {bigHistory('a'), bigHistory('b')};
    for (int round = 0;; ++round)
        saveHistoryFile(path, versions[round % 2]);
}

// Starts a child that saves `path` over and over and kills it after `ms`.
[[nodiscard]] bool killSaverAfter(const QString &path, int ms)
{
    QProcess child;
    // The test program starts itself; main() sees the option and goes to saveForever() without
    // running any test.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-forever"), path});
    if (!child.waitForStarted())
        return false;
    QTest::qWait(ms);
    ::kill(pid_t(child.processId()), SIGKILL);
    // SIGKILL leaves the child no chance to tidy up. Waiting for its end makes sure that nobody
    // writes the file any more when the caller reads it.
    return child.waitForFinished();
}

// The history's rules as plainly as they can be put: keep every entry whose
// lower-cased form differs from the address's, add the address, reverse.
void referenceRecord(Lines &history, const QByteArray &address)
{
    // Recording d onto a, b, c gives a, b, c, d and then d, c, b, a. The reversal takes in the
    // kept entries as well, so their order turns around with every record.
    Lines kept;
    for (const QByteArray &entry : history)
        if (ansiLower(entry) != ansiLower(address))
            kept.append(entry);
    kept.append(address);
    std::reverse(kept.begin(), kept.end());
    history = kept;
}

// Matches keep the history's order and are compared byte by byte, with letter case. An empty text
// is contained in every entry, so it returns the whole history.
Lines referenceContaining(const Lines &history, const QByteArray &text)
{
    Lines matching;
    for (const QByteArray &entry : history)
        if (entry.contains(text))
            matching.append(entry);
    return matching;
}

// Random addresses from a few pieces that differ in letter case, are
// multi-byte UTF-8 or are no UTF-8 at all, so that addresses often equal
// each other after lower-casing and searches often match.
class RandomAddresses {
public:
    // The same seed gives the same run of values as long as the calls come in the same order, so a
    // failure can be repeated from the seed in its message.
    explicit RandomAddresses(quint32 seed) : m_random(seed) {}

    // Returns 0 to n - 1, so n has to be at least 1; callers with a size that may be 0 check for
    // it or add 1.
    int below(int n) { return int(m_random.bounded(n)); }

    QByteArray address()
    {
        static const char *const pieces[] = {
            "a", "A", "b", "B", "x", "/", ".", "http://",
            "\xc3\xa4", "\xc3\x84",     // a with diaeresis, small and capital
            "\xce\xa3", "\xcf\x83", "\xcf\x82", // capital, small and final sigma
            "\xe2\x82\xac",             // the euro sign, which has no case
            "\xff", "\xc3", "\x80",       // no UTF-8: a stray byte, a cut sequence
        };
        // Mostly short; some long enough for several blocks of a search,
        // a few longer than the shared blocks of recorded addresses.
        const int length = below(10) == 0 ? (below(8) == 0 ? 3000 + below(3000) : 16 + below(60)) : below(8);
        QByteArray address;
        while (address.size() < length)
            address += pieces[below(int(std::size(pieces)))];
        return address;
    }

    // A piece of an entry (or anything) with some letters in another case.
    QByteArray variantOf(QByteArrayView entry)
    {
        // Flipping 0x20 turns 'a' (0x61) into 'A' (0x41) and back. Just ASCII letters are touched,
        // so the bytes of longer UTF-8 sequences stay as they were and the variant equals the
        // entry after lower-casing.
        QByteArray variant = entry.toByteArray();
        for (char &c : variant)
            if (below(3) == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                c ^= 0x20;
        return variant;
    }

    QByteArray searchText(const Lines &history)
    {
        // A quarter of the texts have nothing to do with the history. They are cut to at most 4
        // bytes, which can split a sequence. The check for an empty history also keeps below(0)
        // from being called next.
        if (history.isEmpty() || below(4) == 0)
            return address().left(below(5));
        const QByteArray &entry = history.at(below(int(history.size())));
        // The + 1 allows a start at the very end, which gives an empty text, and keeps the bound
        // above 0 for an empty entry. For 5 bytes and a start at 2, the length is 0 to 3.
        const int from = below(int(entry.size()) + 1);
        const QByteArray text = entry.mid(from, below(int(entry.size() - from) + 1)).left(40);
        // A search minds letter case, so the altered texts bring near misses among the sure hits.
        return below(4) == 0 ? variantOf(text) : text;
    }

private:
    QRandomGenerator m_random;
};

QStringList filesIn(const QString &folder)
{
    // Hidden files are listed too, so that a temporary with a leading dot would be noticed;
    // sorting by name lets the result be compared with a fixed list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The tests share the folder of m_home and keep apart by giving their files different names. A new
// test needs a name of its own, or it starts from what another one left.
class TestHistory : public QObject {
    Q_OBJECT
    TestHome m_home;

private slots:
    void recordsNewestFirst_data()
    {
        QTest::addColumn<Lines>("before");
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<Lines>("after");
        // One record onto a short history per row: the address first, the
        // kept entries reversed, every older entry equal to it after
        // lower-casing gone. The first six rows follow from each other.
        QTest::newRow("into empty") << Lines{} << QByteArray("a") << Lines{"a"};
        QTest::newRow("second") << Lines{"a"} << QByteArray("b") << Lines{"b", "a"};
        QTest::newRow("third reverses the rest") << Lines{"b", "a"} << QByteArray("c") << Lines{"c", "a", "b"};
        // From c, a, b the a goes, leaving c, b; A is added at the end and the reversal gives A,
        // b, c. The new spelling is the one that stays.
        QTest::newRow("other case replaces") << Lines{"c", "a", "b"} << QByteArray("A") << Lines{"A", "b", "c"};
        QTest::newRow("fourth") << Lines{"A", "b", "c"} << QByteArray("d") << Lines{"d", "c", "b", "A"};
        // Recording the newest address again is not without effect: c, b, A, d is reversed to d,
        // A, b, c, so the older entries change places.
        QTest::newRow("the same again") << Lines{"d", "c", "b", "A"} << QByteArray("d") << Lines{"d", "A", "b", "c"};
        QTest::newRow("onto a, b, c") << Lines{"a", "b", "c"} << QByteArray("d") << Lines{"d", "c", "b", "a"};
        QTest::newRow("first again") << Lines{"a", "b", "c"} << QByteArray("a") << Lines{"a", "c", "b"};
        QTest::newRow("letter case")
            << Lines{"example.com", "other"} << QByteArray("Example.com") << Lines{"Example.com", "other"};
        // The empty address is an entry like others: it replaces the older empty one and is not
        // skipped.
        QTest::newRow("empty address") << Lines{"x", "", "y"} << QByteArray() << Lines{"", "y", "x"};
        QTest::newRow("non-ASCII letters")
            << Lines{"http://\xc3\xa4.example/", "b"} << QByteArray("http://\xc3\x84.EXAMPLE/")
            << Lines{"http://\xc3\x84.EXAMPLE/", "b"};
        // Two loaded entries already equal each other after lower-casing, and one record removes
        // both. The stray \xff must neither stop the comparison nor change.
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
        // site9999 was appended last, so after the reversal it stands right behind the new
        // address. The size before shows that no entry is dropped at ten thousand.
        QCOMPARE(history.at(1), QByteArray("http://site9999.example/"));
    }

    void matchesAnywhereExactly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Lines>("matching");
        // The same list stands in the test function below and both have to be changed together,
        // since the rows' results are taken from this one.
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
        // The one record has reversed the list, so the oldest line is now last. The empty entry is
        // a bare line end in the file and has to come back as an entry, and the lone \xe9 is
        // neither converted nor dropped.
        QCOMPARE(readBytes(path), QByteArray("http://\xc3\xa4.example/\r\nhttp://x.example/\r\n\r\nold\xe9 latin-1\r\n"));
    }

    // The first NUL ends the text, and the first save after such a load
    // keeps the whole old file beside it, replacing an older copy; later
    // saves and files cut by nothing keep nothing.
    void aFileCutByANulIsKeptBeforeTheFirstSave()
    {
        const QString path = m_home.path() + QStringLiteral("/cut.dll");
        const QString kept = path + QStringLiteral(".damaged");
        const QByteArray damaged("a\r\nb\0lost\r\nc\r\n", 15);
        writeBytes(path, damaged);
        writeBytes(kept, "an older copy");
        const HistoryList loaded = loadHistoryFile(path);
        QCOMPARE(loaded, (Lines{"a", "b"}));
        // Loading alone changes nothing on disk; the older copy is replaced by the save that
        // follows, before the lost part would be overwritten.
        QCOMPARE(readBytes(kept), QByteArray("an older copy"));
        QVERIFY(saveHistoryFile(path, loaded));
        QCOMPARE(readBytes(kept), damaged);
        QCOMPARE(readBytes(path), QByteArray("a\r\nb\r\n"));
        QVERIFY(saveHistoryFile(path, Lines{"new"}));
        // By now the file on disk is the shortened one. A second copy made from it would destroy
        // the kept text, so this save must leave the copy alone.
        QCOMPARE(readBytes(kept), damaged);

        const QString whole = m_home.path() + QStringLiteral("/whole.dll");
        // Here the NUL is the last byte and nothing stands behind it, so the load loses no text
        // and no copy is due.
        writeBytes(whole, QByteArray("a\r\n\0", 4));
        QVERIFY(saveHistoryFile(whole, loadHistoryFile(whole)));
        QVERIFY(!QFileInfo::exists(whole + QStringLiteral(".damaged")));
    }

    void aReadOnlyFileStaysAsItIs()
    {
        const QString path = m_home.path() + QStringLiteral("/read-only.dll");
        writeBytes(path, "kept\r\n");
        // Putting a new file in the place of the old one needs write permission on the folder
        // alone, so the save has to respect the file's own permissions by itself.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QVERIFY(!saveHistoryFile(path, {"new"}));
        QCOMPARE(readBytes(path), QByteArray("kept\r\n"));
    }

    void theSaverEndsWithTheLatestHistory()
    {
        const QString path = m_home.path() + QStringLiteral("/latest.dll");
        LineFileSaver saver;
        Lines history;
        for (int i = 0; i < 50; ++i) {
            recordAddress(history, QByteArray::number(i));
            saver.save(path, history);
        }
        // Reading before flush() could find an earlier state. The test asks for the last of the 50
        // histories on disk, not that every one of them was written.
        saver.flush();
        QCOMPARE(readBytes(path), joinLines(history));
        QCOMPARE(history.first(), QByteArray("49"));
    }

    void theSaverFinishesItsWorkBeforeItGoes()
    {
        const QString path = m_home.path() + QStringLiteral("/at-exit.dll");
        const Lines history = bigHistory('c');
        {
            // There is no flush() here: leaving the block destroys the saver, which has to finish
            // the save first. The big history makes it likely that the save is still under way at
            // that moment.
            LineFileSaver saver;
            saver.save(path, history);
        }
        QCOMPARE(readBytes(path), joinLines(history));
    }

    void aKilledSaveNeverLeavesAPartialFile()
    {
        const QString path = m_home.path() + QStringLiteral("/interrupted.dll");
        const QByteArray versions[] = {joinLines(bigHistory('a')), joinLines(bigHistory('b'))};
        // A kill can come before the child's first save is done, so a whole version has to be
        // there from the start.
        writeBytes(path, versions[0]);
        for (int kill = 0; kill < 6; ++kill) {
            // The waits run from 150 to 635 ms in steps of 97, so that the kills fall at different
            // points of building and saving.
            QVERIFY(killSaverAfter(path, 150 + 97 * kill));
            const QByteArray onDisk = readBytes(path);
            QVERIFY2(onDisk == versions[0] || onDisk == versions[1],
                     qPrintable(QStringLiteral("%1 bytes after kill %2").arg(onDisk.size()).arg(kill)));
        }
    }

    void aKilledSaveLeavesNoTemporariesBehind()
    {
        const QString folder = m_home.path() + QStringLiteral("/killed");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/kv.dll");
        for (int kill = 0; kill < 5; ++kill) {
            QVERIFY(killSaverAfter(path, 120 + 61 * kill));
            // The file, and at most the one temporary the next save reuses.
            const QStringList left = filesIn(folder);
            // An empty folder passes as well, since an early kill may come before anything was
            // written.
            QVERIFY2(std::all_of(left.begin(), left.end(),
                                 [](const QString &name) { return name == "kv.dll" || name == "kv.dll.new"; }),
                     qPrintable(left.join(u' ')));
        }
        // A save that runs to its end uses up the leftover kv.dll.new, so the file stands alone
        // again.
        QVERIFY(saveHistoryFile(path, {"after"}));
        QCOMPARE(filesIn(folder), QStringList{"kv.dll"});
        QCOMPARE(readBytes(path), QByteArray("after\r\n"));
    }

    void twoProgramsSavingAtOnceTakeTurns()
    {
        const QString path = m_home.path() + QStringLiteral("/shared.dll");
        const QByteArray versions[] = {joinLines(bigHistory('a')), joinLines(bigHistory('b'))};
        QProcess savers[2];
        // Both children save to one path and so share the one temporary name. Without taking turns
        // they would write into each other's file, and a mixture could end up in place.
        for (QProcess &saver : savers) {
            saver.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-forever"), path});
            QVERIFY(saver.waitForStarted());
        }
        // There is no file at first, so the looks below can begin only after one of the children
        // has finished its first save.
        QTRY_VERIFY(QFileInfo::exists(path));
        for (int look = 0; look < 20; ++look) {
            const QByteArray onDisk = readBytes(path);
            QVERIFY2(onDisk == versions[0] || onDisk == versions[1],
                     qPrintable(QStringLiteral("%1 bytes at look %2").arg(onDisk.size()).arg(look)));
            QTest::qWait(50);
        }
        // The children save without end, so they have to be killed, and waited for before their
        // QProcess objects go.
        for (QProcess &saver : savers) {
            ::kill(pid_t(saver.processId()), SIGKILL);
            QVERIFY(saver.waitForFinished());
        }
    }

    void aTwentyMegabyteEntryStaysWhole()
    {
        const QString path = m_home.path() + QStringLiteral("/long.dll");
        const QByteArray huge = "http://long.example/?" + QByteArray(20 * 1024 * 1024, 'q');
        HistoryList history{"a", "b"};
        recordAddress(history, huge);
        recordAddress(history, "c");
        // a, b becomes huge, b, a with the first record and c, a, b, huge with the second, so the
        // long entry is also moved within the list.
        QCOMPARE(history, (Lines{"c", "a", "b", huge}));
        QCOMPARE(entriesContaining(history, "qqq"), Lines{huge});
        QVERIFY(saveHistoryFile(path, history));
        QCOMPARE(loadHistoryFile(path), history);
        recordAddress(history, "HTTP://LONG.EXAMPLE/?" + QByteArray(20 * 1024 * 1024, 'Q'));
        // The address in capitals equals the long one after lower-casing and replaces it; a
        // comparison that gave up on such a length would leave 5 entries.
        QCOMPARE(history.size(), 4);
    }

    // The history as kept for a million entries against the plain rules,
    // over many random records, searches, reloads and snapshots.
    void matchesThePlainRulesAtEveryStep()
    {
        // Every run takes other values, so the seed goes into the failure messages; putting it
        // here in place of the generated one repeats the run.
        const quint32 seed = QRandomGenerator::global()->generate();
        RandomAddresses random(seed);
        const QByteArray context = "seed " + QByteArray::number(seed);
        Lines expected;
        HistoryList history;
        for (int step = 0; step < 3000; ++step) {
            // Half of the addresses are respellings of entries already there, because purely
            // random ones would seldom replace anything. The history can be empty here after the
            // cut at the end of a step.
            const QByteArray address = !expected.isEmpty() && random.below(2) == 0
                ? random.variantOf(expected.at(random.below(int(expected.size()))))
                : random.address();
            // A copy taken before, as the saver and a suggestion list take
            // theirs, must not see the record.
            const HistoryList before = history;
            const Lines expectedBefore = expected;
            referenceRecord(expected, address);
            recordAddress(history, address);
            QVERIFY2(history == expected, context.constData());
            // The copy is compared after the record, so a change that reached shared data would
            // show here.
            QVERIFY2(before == expectedBefore, context.constData());
            for (int search = 0; search < 3; ++search) {
                const QByteArray text = random.searchText(expected);
                QVERIFY2(entriesContaining(history, text) == referenceContaining(expected, text),
                         (context + " text " + text.toPercentEncoding()).constData());
            }
            // A record leaves at least one entry, so the bound is above 0. This has to stay ahead
            // of the cut below, which may empty the list.
            const qsizetype at = random.below(int(expected.size()));
            QVERIFY2(history.at(at) == QByteArrayView(expected.at(at)), context.constData());
            // Now and then from the file's text, as start-up has it.
            if (random.below(200) == 0)
                history = HistoryList::fromText(joinLines(expected));
            // And now and then from far fewer entries, so that both ends of
            // the history change often.
            if (random.below(300) == 0) {
                // Keeps the first 0 to 4 entries; the history is then built anew from them, so
                // both sides go on from the same state.
                expected = expected.mid(0, random.below(5));
                history = expected;
            }
        }
    }

    void anInstalledCopyStartsFromTheHistoryBesideIt_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("besideProgram");
        QTest::addColumn<bool>("ofUser");
        QTest::addColumn<QString>("load");
        QTest::addColumn<QString>("save");
        const QString program = QStringLiteral("program/kv.dll");
        const QString user = QStringLiteral("user/kv.dll");
        // With a writable program folder the user's file is passed over although it exists.
        QTest::newRow("writable folder") << true << true << true << program << program;
        QTest::newRow("writable folder, no file yet") << true << false << false << program << program;
        // The one row where the two paths differ: the old history is read beside the program, but
        // the first save goes to the user's folder. From then on the next row applies.
        QTest::newRow("installed, first start with a history beside it") << false << true << false << program << user;
        QTest::newRow("installed, the user's own file since") << false << true << true << user << user;
        QTest::newRow("installed, no history anywhere") << false << false << false << user << user;
    }
    void anInstalledCopyStartsFromTheHistoryBesideIt()
    {
        QFETCH(bool, writable);
        QFETCH(bool, besideProgram);
        QFETCH(bool, ofUser);
        QFETCH(QString, load);
        QFETCH(QString, save);
        // A new root for every row, since the choice depends on which files exist and one left by
        // an earlier row would change it.
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("program")) && QDir(root.path()).mkpath(QStringLiteral("user")));
        const QString programFolder = root.path() + QStringLiteral("/program");
        const QString userFolder = root.path() + QStringLiteral("/user");
        if (besideProgram)
            writeBytes(programFolder + QStringLiteral("/kv.dll"), "old\r\n");
        if (ofUser)
            writeBytes(userFolder + QStringLiteral("/kv.dll"), "own\r\n");
        // Whether the folder is writable is told by the row and not by real permissions, so the
        // result is the same when the tests run as root.
        const HistoryFiles files = historyFiles(programFolder, writable, userFolder);
        QCOMPARE(files.load, root.path() + u'/' + load);
        QCOMPARE(files.save, root.path() + u'/' + save);
    }
};

int main(int argc, char **argv)
{
    // This has to come before QTest sees the arguments, which would take the option for one of its
    // own. The count of 3 is the program's name, the option and the path.
    if (argc == 3 && qstrcmp(argv[1], "--save-forever") == 0)
        return saveForever(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestHistory test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_history.moc"
