// What a start makes of its command line, and the message a later start
// hands over: its bound, and what makes one malformed.
#include "TestSupport.h"
#include "handover/HandOverMessage.h"
#include "handover/ProgramClaim.h"
#include "handover/StartAddresses.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

// m_start plays the folder the program is started in. It is filled once, before the first test,
// and the command line tests share it, so a file added there can change how a later argument is
// read.
class TestHandOver : public QObject {
    Q_OBJECT

    QTemporaryDir m_start;

private slots:
    void initTestCase()
    {
        QVERIFY(m_start.isValid());
        QVERIFY(QDir(m_start.path()).mkpath(QStringLiteral("sub folder")));
        writeBytes(m_start.filePath(QStringLiteral("page.html")), "<p>page</p>");
        // In an address a bare # would begin the fragment and cut the name to "a", so this file
        // shows whether it is encoded as %23.
        writeBytes(m_start.filePath(QStringLiteral("sub folder/a#b.html")), "<p>a#b</p>");
        writeBytes(m_start.filePath(QStringLiteral("example.org")), "a file that looks like a host");
    }

    void commandLineAddresses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<int>("complaints");
        const QString start = QUrl::fromLocalFile(m_start.path()).toString();
        QTest::newRow("none") << QStringList{} << QStringList{} << 0;
        QTest::newRow("addresses as the address box takes them")
            << QStringList{"https://127.0.0.1:8080/page", "kelvro.example", "about:blank", ""}
            << QStringList{"https://127.0.0.1:8080/page", "kelvro.example", "about:blank", ""} << 0;
        // Readable as the address box shows them; only what would change
        // the address's meaning stays encoded.
        QTest::newRow("relative paths against the start folder")
            << QStringList{"page.html", "./sub folder/../page.html", "sub folder/a#b.html"}
            << QStringList{start + "/page.html", start + "/page.html", start + "/sub folder/a%23b.html"} << 0;
        QTest::newRow("an existing file wins over a host name")
            << QStringList{"example.org"} << QStringList{start + "/example.org"} << 0;
        // A leading slash is enough to make an argument a path: the second one names no file and
        // still becomes a file address, without a complaint.
        QTest::newRow("absolute paths, existing or not")
            << QStringList{m_start.filePath("page.html"), "/no/such/file.html"}
            << QStringList{start + "/page.html", "file:///no/such/file.html"} << 0;
        // Neither a leading space nor capitals hide the scheme. Three arguments are refused with
        // one complaint for each, and page.html after them still opens, so a refusal does not end
        // the reading.
        QTest::newRow("scripts and pages carried by the link open nothing")
            << QStringList{"javascript:alert(1)", " JavaScript:alert(1)", "data:text/html,<p>x</p>", "page.html"}
            << QStringList{start + "/page.html"} << 3;
        // What follows view-source: decides, and the prefix counts in capitals too: two of the
        // three are refused, while the https one passes unchanged.
        QTest::newRow("the source of a refused address opens nothing")
            << QStringList{"view-source:data:text/html,<p>x</p>", "VIEW-SOURCE:javascript:alert(1)",
                           "view-source:https://a.example/"}
            << QStringList{"view-source:https://a.example/"} << 2;
        QTest::newRow("options are none of ours") << QStringList{"--new-window", "-x", "kelvro.example"}
                                                  << QStringList{"kelvro.example"} << 2;
    }
    void commandLineAddresses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, addresses);
        QFETCH(int, complaints);
        // The start folder is passed in, so the result does not hang on the folder the test itself
        // runs in.
        const StartAddresses given = startAddresses(arguments, m_start.path());
        QCOMPARE(given.addresses, addresses);
        QCOMPARE(given.complaints.size(), complaints);
        // A complaint quotes the argument it is about. The section between the first and second
        // quotation mark is taken out, for example -x, and has to be one of those given.
        for (const QString &complaint : given.complaints)
            QVERIFY2(arguments.contains(complaint.section(u'"', 1, 1)), qPrintable(complaint));
    }

    // A file name that is no UTF-8 text (Latin-1 "café.html") still names
    // its file; other arguments are read as text.
    void commandLineBytesNameTheirFiles()
    {
        const QByteArray latin1 = "caf\xe9.html";
        // The file is made with open() on raw bytes, because a lone \xe9 is not valid UTF-8 and
        // could not pass through a QString unchanged.
        const int fd = ::open((QFile::encodeName(m_start.path()) + '/' + latin1).constData(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        // argv needs writable text, which the arrays' own buffers give. The literal is split after
        // \xe9 because the "a" that follows is a hexadecimal digit and would be read as part of
        // the escape.
        QByteArray program("kelvro"), relative(latin1), absolute(QFile::encodeName(m_start.path()) + '/' + latin1),
            missing("n\xe9" "ant.html"), text("caf\xc3\xa9.example");
        char *argv[] = {program.data(), relative.data(), absolute.data(), missing.data(), text.data()};
        const QStringList arguments = commandLineArguments(5, argv, m_start.path());
        const QString file = QUrl::fromLocalFile(m_start.path()).toString() + "/caf%E9.html";
        // The program's own name is dropped, so five arguments give four. The relative and the
        // absolute form become the same file address with %E9; the name without a file is read as
        // text, its bad byte turned into U+FFFD (ef bf bd).
        QCOMPARE(arguments, (QStringList{file, file, QString::fromUtf8("n\xef\xbf\xbd" "ant.html"),
                                         QString::fromUtf8("caf\xc3\xa9.example")}));
        // A file address made by the first step passes the second one unchanged: %E9 is neither
        // decoded nor encoded again as %25E9.
        QCOMPARE(startAddresses(arguments.first(2), m_start.path()).addresses, (QStringList{file, file}));
        QCOMPARE(QUrl::fromUserInput(file).toEncoded().right(12), QByteArray("/caf%E9.html"));
    }

    // The windows' application object takes Qt's own options from the same
    // command line: they are neither addresses nor complaints.
    void windowSystemOptionsAreLeftToQt_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("left");
        // Both options take the next argument as their value, so two pairs go and the address
        // between them stays.
        QTest::newRow("with their values") << QStringList{"-platform", "offscreen", "a.example", "-style", "fusion"}
                                           << QStringList{"a.example"};
        // With = the value is part of the same argument, so nothing after it is taken; --platform
        // takes xcb along, while --reverse has no value and must leave b.example alone.
        QTest::newRow("joined, and with two dashes")
            << QStringList{"-style=fusion", "--platform", "xcb", "--reverse", "b.example"} << QStringList{"b.example"};
        // An option is matched by its whole name: -platformx begins like -platform but stays, and
        // so does the argument after it.
        QTest::newRow("ours and unknown ones stay") << QStringList{"-x", "--help", "-platformx", "c.example"}
                                                    << QStringList{"-x", "--help", "-platformx", "c.example"};
        // The value is absent here, so the option goes alone and the reading must stop at the end
        // of the list.
        QTest::newRow("a value-taking option last") << QStringList{"d.example", "-display"} << QStringList{"d.example"};
    }
    void windowSystemOptionsAreLeftToQt()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, left);
        QCOMPARE(withoutWindowSystemOptions(arguments), left);
    }

    void messagesCarryTheirAddressesWhole_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("two") << QStringList{"https://a.example/", "file:///tmp/b c.html"};
        // One empty address has to come back as a list of one, not as the empty list of the first
        // row.
        QTest::newRow("the empty address") << QStringList{""};
        QTest::newRow("beyond Latin") << QStringList{"https://bücher.example/ページ"};
    }
    void messagesCarryTheirAddressesWhole()
    {
        QFETCH(QStringList, addresses);
        const QByteArray message = HandOver::message(addresses);
        // A message is LengthBytes bytes of length followed by the text, and the length counts the
        // text alone. That is why the reader below is given the message without its first
        // LengthBytes bytes.
        QCOMPARE(HandOver::announcedLength(message), message.size() - HandOver::LengthBytes);
        QString fault;
        const auto read = HandOver::addresses(QByteArrayView(message).sliced(HandOver::LengthBytes), fault);
        QVERIFY2(read, qPrintable(fault));
        QCOMPARE(*read, addresses);
    }

    void aMessageBeyondTheBoundIsNotMade()
    {
        // An address has 21 + 1000 = 1021 characters, so 1000 of them make about 1.02 million and
        // 1100 about 1.12 million. The bound lies between, and beyond it the result is empty, not
        // a shortened list.
        const QString address = QStringLiteral("https://long.example/") + QString(1000, u'x');
        QVERIFY(!HandOver::message(QStringList(1000, address)).isEmpty());
        QVERIFY(HandOver::message(QStringList(1100, address)).isEmpty());
    }

    void malformedMessagesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another first line") << QByteArray("kelvro-close\nhttps://a.example/\n");
        QTest::newRow("not UTF-8") << QByteArray("kelvro-open\nhttps://a.example/\xff\xfe\n");
        // \xc3 opens a sequence of two bytes, but the line end follows in place of the second.
        QTest::newRow("a cut UTF-8 sequence") << QByteArray("kelvro-open\nhttps://b\xc3\n");
        QTest::newRow("last line unended") << QByteArray("kelvro-open\nhttps://a.example/");
        QTest::newRow("a carriage return") << QByteArray("kelvro-open\nhttps://a.example/\r\n");
        QTest::newRow("a NUL") << QByteArray("kelvro-open\nhttps://a.example/\0x\n", 32);
        QTest::newRow("an escape") << QByteArray("kelvro-open\n\x1b[2Jhttps://a.example/\n");
    }
    void malformedMessagesAreRefused()
    {
        QFETCH(QByteArray, text);
        QString fault;
        // A refused message yields no addresses at all, not those read before the bad place, and
        // the reason is left in fault.
        QVERIFY(!HandOver::addresses(text, fault));
        QVERIFY(!fault.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHandOver)
#include "test_hand_over.moc"
