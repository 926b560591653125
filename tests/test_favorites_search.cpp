// The favorites search and the shortcut reader, on real folder trees.
#include "ShortcutTree.h"
#include "TestSupport.h"
#include "favorites/FileSearch.h"
#include "favorites/ShortcutFile.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>

#include <unistd.h>

using Paths = QList<QByteArray>;

namespace {

// Runs this program with `arguments`, as an unprivileged user when we are
// root (root reads whatever the permission bits say).
struct ChildRun {
    // The defaults describe a child that never ended properly, so they cannot pass for a good run.
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
};
// The child is this same executable. Its main() recognises the mode argument and goes to childMain
// instead of running the tests.
ChildRun runUnprivileged(const QStringList &arguments)
{
    QProcess child;
    const QString self = QCoreApplication::applicationFilePath();
    if (geteuid() == 0)
        child.start(QStringLiteral("runuser"), QStringList{"-u", "nobody", "--", self} + arguments);
    else
        child.start(self, arguments);
    ChildRun run;
    // A crash counts as not finished, just like a run past 30 seconds. Callers check this flag
    // before the exit code, which means something only after a normal exit.
    run.finished = child.waitForFinished(30000) && child.exitStatus() == QProcess::NormalExit;
    run.exitCode = child.exitCode();
    run.out = child.readAllStandardOutput();
    return run;
}

// What the child does: a search that prints every path found, or a read
// that prints the address or, when it fails, the error's text.
int childMain(const QByteArray &mode, const QByteArray &path)
{
    // Each path ends with a newline, so the parent gets one empty piece after the last when it
    // splits the output.
    if (mode == "--search") {
        Paths found;
        SearchFiles(found, path, "*.url");
        for (const QByteArray &file : found)
            std::printf("%s\n", file.constData());
        return 0;
    }
    // Exit code 2 marks an error's text and 0 an address, so the parent can tell the two apart
    // although both go to standard output.
    try {
        std::printf("%s", ReadShortcutURL(path).constData());
        return 0;
    } catch (const Error &error) {
        std::printf("%s", error.what());
        return 2;
    }
}

} // namespace

class TestFavoritesSearch : public QObject {
    Q_OBJECT
    TestHome m_home;

private slots:
    // A link is given as "name=target". The expected paths are relative to the tree's root and are
    // compared in order, so each row checks the order as well as the selection.
    void searchOrderAndRules_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<Paths>("found");
        const QStringList none;
        QTest::newRow("no shortcut anywhere") << QStringList{"a.txt", "Sub/b.htm", "Empty/"} << none << Paths{};
        QTest::newRow("worked example")
            << QStringList{"Beta.url", "Alpha.url", "Links/A.url", "Links/Tools/T.url", "Media/Video/V.url", "News/N.url"}
            << none
            << Paths{"Alpha.url", "Beta.url", "Links/A.url", "Links/Tools/T.url", "Media/Video/V.url", "News/N.url"};
        // A folder's own files come before its subfolders whatever the names: z.url precedes
        // A/x.url. The same holds one level down, where B/b.url precedes B/C/y.url.
        QTest::newRow("files first, then each subfolder")
            << QStringList{"A/x.url", "z.url", "B/C/y.url", "B/b.url"} << none
            << Paths{"z.url", "A/x.url", "B/b.url", "B/C/y.url"};
        QTest::newRow("only in subfolders") << QStringList{"Sub/one.url", "Sub/Deeper/two.url"} << none
                                            << Paths{"Sub/one.url", "Sub/Deeper/two.url"};
        // Plain byte order would put C.URL first and the capital umlaut before the small one. With
        // case folded the two umlauts are equal, so the next character decides, and "-" sorts
        // before ".".
        QTest::newRow("case-insensitive order and mask")
            << QStringList{"b.url", "C.URL", "a.Url", "\xc3\x84.url", "\xc3\xa4-2.url", "d/", "D2/x.url"} << none
            << Paths{"a.Url", "b.url", "C.URL", "\xc3\xa4-2.url", "\xc3\x84.url", "D2/x.url"};
        QTest::newRow("only names ending in .url")
            << QStringList{"a.url.txt", "url", "b.ur", "c.urlx", ".url", "d.url"} << none << Paths{".url", "d.url"};
        QTest::newRow("hidden file listed, hidden folder not entered")
            << QStringList{".hidden.url", ".cache/x.url", "Seen/.y.url"} << none << Paths{".hidden.url", "Seen/.y.url"};
        QTest::newRow("folder named x.url entered, not listed")
            << QStringList{"x.url/inner.url", "y.url/"} << none << Paths{"x.url/inner.url"};
        // The links lead to the folder itself, to its parent and to the file system's root.
        // Entering one could go round without end. Abs.url matches the mask, but as a link to a
        // folder it is not listed either.
        QTest::newRow("link loops not followed")
            << QStringList{"Sub/s.url"} << QStringList{"Loop=.", "Sub/Back=..", "Sub/Abs.url=" + QDir::rootPath()}
            << Paths{"Sub/s.url"};
        QTest::newRow("link to a folder outside not followed")
            << QStringList{"../Outside/o.url", "in.url"} << QStringList{"Out=../Outside"} << Paths{"in.url"};
        // A link is listed by its own name, even when its target does not exist.
        QTest::newRow("link to a shortcut file listed")
            << QStringList{"../Outside/o.url"} << QStringList{"l.url=../Outside/o.url", "dangling.url=nowhere"}
            << Paths{"dangling.url", "l.url"};
    }
    void searchOrderAndRules()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, links);
        QFETCH(Paths, found);
        ShortcutTree tree;
        tree.add(entries);
        tree.link(links);
        // The list starts with an old entry to show that the search replaces its contents instead
        // of adding to them.
        Paths result{"left over from the last search"};
        SearchFiles(result, tree.rootBytes(), "*.url");
        QCOMPARE(tree.relative(result), found);
    }

    void searchAddsTheFinalSeparator()
    {
        ShortcutTree tree;
        tree.add({"a.url", "Sub/b.url"});
        Paths withSeparator, without;
        SearchFiles(withSeparator, tree.rootBytes(), "*.url");
        // Chopping one byte takes off the separator that rootBytes() ends with. The full paths
        // must still be equal, so the search has to put it back before joining names.
        SearchFiles(without, tree.rootBytes().chopped(1), "*.url");
        QCOMPARE(without, withSeparator);
        QCOMPARE(tree.relative(without), (Paths{"a.url", "Sub/b.url"}));
    }

    void missingFolderFindsNothing()
    {
        // The old entry must go even though there is no folder to search.
        Paths found{"old"};
        SearchFiles(found, QFile::encodeName(m_home.path()) + "/no such folder", "*.url");
        QCOMPARE(found, Paths{});
    }

    void unreadableFolderIsSkippedSilently()
    {
        ShortcutTree tree;
        tree.add({"a.url", "Locked/l.url", "Locked/Inner/i.url", "Open/o.url"});
        // Write permission for the owner alone leaves nobody able to list the folder or enter it.
        // Root would pass over that, hence the unprivileged child.
        QVERIFY(QFile::setPermissions(tree.path("Locked"), QFile::WriteOwner));
        const ChildRun run = runUnprivileged({"--search", tree.root()});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        Paths lines = run.out.split('\n');
        // The output ends with a newline, so the last piece of the split is empty and not a path.
        lines.removeLast();
        QCOMPARE(tree.relative(lines), (Paths{"a.url", "Open/o.url"}));
    }

    // The first event is posted before the search and runs with nothing found. It posts a second,
    // which runs after a.url was added, giving 0 and then 1. Handling both before the first entry
    // would give 0 and 0. This needs `found` to be filled as the search goes, not at its end.
    void pendingEventsRunBeforeEachEntry()
    {
        ShortcutTree tree;
        tree.add({"a.url", "b.url"});
        Paths found;
        QList<qsizetype> foundWhenRun;
        // Each event posted while the search runs is handled before the next entry.
        std::function<void()> post = [&] {
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    foundWhenRun.append(found.size());
                    // The limit stops the chain at two events, as each run would otherwise post
                    // another.
                    if (foundWhenRun.size() < 2)
                        post();
                },
                Qt::QueuedConnection);
        };
        post();
        SearchFiles(found, tree.rootBytes(), "*.url");
        QCOMPARE(foundWhenRun, (QList<qsizetype>{0, 1}));
        // Any event still waiting would run here and raise the count.
        QCoreApplication::processEvents();
        QCOMPARE(foundWhenRun.size(), 2);
    }

    void masks_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("mask");
        QTest::addColumn<bool>("matches");
        QTest::newRow("star") << QByteArray("My Site.url") << QByteArray("*.url") << true;
        QTest::newRow("case") << QByteArray("MY SITE.URL") << QByteArray("*.url") << true;
        QTest::newRow("suffix only") << QByteArray("a.url.bak") << QByteArray("*.url") << false;
        QTest::newRow("star takes nothing") << QByteArray(".url") << QByteArray("*.url") << true;
        // The first ".url" is not at the end of the name, so the star must give up that match and
        // take "a.url" instead.
        QTest::newRow("star backtracks") << QByteArray("a.url.url") << QByteArray("*.url") << true;
        // The letter is two bytes in UTF-8 but one character, so the mask is matched by characters
        // and not by bytes.
        QTest::newRow("question mark is one character") << QByteArray("\xc3\xa4.url") << QByteArray("?.url") << true;
        QTest::newRow("question mark needs one") << QByteArray(".url") << QByteArray("?.url") << false;
        QTest::newRow("non-ASCII letters by case") << QByteArray("\xc3\x84.URL") << QByteArray("\xc3\xa4.url") << true;
    }
    void masks()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, mask);
        QFETCH(bool, matches);
        QCOMPARE(matchesMask(name, mask), matches);
    }

    // The folder part keeps its final slash, so the two parts joined give the path again. Without
    // a slash the folder part is empty, and after a final slash the file name is.
    void pathParts()
    {
        QCOMPARE(folderPart("/f/Links/A.url"), QByteArrayView("/f/Links/"));
        QCOMPARE(fileNamePart("/f/Links/A.url"), QByteArrayView("A.url"));
        QCOMPARE(folderPart("A.url"), QByteArrayView(""));
        QCOMPARE(fileNamePart("/f/"), QByteArrayView(""));
    }

    void readsTheAddress_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("as saved") << QByteArray("[InternetShortcut]\r\nURL=http://a.example/\r\n")
                                  << QByteArray("http://a.example/");
        QTest::newRow("any letter case") << QByteArray("url=abc") << QByteArray("abc");
        QTest::newRow("leading blank") << QByteArray(" URL=abc") << QByteArray();
        QTest::newRow("longer key") << QByteArray("BASEURL=abc") << QByteArray();
        // The first line that starts with the key decides, even when it holds no address. The
        // later line is not tried.
        QTest::newRow("URL alone") << QByteArray("URL\r\nURL=later") << QByteArray();
        // Only the three letters are compared, and one more character is dropped whatever it is.
        // Here that is the X, so the equals sign stays in the address.
        QTest::newRow("fourth character skipped") << QByteArray("URLX=abc") << QByteArray("=abc");
        QTest::newRow("first of two wins") << QByteArray("URL=one\nURL=two\n") << QByteArray("one");
        // The explicit length keeps the NUL in the text, where a plain C string would end: 4 bytes
        // up to the newline, the NUL, and 7 for "URL=abc" make 12.
        QTest::newRow("after a NUL") << QByteArray("[X]\n\0URL=abc\n", 12) << QByteArray();
        // In UTF-16 a zero byte stands beside each ASCII letter, so the three key letters never
        // follow one another directly. The length is doubled because each code unit takes two
        // bytes.
        const QString wide = QStringLiteral("\xfeff[InternetShortcut]\r\nURL=abc\r\n");
        QTest::newRow("UTF-16") << QByteArray(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2)
                                << QByteArray();
        QTest::newRow("LF") << QByteArray("[X]\nURL=a\nB=c") << QByteArray("a");
        QTest::newRow("CR") << QByteArray("[X]\rURL=a\rB=c") << QByteArray("a");
        QTest::newRow("CR LF") << QByteArray("[X]\r\nURL=a\r\nB=c") << QByteArray("a");
        // The byte 0xff is not valid UTF-8, so the address would be changed if it were decoded to
        // text on the way.
        QTest::newRow("bytes kept") << QByteArray("URL=http://\xc3\xa4.example/\xff,x;\"y\"") << QByteArray("http://\xc3\xa4.example/\xff,x;\"y\"");
        QTest::newRow("empty file") << QByteArray() << QByteArray();
    }
    void readsTheAddress()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, address);
        const QString path = m_home.path() + QStringLiteral("/shortcut.url");
        writeBytes(path, text);
        QCOMPARE(ReadShortcutURL(QFile::encodeName(path)), address);
    }

    void favoriteNamesBecomeFileNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("fileName");
        QTest::newRow("plain") << QByteArray("Debian News") << QByteArray("Debian News.url");
        QTest::newRow("refused characters") << QByteArray("a/b\\c:d*e?f\"g<h>i|j") << QByteArray("a_b_c_d_e_f_g_h_i_j.url");
        // Each control character becomes one underscore, so the final CR LF leaves two.
        QTest::newRow("control characters") << QByteArray("tab\there\r\n") << QByteArray("tab_here__.url");
        QTest::newRow("blanks and dots at the ends") << QByteArray(" . Notes. ") << QByteArray("Notes.url");
        QTest::newRow("dots inside kept") << QByteArray("v1.2 notes") << QByteArray("v1.2 notes.url");
        QTest::newRow("8-bit bytes kept") << QByteArray("caf\xc3\xa9 \xff") << QByteArray("caf\xc3\xa9 \xff.url");
        // The first accented letter would bring the name to 241 bytes, which is too long. It is
        // dropped whole, since keeping one of its two bytes would leave broken UTF-8.
        QTest::newRow("too long, cut before a letter") << QByteArray(239, 'a') + "\xc3\xa9\xc3\xa9"
                                                       << QByteArray(239, 'a') + ".url";
        // A name with nothing left gives an empty result rather than a bare ".url", so a caller
        // can tell that there is no usable name.
        QTest::newRow("nothing left") << QByteArray(" .. ") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void favoriteNamesBecomeFileNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, fileName);
        QCOMPARE(shortcutFileName(name), fileName);
    }

    // Written as other browsers write it, read back by our own reader, and
    // an existing file replaced whole.
    void writtenShortcutsReadBack()
    {
        const QByteArray path = QFile::encodeName(m_home.path()) + "/Page.url";
        // The old file has an extra IconIndex line. The exact comparison below would show it if
        // the write kept anything of the former text.
        writeBytes(QFile::decodeName(path), "[InternetShortcut]\r\nURL=http://old.example/\r\nIconIndex=3\r\n");
        WriteShortcutFile(path, "http://127.0.0.1:8000/a?b=c&d=%C3%A9");
        QCOMPARE(readBytes(QFile::decodeName(path)), QByteArray("[InternetShortcut]\r\nURL=http://127.0.0.1:8000/a?b=c&d=%C3%A9\r\n"));
        QCOMPARE(ReadShortcutURL(path), QByteArray("http://127.0.0.1:8000/a?b=c&d=%C3%A9"));
        // Hidden files are listed too, so a temporary file left beside the shortcut under a
        // similar name would show.
        QCOMPARE(QDir(m_home.path()).entryList({"Page*"}, QDir::Files | QDir::Hidden), QStringList{"Page.url"});
        // The longest name a favorite gets is one a file may have.
        const QByteArray longest = QFile::encodeName(m_home.path()) + '/' + shortcutFileName(QByteArray(300, 'x'));
        WriteShortcutFile(longest, "http://a.example/");
        QCOMPARE(ReadShortcutURL(longest), QByteArray("http://a.example/"));
    }

    // A folder that is a plain file cannot hold the shortcut, even for root.
    void unwritableShortcutThrowsNamingTheFile()
    {
        // The path below runs through a plain file, so the failure does not depend on permissions,
        // which root would pass over.
        const QString notAFolder = m_home.path() + QStringLiteral("/plain");
        writeBytes(notAFolder, "x");
        try {
            WriteShortcutFile(QFile::encodeName(notAFolder) + "/Page.url", "http://a.example/");
            QFAIL("the write did not fail");
        } catch (const Error &error) {
            // The message must carry the full path, since it is what tells the user which file
            // failed.
            QVERIFY2(QString::fromUtf8(error.what()).contains(notAFolder + QStringLiteral("/Page.url")), error.what());
        }
        QCOMPARE(readBytes(notAFolder), QByteArray("x"));
    }

    // Enough files for the reads to go side by side; /proc/self/mem opens but
    // fails at the first read, even for root.
    void readsManyInOrderKeepingEachError()
    {
        ShortcutTree tree;
        Paths files;
        for (int i = 0; i < 1000; ++i) {
            const QString name = QStringLiteral("%1.url").arg(i);
            // One bad entry well inside the list shows that an error neither stops the later reads
            // nor shifts their results.
            if (i == 700)
                tree.link({name + "=/proc/self/mem"});
            else
                tree.add({name});
            files.append(QFile::encodeName(tree.path(name)));
        }
        const std::vector<ShortcutRead> reads = ReadShortcutURLs(files);
        QCOMPARE(reads.size(), size_t(1000));
        // Result i belongs to files[i], however the reads were shared out. Each file holds an
        // address of its own, so a swapped pair would show. The failed entry has an error and an
        // empty address.
        for (int i = 0; i < 1000; ++i) {
            QCOMPARE(bool(reads[i].error), i == 700);
            QCOMPARE(reads[i].address, i == 700 ? QByteArray() : shortcutAddress(QStringLiteral("%1.url").arg(i)));
        }
        // The stored exception must keep its type, so that a caller can rethrow it later and catch
        // it as an Error.
        QVERIFY_THROWS_EXCEPTION(Error, std::rethrow_exception(reads[700].error));
    }

    void missingFileOrFolderReadsEmpty()
    {
        const QByteArray home = QFile::encodeName(m_home.path());
        // A folder may carry a shortcut's name. Like a missing file it reads as empty, while a
        // file that exists but cannot be read is an error.
        QVERIFY(QDir().mkpath(m_home.path() + QStringLiteral("/folder.url")));
        QCOMPARE(ReadShortcutURL(home + "/folder.url"), QByteArray());
        QCOMPARE(ReadShortcutURL(home + "/missing.url"), QByteArray());
    }

    void unreadableFileIsAnError()
    {
        ShortcutTree tree;
        tree.add({"locked.url"});
        // Without read permission the open fails for anyone but root, so the read is done in the
        // unprivileged child.
        QVERIFY(QFile::setPermissions(tree.path("locked.url"), QFile::WriteOwner));
        const ChildRun run = runUnprivileged({"--read", tree.path("locked.url")});
        QVERIFY(run.finished);
        // The code 2 comes from childMain's handler, so the failure was thrown as an Error and was
        // not taken for an empty address.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.out.contains("locked.url") && run.out.contains("Permission denied"), run.out.constData());
    }
};

int main(int argc, char **argv)
{
    // The child modes must be taken before Qt Test sees the arguments, as it would refuse options
    // it does not know. The child also returns before a test home or an application object is
    // made.
    if (argc == 3 && (qstrcmp(argv[1], "--search") == 0 || qstrcmp(argv[1], "--read") == 0))
        return childMain(argv[1], argv[2]);
    TestHome home;
    QCoreApplication app(argc, argv);
    TestFavoritesSearch test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_favorites_search.moc"
