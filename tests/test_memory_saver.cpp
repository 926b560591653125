// A page the user has not looked at for the chosen time gives the engine's
// page process back and keeps everything the program shows of it; it loads
// again from its own history when it comes forward. Pages that hold
// something only their process has are never let go.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "main/MemorySaverChoice.h"
#include "main/frmSettings.h"
#include "page/MemorySaver.h"
#include "platform/Registry.h"
#include "saver/MemorySaverRules.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

const QString ReloadedNotice = QStringLiteral("This page was reloaded to save memory.");

QByteArray titled(const QByteArray &title, const QByteArray &body = {})
{
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

QWebEnginePage *enginePageOf(const TfrmPage *page)
{
    return page->WB->findChild<QWebEngineView *>()->page();
}

} // namespace

class TestMemorySaver : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    LocalHttpServer m_server;
    std::int64_t m_nowMs = 1000000;

    MemorySaver &saver() const { return *frmMain->findChild<MemorySaver *>(); }

    [[nodiscard]] bool loadInFirstPage(const QByteArray &path)
    {
        Pages[0]->NavigateTo(m_server.url(path).toUtf8());
        return m_main.loads().waitFor(m_server.url(path));
    }

    // A second page comes in front of the first, which is then covered.
    [[nodiscard]] bool coverTheFirstPage()
    {
        OpenPage(m_server.url("/front").toUtf8());
        return waitUntil([] { return Pages[0]->WB->isCovered(); });
    }

    // What the saver does once the first page has been covered for longer
    // than the one minute chosen, after the document has answered.
    [[nodiscard]] bool firstPageFreedAfterAMinute()
    {
        m_nowMs += 61 * 1000;
        saver().check();
        return waitUntil([] { return Pages[0]->WB->isMemoryFreed(); }, 3000);
    }

    // FreeMemory's own answer, for a page the saver would choose.
    [[nodiscard]] static bool firstPageMayBeFreed()
    {
        std::optional<bool> answer;
        Pages[0]->WB->FreeMemory([&](bool freed) { answer = freed; });
        return waitUntil([&] { return answer.has_value(); }) && *answer;
    }

private slots:
    void initTestCase()
    {
        setSaverClock([this] { return m_nowMs; });
        writeDiscardAfterMinutes(1);
        m_server.add("/a", {titled("A")});
        m_server.add("/b", {titled("B")});
        m_server.add("/front", {titled("Front")});
        m_server.add("/field", {titled("Field", "<input id=f value=start>"
                                                "<script>onload = () => { f.value = 'typed'; };</script>")});
        m_server.add("/unchanged-field", {titled("Unchanged", "<input value=start><textarea>text</textarea>"
                                                              "<input type=checkbox checked>")});
        m_server.add("/leave-listener", {titled("Leave", "<script>addEventListener('beforeunload', e => {"
                                                         "e.preventDefault(); });</script>")});
        m_server.add("/leave-handler", {titled("Leave", "<script>onbeforeunload = () => 'stay';</script>")});
        m_server.add("/alert-when-hidden", {titled("Alert", "<script>let asked = false;"
                                                            "document.addEventListener('visibilitychange', () => {"
                                                            " if (document.hidden && !asked) { asked = true;"
                                                            " setTimeout(() => alert('hidden'), 200); } });"
                                                            "</script>")});
        QVERIFY(m_server.listen());
    }

    void init() { QVERIFY(m_main.openWithFirstPage()); }
    void cleanup() { m_main.close(); }

    // The page keeps its label, caption, slot, place, address and zoom; a
    // click on its tab loads it again from its history, Back included.
    void freedPageKeepsItsStateAndComesBack()
    {
        QVERIFY(loadInFirstPage("/a"));
        QVERIFY(loadInFirstPage("/b"));
        Pages[0]->WB->runDocumentCommand(BrowserCommand::ZoomIn);
        const qreal zoom = enginePageOf(Pages[0])->zoomFactor();
        QVERIFY(zoom > 1.0);
        QVERIFY(coverTheFirstPage());

        m_nowMs += 59 * 1000;
        saver().check();
        QTest::qWait(300);
        QVERIFY(!Pages[0]->WB->isMemoryFreed());

        const int requestsOfB = m_server.requests("/b");
        QVERIFY(firstPageFreedAfterAMinute());
        QCOMPARE(enginePageOf(Pages[0])->lifecycleState(), QWebEnginePage::LifecycleState::Discarded);
        QCOMPARE(Pages[0]->windowTitle(), QStringLiteral("B"));
        QCOMPARE(m_main.tabs().label(0), QStringLiteral("B"));
        QCOMPARE(Pages[0]->TabPos, 0);
        QCOMPARE(Pages[0]->Slot, 0);
        QVERIFY(PageUsed[0]);
        QCOMPARE(Pages[0]->WB->LocationURL(), m_server.url("/b"));
        QCOMPARE(PageOfTab(0), Pages[0]);

        LoadWatcher loads(*Pages[0]->WB);
        TTabControl &tabs = m_main.tabs();
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
        QVERIFY(loads.waitFor(m_server.url("/b")));
        QCOMPARE(m_server.requests("/b"), requestsOfB + 1);
        QCOMPARE(Pages[0]->StatusBar->currentMessage(), ReloadedNotice);
        QCOMPARE(enginePageOf(Pages[0])->zoomFactor(), zoom);
        Pages[0]->cmdBack->click();
        QVERIFY(loads.waitFor(m_server.url("/a")));
    }

    // The page in front, and pages side by side, are never covered.
    void pagesInSightStay()
    {
        QVERIFY(loadInFirstPage("/a"));
        QVERIFY(coverTheFirstPage());
        TfrmPage *front = m_main.activePage();
        front->frameWindow()->showNormal();
        QVERIFY(waitUntil([] { return !Pages[0]->WB->isCovered(); }));
        m_nowMs += 3600 * 1000;
        saver().check();
        QTest::qWait(300);
        QVERIFY(!Pages[0]->WB->isMemoryFreed());
        QVERIFY(!front->WB->isMemoryFreed());
    }

    void whatTheDocumentHoldsKeepsIt_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("freed");
        QTest::newRow("fields as the document gave them") << QByteArray("/unchanged-field") << true;
        QTest::newRow("a field changed") << QByteArray("/field") << false;
        QTest::newRow("a listener for leaving") << QByteArray("/leave-listener") << false;
        QTest::newRow("a handler for leaving") << QByteArray("/leave-handler") << false;
    }
    void whatTheDocumentHoldsKeepsIt()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, freed);
        QVERIFY(loadInFirstPage(path));
        QVERIFY(coverTheFirstPage());
        QCOMPARE(firstPageMayBeFreed(), freed);
        QCOMPARE(Pages[0]->WB->isMemoryFreed(), freed);
    }

    // A box the page's script opened keeps it until it is answered.
    void aQuestionOpenKeepsIt()
    {
        QVERIFY(loadInFirstPage("/alert-when-hidden"));
        std::optional<bool> whileOpen;
        ModalAnswer<QDialog> answer([&](QDialog &box) {
            Pages[0]->WB->FreeMemory([&](bool freed) { whileOpen = freed; });
            box.accept();
        });
        QVERIFY(coverTheFirstPage());
        QVERIFY(answer.wait());
        QCOMPARE(whileOpen, std::optional<bool>(false));
        QVERIFY(firstPageMayBeFreed());
    }

    // The settings window offers the times and shows one written by hand;
    // only a change is written, and the saver reads it at its next look.
    void theSettingsWindowChoosesTheTime()
    {
        TfrmSettings settings(frmMain);
        QComboBox &choice = *settings.findChild<QComboBox *>(QStringLiteral("cboDiscardAfter"));
        QCOMPARE(choice.currentText(), QStringLiteral("1"));
        QStringList offered;
        for (int i = 0; i < choice.count(); ++i)
            offered.append(choice.itemText(i));
        QCOMPARE(offered, (QStringList{"off", "5", "15", "60", "1"}));
        choice.setCurrentIndex(choice.findText(QStringLiteral("off")));
        settings.buttons->button(QDialogButtonBox::Apply)->click();
        QCOMPARE(readDiscardAfterMinutes(), 0);
        QVERIFY(loadInFirstPage("/a"));
        QVERIFY(coverTheFirstPage());
        m_nowMs += 3600 * 1000;
        saver().check();
        QTest::qWait(300);
        QVERIFY(!Pages[0]->WB->isMemoryFreed());
        writeDiscardAfterMinutes(1);
    }
};

KELVRO_GUI_TEST_MAIN(TestMemorySaver)
#include "test_memory_saver.moc"
