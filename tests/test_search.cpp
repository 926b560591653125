// Words typed into the address box: which text is words, the address that
// searches for them, and the search address kept in the store.
#include "TestSupport.h"
#include "platform/Registry.h"
#include "search/SearchAddress.h"

#include <QFile>
#include <QSettings>
#include <QTest>

// Runs tables of typed text through isSearchWords and searchAddressFor, then takes
// readSearchAddress and writeSearchAddress through the store file. Qt Test calls each _data slot
// first and hands its rows one at a time to the slot of the same name, which fetches the columns
// by name, so a column's name and type must match in both. The store test uses no rows; it deletes
// the store file itself so that its first read finds nothing kept.
class TestSearch : public QObject {
    Q_OBJECT
    TestHome m_home;

private slots:
    void wordsOrAddress_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("words");
        QTest::newRow("words with a blank") << QByteArray("small fast browser") << true;
        QTest::newRow("one word") << QByteArray("kelvro") << true;
        QTest::newRow("one word, blanks around it") << QByteArray("  kelvro ") << true;
        QTest::newRow("words with a dot") << QByteArray("what is qt.io") << true;
        QTest::newRow("a sentence with a colon") << QByteArray("Note: a thing") << true;
        QTest::newRow("UTF-8 words") << QByteArray("grüße aus köln") << true;
        QTest::newRow("host name") << QByteArray("kelvro.example") << false;
        QTest::newRow("localhost") << QByteArray("localhost") << false;
        QTest::newRow("LocalHost") << QByteArray("LocalHost") << false;
        QTest::newRow("host and port") << QByteArray("localhost:8080") << false;
        QTest::newRow("address with a scheme") << QByteArray("https://kelvro.example/a") << false;
        QTest::newRow("scheme, then a blank") << QByteArray("http://a b") << false;
        QTest::newRow("about page") << QByteArray("about:blank") << false;
        QTest::newRow("absolute path") << QByteArray("/home/user/page.html") << false;
        QTest::newRow("relative path") << QByteArray("pages/index") << false;
        QTest::newRow("Windows path") << QByteArray("C:\\pages\\index.htm") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("blanks only") << QByteArray("   ") << false;
    }
    void wordsOrAddress()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, words);
        QCOMPARE(isSearchWords(text), words);
    }

    // Outer blanks are dropped and the rest is percent-encoded byte by byte: " c++ & q=1 " gives
    // c%2B%2B%20%26%20q%3D1, with an inner blank as %20 and not as a plus sign.
    void searchAddress_data()
    {
        QTest::addColumn<QByteArray>("words");
        QTest::addColumn<QByteArray>("searchAddress");
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("blanks and signs encoded") << QByteArray(" c++ & q=1 ") << QByteArray("https://s.example/?q=%s")
                                                  << QByteArray("https://s.example/?q=c%2B%2B%20%26%20q%3D1");
        QTest::newRow("UTF-8 as bytes") << QByteArray("köln") << QByteArray("https://s.example/?q=%s")
                                        << QByteArray("https://s.example/?q=k%C3%B6ln");
        QTest::newRow("unreserved kept") << QByteArray("a-b_c.d~e") << QByteArray("https://s.example/?q=%s")
                                         << QByteArray("https://s.example/?q=a-b_c.d~e");
        QTest::newRow("every %s") << QByteArray("x y") << QByteArray("https://s.example/%s?q=%s")
                                  << QByteArray("https://s.example/x%20y?q=x%20y");
        QTest::newRow("no %s: at the end") << QByteArray("x") << QByteArray("https://s.example/?q=")
                                           << QByteArray("https://s.example/?q=x");
        // The expected address is spelled out instead of built from DefaultSearchAddress, so a
        // change of the default fails here until this row is changed too.
        QTest::newRow("the default") << QByteArray("small browser") << QByteArray(DefaultSearchAddress)
                                     << QByteArray("https://duckduckgo.com/?q=small%20browser");
    }
    void searchAddress()
    {
        QFETCH(QByteArray, words);
        QFETCH(QByteArray, searchAddress);
        QFETCH(QByteArray, address);
        QCOMPARE(searchAddressFor(words, searchAddress), address);
    }

    // Missing and empty give the default; what is stored is read back as
    // it stands, under the program's key.
    void theStoredSearchAddress()
    {
        QFile::remove(Registry::storePath());
        QCOMPARE(readSearchAddress(), QByteArray(DefaultSearchAddress));
        writeSearchAddress("");
        QCOMPARE(readSearchAddress(), QByteArray(DefaultSearchAddress));
        writeSearchAddress("http://127.0.0.1/find?w=%s");
        QCOMPARE(readSearchAddress(), QByteArray("http://127.0.0.1/find?w=%s"));
        // QSettings reads the file directly: if the reading and writing functions agreed on a
        // wrong key, the comparison above would still pass and only this one would fail.
        const QSettings onDisk(Registry::storePath(), QSettings::IniFormat);
        QCOMPARE(onDisk.value(QStringLiteral("Software/Kelvro/searchAddress")).toString(),
                 QStringLiteral("http://127.0.0.1/find?w=%s"));
    }
};

// The guiless main makes a QCoreApplication, so this test runs without a display.
QTEST_GUILESS_MAIN(TestSearch)
#include "test_search.moc"
