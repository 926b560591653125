// Deleting what the browser keeps, from the settings window: the visited
// addresses (the history file and every page's suggestions), the cache,
// the cookies and the download list, each only when the user asked for it.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "history/HistoryPath.h"
#include "history/LineFileSaver.h"
#include "main/frmSettings.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

class TestBrowsingHistory : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;

    TfrmSettings *openSettings() const
    {
        frmMain->mnuToolSSettings->trigger();
        const auto windows = frmMain->findChildren<TfrmSettings *>();
        return windows.size() == 1 ? windows.first() : nullptr;
    }

    // Clicks "Delete..." and answers the box: the check boxes whose
    // captions start with one of `checked` on, the others off, then Delete
    // (or Cancel when `confirm` is false). `offered` receives every caption.
    [[nodiscard]] bool deleteFromSettings(const QStringList &checked, bool confirm, QStringList *offered = nullptr)
    {
        TfrmSettings *settings = openSettings();
        if (!settings)
            return false;
        const ModalAnswer<QDialog> answered([&](QDialog &box) {
            for (QCheckBox *choice : box.findChildren<QCheckBox *>()) {
                const QString caption = choice->text().remove(u'&');
                if (offered)
                    offered->append(caption);
                choice->setChecked(std::any_of(checked.cbegin(), checked.cend(),
                                               [&](const QString &c) { return caption.startsWith(c); }));
            }
            auto *buttons = box.findChild<QDialogButtonBox *>();
            for (QAbstractButton *button : buttons->buttons())
                if (buttons->buttonRole(button) == (confirm ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole))
                    button->click();
        });
        settings->cmdDeleteHistory->click();
        settings->close();
        return answered.given();
    }

    // The user typed into the first page's box, so its list shows entries.
    [[nodiscard]] static bool showSuggestions(const QString &typed)
    {
        TfrmPage &page = *Pages[0];
        page.edAddr->setFocus();
        page.SkipAddrChange = false;
        QTest::keyClicks(page.edAddr, typed);
        return waitUntil([&] { return page.lstHistory->isVisible() && page.lstHistory->count() > 0; });
    }

    static QByteArray lastCookie(const LocalHttpServer &server)
    {
        return server.requests().isEmpty() ? QByteArray() : server.requests().last().headers.value("cookie");
    }

private slots:
    void init() { QVERIFY(m_main.openWithFirstPageAndNoHistoryFile()); }
    void cleanup() { m_main.closeAndRemoveHistoryFile(); }

    void addressesGoFromTheFileAndEveryList()
    {
        History = QList<QByteArray>{"http://a.example/", "http://b.example/"};
        Pages[0]->NavigateTo("");
        QVERIFY(m_main.loads().waitFor(QString()));
        historySaver().flush();
        QVERIFY(readBytes(historyFilePath()).contains("a.example"));
        QVERIFY(showSuggestions(QStringLiteral("example")));

        QStringList offered;
        QVERIFY(deleteFromSettings({QStringLiteral("Visited addresses")}, true, &offered));
        QCOMPARE(offered.size(), 4);
        QVERIFY(History.isEmpty());
        QVERIFY(!Pages[0]->lstHistory->isVisible());
        QCOMPARE(Pages[0]->lstHistory->count(), 0);
        historySaver().flush();
        QCOMPARE(readBytes(historyFilePath()), QByteArray());
    }

    void cancelDeletesNothing()
    {
        History = QList<QByteArray>{"http://a.example/"};
        QVERIFY(deleteFromSettings({QStringLiteral("Visited addresses"), QStringLiteral("Cookies")}, false));
        QCOMPARE(History.size(), 1);
    }

    // A cookie a page set is sent with the next request until the user has
    // the cookies deleted; deleting only the addresses keeps it.
    void cookiesGoOnlyWhenChosen()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.add("/set.html", {"<html><body><script>document.cookie = 'kept=1; max-age=3600';</script></body></html>"});
        server.add("/next.html", {"<html><body>next</body></html>"});
        TfrmPage &page = *Pages[0];
        page.NavigateTo(server.url("/set.html").toUtf8());
        QVERIFY(m_main.loads().waitFor(server.url("/set.html")));
        page.NavigateTo(server.url("/next.html").toUtf8());
        QVERIFY(m_main.loads().waitFor(server.url("/next.html")));
        QVERIFY(lastCookie(server).contains("kept=1"));

        QVERIFY(deleteFromSettings({QStringLiteral("Visited addresses")}, true));
        page.WB->Refresh();
        QVERIFY(m_main.loads().waitFor(server.url("/next.html")));
        QVERIFY(lastCookie(server).contains("kept=1"));

        QVERIFY(deleteFromSettings({QStringLiteral("Cookies")}, true));
        QVERIFY(waitUntil([&] {
            page.WB->Refresh();
            return m_main.loads().waitFor(server.url("/next.html")) && !lastCookie(server).contains("kept=1");
        }, 10000));
    }

    // Nothing checked, nothing to delete: the Delete button cannot be used.
    void deleteNeedsSomethingChecked()
    {
        TfrmSettings *settings = openSettings();
        QVERIFY(settings);
        bool deleteUsable = true;
        const ModalAnswer<QDialog> answered([&](QDialog &box) {
            for (QCheckBox *choice : box.findChildren<QCheckBox *>())
                choice->setChecked(false);
            auto *buttons = box.findChild<QDialogButtonBox *>();
            for (QAbstractButton *button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    deleteUsable = button->isEnabled();
            box.reject();
        });
        settings->cmdDeleteHistory->click();
        settings->close();
        QVERIFY(answered.given());
        QVERIFY(!deleteUsable);
    }
};

KELVRO_GUI_TEST_MAIN(TestBrowsingHistory)
#include "test_browsing_history.moc"
