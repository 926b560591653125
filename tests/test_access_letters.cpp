// Access letters of a menu's items: the first letter of each caption that no
// item above it took, and how the letter is marked in the item's text.
#include "platform/AccessLetters.h"

#include <QTest>

// Runs each menu, given as its captions from top to bottom, through accessLetterPositions and
// withAccessMark in turn, and compares the finished texts with the expected ones. The rows hold no
// positions, so the two functions are checked together, by the text they produce.
class TestAccessLetters : public QObject {
    Q_OBJECT
private slots:
    void lettersAndMarks_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("menu bar") << QStringList{"File", "Favorites", "Tools", "Help"}
                                  << QStringList{"&File", "F&avorites", "&Tools", "&Help"};
        QTest::newRow("file menu") << QStringList{"New tab", "Open", "Quit"} << QStringList{"&New tab", "&Open", "&Quit"};
        QTest::newRow("tab menu") << QStringList{"Close tab", "Rename tab", "New tab", "Copy tab"}
                                  << QStringList{"&Close tab", "&Rename tab", "&New tab", "C&opy tab"};
        // "ABC" finds its A taken by "abc" and gets B; "Bad" then finds both B and a taken and
        // falls to d, at position 2.
        QTest::newRow("case ignored") << QStringList{"abc", "ABC", "Bad"} << QStringList{"&abc", "A&BC", "Ba&d"};
        QTest::newRow("blanks and signs skipped, digits taken")
            << QStringList{"  -x", "2024 news", "... 2"} << QStringList{"  -&x", "&2024 news", "... 2"};
        QTest::newRow("no letter left") << QStringList{"ab", "ba", "b"} << QStringList{"&ab", "&ba", "b"};
        // A caption's own ampersand is doubled, so that the menu shows it as a sign: "A&B" with
        // its letter at position 0 becomes "&A&&B".
        QTest::newRow("ampersands are text") << QStringList{"& co", "A&B"} << QStringList{"&& &co", "&A&&B"};
        QTest::newRow("letters beyond ASCII") << QStringList{"Über", "über", "Ärger"}
                                              << QStringList{"&Über", "ü&ber", "&Ärger"};
        QTest::newRow("empty caption") << QStringList{"", "x"} << QStringList{"", "&x"};
    }
    void lettersAndMarks()
    {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, marked);
        const QList<qsizetype> positions = accessLetterPositions(captions);
        // A caption that gets no letter still has an entry, as the loop below pairs captions and
        // positions by index.
        QCOMPARE(positions.size(), captions.size());
        QStringList texts;
        for (qsizetype i = 0; i < captions.size(); ++i)
            texts.append(withAccessMark(captions[i], positions[i]));
        QCOMPARE(texts, marked);
    }
};

QTEST_APPLESS_MAIN(TestAccessLetters)
#include "test_access_letters.moc"
