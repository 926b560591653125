// A page's progress events while the user types into its address box: what
// the user typed stays, every other step of the progress handling goes on.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"

#include <QLineEdit>
#include <QProgressBar>

class TestTypingDuringLoad : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    LocalHttpServer m_server;

    TfrmPage &page() { return *Pages[0]; }

private slots:
    void initTestCase() { QVERIFY(m_server.listen()); }
    void init()
    {
        // Its progress events keep coming until the test releases the rest;
        // added anew for every test, as a release holds for later requests.
        m_server.add("/slow", LocalHttpServer::heldBack("<p>second part</p></body></html>"));
        QVERIFY(m_main.openWithFirstPage());
    }
    void cleanup() { m_main.close(); }

    void typedTextOutlivesTheLoad_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leaveTheBox");
        QTest::addColumn<bool>("kept");
        QTest::newRow("typing") << "exam" << false << true;
        QTest::newRow("in the box, nothing typed") << "" << false << false;
        QTest::newRow("typed, then left the box") << "exam" << true << false;
    }
    void typedTextOutlivesTheLoad()
    {
        QFETCH(QString, typed);
        QFETCH(bool, leaveTheBox);
        QFETCH(bool, kept);
        History = {"example.org"};
        const QString slow = m_server.url("/slow");
        page().NavigateTo(slow.toUtf8());

        QLineEdit *box = page().edAddr;
        box->setFocus(Qt::MouseFocusReason);
        QVERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, typed);
        const bool listShown = !typed.isEmpty();
        QCOMPARE(page().lstHistory->isVisible(), listShown);
        if (leaveTheBox)
            page().WB->setFocus(Qt::MouseFocusReason);
        // The load gets under way and reports its progress after the typing.
        QTRY_VERIFY(page().WB->Busy());
        m_server.release("/slow");
        QVERIFY(m_main.loads().waitFor(slow));

        QCOMPARE(box->text(), kept ? typed : slow);
        // Typing cleared the flag; a write of the location set it again.
        QCOMPARE(page().SkipAddrChange, !kept && (typed.isEmpty() || leaveTheBox));
        QCOMPARE(page().lstHistory->isVisible(), listShown);
        // The rest of the handling went on as ever.
        QVERIFY(page().ProgressBar->isHidden());
        QCOMPARE(History.first(), slow.toUtf8());
    }

    void anAddressTypedAndSentNoLongerHoldsTheBox()
    {
        const QString slow = m_server.url("/slow");
        const QString typed = slow.mid(QStringLiteral("http://").size());
        page().edAddr->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(page().edAddr, typed);
        QTest::keyClick(page().edAddr, Qt::Key_Return);
        // Back in the box with nothing typed since: the location comes in.
        page().edAddr->setFocus(Qt::MouseFocusReason);
        QCOMPARE(page().edAddr->text(), typed);
        m_server.release("/slow");
        QVERIFY(m_main.loads().waitFor(slow));
        QCOMPARE(page().edAddr->text(), slow);
    }
};

KELVRO_GUI_TEST_MAIN(TestTypingDuringLoad)
#include "test_typing_during_load.moc"
