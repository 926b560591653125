// The widget-free platform pieces: line files, 8-bit case mapping, the
// per-user registry store.
#include "TestSupport.h"
#include "platform/AnsiText.h"
#include "platform/Error.h"
#include "platform/HeapTrimmer.h"
#include "platform/LineFile.h"
#include "platform/Registry.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <unistd.h>

using Lines = QList<QByteArray>;

// The registry tests each point XDG_CONFIG_HOME at a folder of their own, so they can run alone or
// in any order. Everything but the in-memory store lies below m_home.
class TestPlatform : public QObject {
    Q_OBJECT
    TestHome m_home;

private slots:
    void splitsLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Lines>("lines");
        QTest::newRow("CR LF") << QByteArray("A\r\nB") << Lines{"A", "B"};
        QTest::newRow("LF") << QByteArray("A\nB") << Lines{"A", "B"};
        QTest::newRow("CR") << QByteArray("A\rB") << Lines{"A", "B"};
        // Only CR followed by LF is one break. In the other order the LF ends "A" and the CR ends
        // an empty line, which gives three entries.
        QTest::newRow("LF CR is two breaks") << QByteArray("A\n\rB") << Lines{"A", "", "B"};
        QTest::newRow("empty line") << QByteArray("A\r\n\r\nB\r\n") << Lines{"A", "", "B"};
        QTest::newRow("last line without break") << QByteArray("A\r\nB") << Lines{"A", "B"};
        // A break ends a line and does not start another, so the text after the last break counts
        // only when it is not empty.
        QTest::newRow("break at end adds nothing") << QByteArray("A\r\n") << Lines{"A"};
        QTest::newRow("lone break is one empty entry") << QByteArray("\r\n") << Lines{""};
        // The length is given because the constructor would otherwise stop at the NUL itself, and
        // the row would never show that splitLines drops "B" and "C".
        QTest::newRow("NUL ends the text") << QByteArray("A\0B\r\nC", 6) << Lines{"A"};
        QTest::newRow("NUL first") << QByteArray("\0A", 2) << Lines{};
        QTest::newRow("empty file") << QByteArray() << Lines{};
        QTest::newRow("untrimmed, duplicates kept") << QByteArray(" a \r\n a \r\n") << Lines{" a ", " a "};
        QTest::newRow("bytes that are not UTF-8") << QByteArray("\xff\xfe\x80x\n") << Lines{"\xff\xfe\x80x"};
    }
    void splitsLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(Lines, lines);
        QCOMPARE(splitLines(text), lines);
    }

    void savesAndLoadsWholeFile()
    {
        const QString path = m_home.path() + QStringLiteral("/lines.txt");
        const Lines lines{"first", "", "\xe4\xf6 not UTF-8", "last"};
        QVERIFY(saveLines(path, lines));
        // Saving writes CR LF after every line, the last included, and passes bytes through
        // unconverted. The empty second entry becomes a bare break, which loading turns back into
        // an empty entry.
        QCOMPARE(readBytes(path), QByteArray("first\r\n\r\n\xe4\xf6 not UTF-8\r\nlast\r\n"));
        QCOMPARE(loadLines(path), lines);
        // A link is followed to the file it names.
        const QString link = m_home.path() + QStringLiteral("/link-to-lines");
        QVERIFY(QFile::link(path, link));
        QCOMPARE(loadLines(link), lines);

        // An empty list still replaces the file: the four lines saved above must be gone, not left
        // standing.
        QVERIFY(saveLines(path, {}));
        QCOMPARE(readBytes(path), QByteArray());
    }

    void saveFailsWithoutTouchingAnything()
    {
        // A folder that cannot exist: its parent is a plain file.
        const QString blocker = m_home.path() + QStringLiteral("/plain-file");
        writeBytes(blocker, "x");
        // A plain file as parent stops root as well, so this needs no change of rights. saveLines
        // reports the failure by returning false.
        QVERIFY(!saveLines(blocker + QStringLiteral("/sub/lines.txt"), {"a"}));
        QCOMPARE(readBytes(blocker), QByteArray("x"));
    }

    void loadingAFolderIsAnError()
    {
        const QString folder = m_home.path() + QStringLiteral("/a-folder");
        QVERIFY(QDir().mkpath(folder));
        // Loading reports failure by throwing, unlike saving. An empty list would look the same as
        // an empty file.
        QVERIFY_THROWS_EXCEPTION(Error, loadLines(folder));
    }

    void lowersLetters_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("lowered");
        QTest::newRow("ASCII") << QByteArray("Example.COM/Path?Q=1") << QByteArray("example.com/path?q=1");
        QTest::newRow("Latin letters") << QByteArray("\xc3\x84\xc3\x96\xc3\x9c") << QByteArray("\xc3\xa4\xc3\xb6\xc3\xbc");
        // The second letter goes from D0 A0 to D1 80, so the lead byte changes too. A mapping that
        // handled each byte by itself would fail here.
        QTest::newRow("Cyrillic") << QByteArray("\xd0\x9f\xd0\xa0") << QByteArray("\xd0\xbf\xd1\x80");
        // The literal is split after \xff because B is a hex digit and would be read as part of
        // the escape. The final \xc3 is a lead byte with nothing after it; it stays while the
        // letters around it are mapped.
        QTest::newRow("invalid bytes kept") << QByteArray("A\xff" "B\xc3") << QByteArray("a\xff" "b\xc3");
        // Decoded loosely, C1 81 would give 0x41, the letter A. It is not valid UTF-8, so it must
        // not turn into "a".
        QTest::newRow("overlong form kept") << QByteArray("\xc1\x81") << QByteArray("\xc1\x81");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void lowersLetters()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, lowered);
        QCOMPARE(ansiLower(text), lowered);
        QVERIFY(ansiLowersTo(text, lowered));
        // The comparison must cover the full length: one byte too many and one byte too few both
        // have to fail. For the Cyrillic row the shortened text ends in the middle of a letter.
        QVERIFY(!ansiLowersTo(text, lowered + 'x'));
        // chopped(1) needs at least one byte to take away, so the empty row skips this check.
        if (!lowered.isEmpty())
            QVERIFY(!ansiLowersTo(text, lowered.chopped(1)));
    }

    void uppersLetters()
    {
        QCOMPARE(ansiUpper("url=Http://x"), QByteArray("URL=HTTP://X"));
        QCOMPARE(ansiUpper("\xc3\xa4\xd0\xbf"), QByteArray("\xc3\x84\xd0\x9f"));
        QCOMPARE(ansiUpper("a\xff" "b\xc3"), QByteArray("A\xff" "B\xc3"));
    }

    void registryStartsWithWhatTheSystemHolds()
    {
        useFreshStore(QStringLiteral("seeded"));
        // No file has been written in this folder, so the values read below are the ones a new
        // store starts with.
        Registry registry;
        QVERIFY(registry.OpenKey(QStringLiteral("Software\\Microsoft\\Internet Explorer\\Main"), false));
        QCOMPARE(registry.ReadString(QStringLiteral("Display Inline Images")), QByteArray("yes"));
        QVERIFY(registry.OpenKey(
            QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"), false));
        QCOMPARE(registry.ReadString(QStringLiteral("Favorites")), (QDir::homePath() + "/Favorites").toUtf8());
    }

    void registryKeysAreCreatedOnlyWhenAsked()
    {
        useFreshStore(QStringLiteral("keys"));
        {
            // The block ends this Registry's life before the file is looked at, so the key has to
            // be found without its help.
            Registry registry;
            QVERIFY(!registry.OpenKey(QStringLiteral("Software\\Kelvro"), false));
            // After a failed OpenKey a read gives an empty string and does not throw, the same
            // answer as for a value missing from an open key.
            QCOMPARE(registry.ReadString(QStringLiteral("myFavorite")), QByteArray());
            QVERIFY(registry.OpenKey(QStringLiteral("Software\\Kelvro"), true));
            QCOMPARE(registry.ReadString(QStringLiteral("myFavorite")), QByteArray());
        }
        // The empty key is on disk: a later process finds it.
        QSettings disk(Registry::storePath(), QSettings::IniFormat);
        QVERIFY(disk.childGroups().contains(QStringLiteral("Software")));
        Registry again;
        QVERIFY(again.OpenKey(QStringLiteral("Software\\Kelvro"), false));
    }

    void registryStringsRoundTrip()
    {
        useFreshStore(QStringLiteral("strings"));
        Registry registry;
        QVERIFY(registry.OpenKey(QStringLiteral("Software\\Kelvro"), true));
        registry.WriteString(QStringLiteral("myFavorite"), "http://example.com/\xc3\xa4");
        QCOMPARE(registry.ReadString(QStringLiteral("myFavorite")), QByteArray("http://example.com/\xc3\xa4"));
    }

    // Values as a user writes them by hand: a plain value is the text
    // written, commas and all; one in QSettings' typed form of another type
    // is an error. Null: the read throws.
    void registryReadsHandWrittenValues_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("read");
        // The doubled backslash puts the two characters \0 into the file; QSettings turns them
        // into a NUL when it reads the line, and the value ends there.
        QTest::newRow("up to the first NUL") << QByteArray("before\\0after") << QByteArray("before");
        QTest::newRow("comma in an address") << QByteArray("http://example.com/?a=1,2")
                                             << QByteArray("http://example.com/?a=1,2");
        // QSettings takes an unquoted comma as a list separator and would return a string list.
        // The text has to come back whole, with the blank after the comma.
        QTest::newRow("comma and blank in a folder") << QByteArray("/home/u/My, Favorites")
                                                     << QByteArray("/home/u/My, Favorites");
        QTest::newRow("commas, blanks around") << QByteArray("  a ,, b  ") << QByteArray("a ,, b");
        QTest::newRow("quoted comma") << QByteArray("\"a,b\"") << QByteArray("a,b");
        // A default QByteArray is null, and that marks the rows where ReadString must throw. An
        // expected empty value would have to be written as QByteArray("").
        QTest::newRow("bytes") << QByteArray("@ByteArray(\\x1\\x2)") << QByteArray();
        QTest::newRow("typed list") << QByteArray("@Variant(\\0\\0\\0\\v\\0\\0\\0\\0\\0)") << QByteArray();
        QTest::newRow("number") << QByteArray("@Variant(\\0\\0\\0\\x2\\0\\0\\0\\0\\x5)") << QByteArray();
    }
    void registryReadsHandWrittenValues()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, read);
        // The row's name becomes the folder's name, so each row starts with a file QSettings has
        // not read before.
        useFreshStore(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        QDir().mkpath(QFileInfo(Registry::storePath()).path());
        // The section and the key's first part together form the path: Kelvro\myFavorite under
        // [Software] is the value myFavorite of Software\Kelvro. The line before it holds a list
        // that must not disturb the read.
        writeBytes(Registry::storePath(), "[Software]\nKelvro\\other=x,y\nKelvro\\myFavorite=" + line + "\n");
        Registry registry;
        QVERIFY(registry.OpenKey(QStringLiteral("Software\\Kelvro"), false));
        if (read.isNull())
            QVERIFY_THROWS_EXCEPTION(Error, registry.ReadString(QStringLiteral("myFavorite")));
        else
            QCOMPARE(registry.ReadString(QStringLiteral("myFavorite")), read);
    }

    // Every error names the value and the file that holds it.
    void registryErrorsNameTheValueAndTheStore()
    {
        useFreshStore(QStringLiteral("errors"));
        QDir().mkpath(QFileInfo(Registry::storePath()).path());
        writeBytes(Registry::storePath(), "[Software]\nKelvro\\myFavorite=@ByteArray(\\x1)\n");
        Registry registry;
        QVERIFY(registry.OpenKey(QStringLiteral("Software\\Kelvro"), false));
        // QFAIL and QVERIFY2 return only from this lambda. A failed check is recorded, but the
        // test method goes on to the next call.
        const auto verifyNamed = [](const std::function<void()> &failing) {
            try {
                failing();
                QFAIL("no error");
            } catch (const Error &error) {
                const QString text = QString::fromUtf8(error.what());
                QVERIFY2(text.contains(QStringLiteral("'myFavorite'")), qPrintable(text));
                QVERIFY2(text.contains(Registry::storePath()), qPrintable(text));
            }
        };
        verifyNamed([&] { registry.ReadString(QStringLiteral("myFavorite")); });
        // The store's folder turns into a plain file: nothing can be written.
        const QString folder = QFileInfo(Registry::storePath()).path();
        // The registry was opened while the folder still existed, so the error comes from the
        // write and not from OpenKey.
        QVERIFY(QDir(folder).removeRecursively());
        writeBytes(folder, "in the way");
        verifyNamed([&] { registry.WriteString(QStringLiteral("myFavorite"), "http://a.example/"); });
        // No key is open here at all; the error must still name both the value and the file.
        Registry unopened;
        verifyNamed([&] { unopened.WriteString(QStringLiteral("myFavorite"), "http://a.example/"); });
    }

    // Each file, as a user or another program left it, changed by one
    // write: only that value's text, or one added line, differs.
    void registryWriteChangesOnlyItsValue_data()
    {
        QTest::addColumn<QByteArray>("before"); // null: there is no file
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("after");
        // These are the lines a new store is seeded with, the same values that
        // registryStartsWithWhatTheSystemHolds reads. QSettings writes a blank in a key as %20.
        const QByteArray fresh = "[Software]\n"
                                 "Microsoft\\Internet%20Explorer\\Main\\Display%20Inline%20Images=yes\n"
                                 "Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell%20Folders\\Favorites="
            + QDir::homePath().toUtf8() + "/Favorites\n";
        QTest::newRow("comments and blank lines")
            << QByteArray("; edited by hand\r\n\r\n# not a comment to QSettings\r\n[Software]\r\n"
                          "Kelvro\\myFavorite=http://old.example/\r\n\r\n; the end\r\n")
            << QByteArray("http://new.example/")
            << QByteArray("; edited by hand\r\n\r\n# not a comment to QSettings\r\n[Software]\r\n"
                          "Kelvro\\myFavorite=http://new.example/\r\n\r\n; the end\r\n");
        // Only the text between the padding after '=' and the blanks before ';' is replaced. The
        // backslashes in the path line would not survive QSettings reading the file and writing it
        // back.
        QTest::newRow("odd escapes, ';' and padding elsewhere")
            << QByteArray("[Software]\nKelvro\\path=C:\\Windows\\System32\nKelvro\\list=a;b\n"
                          "  Kelvro\\myFavorite  =  http://old.example/  ; set by hand\n")
            << QByteArray("http://new.example/")
            << QByteArray("[Software]\nKelvro\\path=C:\\Windows\\System32\nKelvro\\list=a;b\n"
                          "  Kelvro\\myFavorite  =  http://new.example/  ; set by hand\n");
        // With a key given twice the later line wins on reading. Changing the first would leave
        // the old value in force, and removing it would change more than one line.
        QTest::newRow("duplicates: the later one is read and changed")
            << QByteArray("[Software]\nKelvro\\myFavorite=http://first.example/\n"
                          "Kelvro\\myFavorite=http://second.example/\n")
            << QByteArray("http://new.example/")
            << QByteArray("[Software]\nKelvro\\myFavorite=http://first.example/\n"
                          "Kelvro\\myFavorite=http://new.example/\n");
        QTest::newRow("bytes that are not UTF-8")
            << QByteArray("[Software]\nKelvro\\name=caf\xe9\nKelvro\\myFavorite=caf\xe9\n")
            << QByteArray("http://caf\xc3\xa9.example/")
            << QByteArray("[Software]\nKelvro\\name=caf\xe9\nKelvro\\myFavorite=http://caf\xc3\xa9.example/\n");
        QTest::newRow("a line without '='")
            << QByteArray("[Software]\nthis line has no equals sign\nKelvro\\myFavorite=http://old.example/\n")
            << QByteArray("http://new.example/")
            << QByteArray("[Software]\nthis line has no equals sign\nKelvro\\myFavorite=http://new.example/\n");
        QTest::newRow("a value that needs quotes")
            << QByteArray("[Software]\nKelvro\\myFavorite=x\n") << QByteArray("http://a.example/?q=1;x")
            << QByteArray("[Software]\nKelvro\\myFavorite=\"http://a.example/?q=1;x\"\n");
        // The new line follows the section's last entry, ahead of the blank line that separates it
        // from [Zeta], and takes the file's own CR LF.
        QTest::newRow("a new value at the end of its section")
            << QByteArray("[Software]\r\nKelvro\\other=1\r\n\r\n[Zeta]\r\nz=1\r\n") << QByteArray("http://new.example/")
            << QByteArray("[Software]\r\nKelvro\\other=1\r\nKelvro\\myFavorite=http://new.example/\r\n\r\n"
                          "[Zeta]\r\nz=1\r\n");
        // Here the section holds the whole key path, so the entry is plain myFavorite. The last
        // line gets the break it lacked, and the new last line again ends without one.
        QTest::newRow("a section named after the key, no final break")
            << QByteArray("[Software\\Kelvro]\r\nother=1") << QByteArray("http://new.example/")
            << QByteArray("[Software\\Kelvro]\r\nother=1\r\nmyFavorite=http://new.example/");
        // The open quote takes in everything up to the end of the file. A line added after it
        // would become part of that value, so the new one goes in front.
        QTest::newRow("a quote left open to the end")
            << QByteArray("[Software]\nKelvro\\other=\"never closed\n") << QByteArray("http://new.example/")
            << QByteArray("[Software]\nKelvro\\myFavorite=http://new.example/\nKelvro\\other=\"never closed\n");
        // Entries before the first section header belong to the general section. The key is found
        // there, but the new value gets a [Software] section of its own, set off by a blank line.
        QTest::newRow("the key's section missing")
            << QByteArray("; the key lives in the general section\nSoftware\\Kelvro\\other=1\n")
            << QByteArray("http://new.example/")
            << QByteArray("; the key lives in the general section\nSoftware\\Kelvro\\other=1\n"
                          "\n[Software]\nKelvro\\myFavorite=http://new.example/\n");
        // An editor that adds a mark to a file that has one; QSettings 6.4
        // takes the second mark, or blanks after the first, as part of the
        // first key, so the key opened is new to it and gets its default
        // value's line. Qt 6.8 reads that line as the key's own value.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        const QByteArray openedKeyLine;
#else
        // %40 is the escaped '@', the name under which a key's default value is stored.
        const QByteArray openedKeyLine = "Kelvro\\%40=\n";
#endif
        QTest::newRow("two byte-order marks")
            << QByteArray("\xef\xbb\xbf\xef\xbb\xbfSoftware\\Kelvro\\myFavorite=http://old.example/\n")
            << QByteArray("http://new.example/")
            << QByteArray("\xef\xbb\xbf\xef\xbb\xbfSoftware\\Kelvro\\myFavorite=http://old.example/\n\n[Software]\n" + openedKeyLine
                          + "Kelvro\\myFavorite=http://new.example/\n");
        QTest::newRow("a byte-order mark and blanks")
            << QByteArray("\xef\xbb\xbf  Software\\Kelvro\\myFavorite=http://old.example/\n")
            << QByteArray("http://new.example/")
            << QByteArray("\xef\xbb\xbf  Software\\Kelvro\\myFavorite=http://old.example/\n\n[Software]\n" + openedKeyLine
                          + "Kelvro\\myFavorite=http://new.example/\n");
        // With no file the seeded lines are written first, then the line for the newly created
        // key, then the value.
        QTest::newRow("the file missing") << QByteArray() << QByteArray("http://new.example/")
                                          << fresh + "Kelvro\\%40=\nKelvro\\myFavorite=http://new.example/\n";
    }
    void registryWriteChangesOnlyItsValue()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, after);
        useFreshStore(QStringLiteral("edit-") + QString::fromUtf8(QTest::currentDataTag()).replace(u'\'', u'-'));
        // A null "before" means no file is written at all, which differs from an empty file.
        if (!before.isNull()) {
            QDir().mkpath(QFileInfo(Registry::storePath()).path());
            writeBytes(Registry::storePath(), before);
        }
        {
            Registry registry;
            QVERIFY(registry.OpenKey(QStringLiteral("Software\\Kelvro"), true));
            registry.WriteString(QStringLiteral("myFavorite"), value);
        }
        // The whole file is compared byte for byte, then a second Registry reads the value back.
        // The first check shows that nothing else moved, the second that the new line is
        // understood.
        QCOMPARE(readBytes(Registry::storePath()), after);
        Registry again;
        QVERIFY(again.OpenKey(QStringLiteral("Software\\Kelvro"), false));
        QCOMPARE(again.ReadString(QStringLiteral("myFavorite")), value);
    }

    // QSettings takes a file of the size and time it read before as the same
    // file; writes of one size in quick succession must be seen all the same.
    // In memory, where syncing costs nothing, many writes share a tick of the
    // file system's clock.
    void registryReadsSeeEveryWriteAtOnce()
    {
        QTemporaryDir inMemory(QStringLiteral("/dev/shm/kelvro-test-XXXXXX"));
        // If the folder in shared memory cannot be made, the test runs on disk, where the writes
        // may be too slow to share a clock tick.
        if (inMemory.isValid())
            qputenv("XDG_CONFIG_HOME", inMemory.path().toUtf8());
        else
            useFreshStore(QStringLiteral("quick"));
        for (int round = 0; round < 50; ++round) {
            // The remainder keeps the number to one digit, so every value is 18 bytes long and the
            // file's size stays the same from round to round, while neighbouring rounds always
            // differ.
            const QByteArray value = "http://a.example/" + QByteArray::number(round % 10);
            {
                Registry registry;
                QVERIFY(registry.OpenKey(QStringLiteral("Software\\Kelvro"), true));
                registry.WriteString(QStringLiteral("myFavorite"), value);
                QCOMPARE(registry.ReadString(QStringLiteral("myFavorite")), value);
            }
            // The first read used the object that wrote; this one has to find the value through a
            // new Registry.
            Registry later;
            QVERIFY(later.OpenKey(QStringLiteral("Software\\Kelvro"), false));
            QCOMPARE(later.ReadString(QStringLiteral("myFavorite")), value);
        }
        // The folder in memory is deleted when this method returns, so the variable is moved to
        // one that stays.
        useFreshStore(QStringLiteral("after-quick"));
    }

    // A write that cannot be done says so and leaves every file as it was.
    // A store without write permission stays as it is, for root too.
    void registryKeepsAReadOnlyStore()
    {
        useFreshStore(QStringLiteral("read-only"));
        QDir().mkpath(QFileInfo(Registry::storePath()).path());
        const QByteArray before = "[Software]\nKelvro\\myFavorite=http://old.example/\n";
        writeBytes(Registry::storePath(), before);
        // The mode does not stop root's writes, and the folder stays writable, so a new file could
        // also be renamed over this one. The write is refused only if the file's own permission is
        // looked at.
        QVERIFY(QFile::setPermissions(Registry::storePath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                                 | QFileDevice::ReadOther));
        Registry registry;
        QVERIFY(registry.OpenKey(QStringLiteral("Software\\Kelvro"), false));
        QVERIFY_THROWS_EXCEPTION(Error, registry.WriteString(QStringLiteral("myFavorite"), "http://new.example/"));
        QCOMPARE(readBytes(Registry::storePath()), before);
        QCOMPARE(registry.ReadString(QStringLiteral("myFavorite")), QByteArray("http://old.example/"));
    }

    void registryWriteThatFailsChangesNothing_data()
    {
        QTest::addColumn<bool>("folderIsAFile");
        QTest::newRow("the store's folder may not be written") << false;
        QTest::newRow("a plain file where the store's folder should be") << true;
    }
    void registryWriteThatFailsChangesNothing()
    {
        QFETCH(bool, folderIsAFile);
        useFreshStore(folderIsAFile ? QStringLiteral("fail-file") : QStringLiteral("fail-folder"));
        const QString folder = QFileInfo(Registry::storePath()).path();
        QDir().mkpath(folder);
        const QByteArray before = "; by hand\n[Software]\nKelvro\\myFavorite=http://old.example/\n";
        writeBytes(Registry::storePath(), before);
        // The key is opened while the store is still intact, so that only the write meets the
        // obstacle.
        Registry registry;
        QVERIFY(registry.OpenKey(QStringLiteral("Software\\Kelvro"), false));
        const QString inTheWay = QFileInfo(folder).path();
        if (folderIsAFile) {
            // The plain file takes the place of the folder above the store's own, so the store's
            // folder cannot even be made again. This holds for root too. The file gets known
            // content to show afterwards that it was not written to.
            QVERIFY(QDir(inTheWay).removeRecursively());
            writeBytes(inTheWay, before);
        } else {
            // Root may write any folder, so the write runs as nobody then;
            // the file itself stays writable for everyone.
            QVERIFY(QFile::setPermissions(Registry::storePath(), QFileDevice::Permissions(0x6666)));
            // Each hex digit holds the rights of owner, user, group and others, in that order. 5
            // is read and enter without write: the folder can be listed, but no file can be
            // created, renamed or removed in it.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
            // Nobody must be able to enter every folder on the way to the store, or the write
            // would fail for the wrong reason. The walk goes up one folder at a time and ends
            // after the test's home, whose parent no longer starts with that path.
            for (QString up = inTheWay; up.startsWith(m_home.path()); up = QFileInfo(up).path())
                QVERIFY(QFile::setPermissions(up, QFileDevice::Permissions(0x7755)));
        }
        {
            // The block gives root's rights back before the checks below read the files.
            const AsNobodyWhenRoot unprivileged(!folderIsAFile);
            QVERIFY_THROWS_EXCEPTION(Error, registry.WriteString(QStringLiteral("myFavorite"), "http://new.example/"));
        }
        if (folderIsAFile) {
            QCOMPARE(readBytes(inTheWay), before);
            QVERIFY(QFile::remove(inTheWay));
            return;
        }
        QCOMPARE(readBytes(Registry::storePath()), before);
        // Hidden entries are listed too, so a temporary or lock file left behind by the failed
        // write would show up here.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("hkcu.ini")});
        QCOMPARE(registry.ReadString(QStringLiteral("myFavorite")), QByteArray("http://old.example/"));
        // With the write permission back, the folder's content can be deleted during clean-up.
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7755));
    }

    void theHeapIsTrimmedOnceABurstOfFreesIsOver()
    {
        int trims = 0;
        // The callback counts instead of trimming, and 50 is the delay in milliseconds.
        HeapTrimmer trimmer([&] { ++trims; }, 50);
        for (int page = 0; page < 3; ++page)
            trimmer.freed();
        // Control has not returned to the event loop yet, so a trim seen here would have been made
        // inside freed().
        QCOMPARE(trims, 0);
        QTRY_COMPARE(trims, 1);
        QVERIFY(!trimmer.isPending());
        // A trimmer that has fired must start again with the next free, so the count goes from 1
        // to 2.
        trimmer.freed();
        QTRY_COMPARE(trims, 2);
    }

private:
    // Root may write anything, so what must fail for lack of rights runs
    // with nobody's rights while this lives (when the test runs as root).
    class AsNobodyWhenRoot {
    public:
        // Without root, or when not wanted, the object does nothing. Only the effective user
        // changes; the real one stays root, which is what lets the destructor go back. The group
        // stays root's as well, so a folder meant to refuse the write must deny it to its group
        // too.
        explicit AsNobodyWhenRoot(bool wanted) : m_active(wanted && ::geteuid() == 0)
        {
            if (m_active && ::seteuid(NobodyId) != 0)
                qFatal("cannot take nobody's rights");
        }
        ~AsNobodyWhenRoot()
        {
            // Going on with nobody's rights would make later tests fail for no visible reason, so
            // the run stops here.
            if (m_active && ::seteuid(0) != 0)
                qFatal("cannot take root's rights back");
        }

    private:
        static constexpr uid_t NobodyId = 65534;
        bool m_active;
    };

    // The store's location follows XDG_CONFIG_HOME; a folder per case keeps
    // QSettings' per-process cache from carrying one case into the next.
    void useFreshStore(const QString &name)
    {
        // Call this before making a Registry or asking for storePath(). An existing folder is not
        // emptied, so each name may be used only once in a run.
        const QString folder = m_home.path() + QStringLiteral("/store-") + name;
        QDir().mkpath(folder);
        qputenv("XDG_CONFIG_HOME", folder.toUtf8());
    }
};

// A QCoreApplication is enough: the heap trimmer's test needs an event loop, but nothing here
// needs a display.
QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
