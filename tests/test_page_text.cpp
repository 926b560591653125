// What a status text and a title become on the page window: whether a
// status text is taken for a link, and a title cut to a tab's label.
#include "page/PageText.h"

#include <QTest>

// Runs tables of texts through looksLikeLink and tabLabelFor and compares each result exactly.
// Both functions go by positions counted in UTF-16 units, so the rows sit in pairs around a limit:
// the last text that passes and the first that does not. Qt Test calls each _data method first,
// then the method of the same name once per row.
class TestPageText : public QObject {
    Q_OBJECT
private slots:
    void linkTest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isLink");
        QTest::newRow("http address") << "http://example.com/a" << true;
        QTest::newRow("seven-letter scheme") << "newsrss://feed" << true;
        // The slash decides before the colon: the colon at 9 alone would make this a link, but the
        // slash comes at 10.
        QTest::newRow("eight-letter scheme: / at 10") << "abcdefgh://x" << false;
        QTest::newRow("drive path") << "C:\\dir\\file.htm" << true;
        QTest::newRow("/ at 9") << "12345678/" << true;
        QTest::newRow("/ at 10") << "123456789/" << false;
        QTest::newRow("/ at 10 wins over an earlier backslash") << "a\\3456789/" << false;
        QTest::newRow(": at 9") << "mailto12:x" << true;
        QTest::newRow(": at 10") << "123456789:x" << false;
        QTest::newRow("no separator") << "Done" << false;
        QTest::newRow("empty") << "" << false;
        // Four emoji take 8 units, so the slash is the ninth and still in range.
        QTest::newRow("surrogate pair counts two") << QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                                                                        "\xF0\x9F\x98\x80\xF0\x9F\x98\x80/")
                                                   << true;
        QTest::newRow("surrogate pairs push / to 10") << QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                                                                            "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                                                                            "x/")
                                                      << false;
    }
    void linkTest()
    {
        QFETCH(QString, text);
        QFETCH(bool, isLink);
        QCOMPARE(looksLikeLink(text), isLink);
    }

    void tabLabels_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("20 units, whole") << "12345678901234567890" << "12345678901234567890";
        // Past 20 units the first 16 stay and the 4 units of " ..." follow, so the label is 20
        // units long again.
        QTest::newRow("21 units, cut") << "123456789012345678901" << "1234567890123456 ...";
        const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
        // 15 digits and half the pair make 16 units. A cut there would leave a broken character,
        // so the label grows to 21 units.
        QTest::newRow("pair across the cut stays whole")
            << QStringLiteral("123456789012345") + pair + QStringLiteral("6789") << QStringLiteral("123456789012345") + pair + QStringLiteral(" ...");
        QTest::newRow("pair before the cut") << QStringLiteral("12345678901234") + pair + QStringLiteral("56789")
                                             << QStringLiteral("12345678901234") + pair + QStringLiteral(" ...");
    }
    void tabLabels()
    {
        QFETCH(QString, title);
        QFETCH(QString, label);
        QCOMPARE(tabLabelFor(title), label);
    }
};

QTEST_GUILESS_MAIN(TestPageText)
#include "test_page_text.moc"
