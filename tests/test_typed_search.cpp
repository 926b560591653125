// Words typed into the address box go to the search address through
// NavigateTo; a typed address the browser refuses shows its error box and
// is not recorded.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "main/frmSettings.h"
#include "search/SearchAddress.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include <QLineEdit>
#include <QMessageBox>

class TestTypedSearch : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    LocalHttpServer m_server;

    TfrmPage &page() { return *Pages[0]; }

    void type(const QString &text)
    {
        page().edAddr->setFocus();
        page().edAddr->clear();
        QTest::keyClicks(page().edAddr, text);
        QTest::keyClick(page().edAddr, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        m_server.add("/search", {"<title>Results</title>"});
        m_server.add("/page", {"<title>Page</title>"});
    }
    void init() { QVERIFY(m_main.openWithFirstPage()); }
    void cleanup() { m_main.close(); }

    void wordsGoToTheSearchAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("query");
        QTest::newRow("words") << "small fast browser" << "small%20fast%20browser";
        QTest::newRow("one word") << "kelvro" << "kelvro";
    }
    void wordsGoToTheSearchAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, query);
        writeSearchAddress(m_server.url("/search").toUtf8() + "?q=%s");
        const int searchesBefore = m_server.requests("/search");
        type(typed);
        // The location as the browser reports it, its blanks shown as blanks.
        const QString results = QUrl(m_server.url("/search") + QStringLiteral("?q=") + query).toString();
        QVERIFY(m_main.loads().waitFor(results));
        QCOMPARE(m_server.requests("/search"), searchesBefore + 1);
        QCOMPARE(page().edAddr->text(), results);
        QCOMPARE(History.first(), results.toUtf8());
        QVERIFY(!History.toList().contains(typed.toUtf8()));
    }

    // An address is never searched for, even with the search address set.
    void anAddressIsNotSearchedFor()
    {
        writeSearchAddress(m_server.url("/search").toUtf8() + "?q=%s");
        const int searchesBefore = m_server.requests("/search");
        const QString address = m_server.url("/page");
        type(address);
        QVERIFY(m_main.loads().waitFor(address));
        QCOMPARE(m_server.requests("/search"), searchesBefore);
    }

    // The field shows the default as its hint while none is stored; what OK
    // writes is searched with from then on, and an emptied field gives the
    // default back.
    void theSettingsWindowEditsTheSearchAddress()
    {
        writeSearchAddress("");
        for (const QByteArray &address : {m_server.url("/search").toUtf8() + "?w=%s", QByteArray()}) {
            auto *settings = new TfrmSettings(frmMain);
            settings->show();
            QLineEdit *field = settings->browsingOptions->edSearchAddress;
            QCOMPARE(field->placeholderText(), QString::fromLatin1(DefaultSearchAddress));
            field->setText(QString::fromUtf8(address));
            settings->buttons->button(QDialogButtonBox::Ok)->click();
            QCOMPARE(readSearchAddress(), address.isEmpty() ? QByteArray(DefaultSearchAddress) : address);
        }
        auto *settings = new TfrmSettings(frmMain);
        QCOMPARE(settings->browsingOptions->edSearchAddress->text(), QString());
        settings->close();
    }

    void aRefusedAddressShowsItsErrorAndIsNotRecorded()
    {
        const QString address = m_server.url("/page");
        type(address);
        QVERIFY(m_main.loads().waitFor(address));
        const QList<QByteArray> historyBefore = History;
        QString error;
        const ModalAnswer<QMessageBox> box([&](QMessageBox &shown) {
            error = shown.text();
            shown.accept();
        });
        // A host name with an empty part: an address, and no valid one.
        const QString refused = QStringLiteral("kelvro..example");
        type(refused);
        QVERIFY(box.wait());
        QCOMPARE(error, QStringLiteral("The address \"%1\" is not valid.").arg(refused));
        QCOMPARE(History, historyBefore);
        QCOMPARE(page().edAddr->text(), refused);
        QCOMPARE(page().WB->LocationURL(), address);
    }
};

KELVRO_GUI_TEST_MAIN(TestTypedSearch)
#include "test_typed_search.moc"
