// Ad blocking in real pages: a page on the local server pulls pictures from
// a host EasyList names (every host is sent to 127.0.0.1, so the server sees
// what the browser really asks for). The listed picture is never asked for
// while the page's own and the user's exception are; an allowed site and
// blocking turned off get everything; the status bar counts what was kept
// back.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "adblock/BlockingPolicy.h"
#include "adblock/FilterLists.h"
#include "main/frmSettings.h"
#include "page/BlockedCount.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

using namespace adblock;

namespace {

// A host EasyList blocks as "||ad.doubleclick.net^".
const QByteArray ListedHost = "ad.doubleclick.net";
const QByteArray SiteHost = "site.test";

} // namespace

class TestAdblockPages : public QObject {
    Q_OBJECT
    LocalHttpServer m_server;
    MainWindowFixture m_fixture;
    QTemporaryDir m_folder;

    QByteArray at(const QByteArray &host, const QByteArray &path) const
    {
        return m_server.url(path).replace(QStringLiteral("127.0.0.1"), QString::fromLatin1(host)).toLatin1();
    }

    // Loads the page afresh and gives which of its pictures were asked for.
    QSet<QByteArray> picturesAskedFor()
    {
        const int before = int(m_server.requests().size());
        TfrmPage *page = m_fixture.activePage();
        LoadWatcher loads(*page->WB);
        const QByteArray address = at(SiteHost, "/page");
        page->NavigateTo(address);
        if (!loads.waitFor(QString::fromLatin1(address)))
            return {"no load"};
        QSet<QByteArray> asked;
        for (qsizetype i = before; i < m_server.requests().size(); ++i)
            if (m_server.requests().at(i).path.endsWith(".png"))
                asked.insert(m_server.requests().at(i).headers.value("host").split(':').value(0) + m_server.requests().at(i).path);
        return asked;
    }

private slots:
    void initTestCase()
    {
        for (const QString &list : packagedListPaths())
            if (!QFileInfo::exists(list))
                QSKIP(qPrintable(QStringLiteral("the packaged list %1 is not installed").arg(list)));
        QVERIFY(m_server.listen());
        static const QByteArray picture = QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");
        for (const QByteArray path : {"/own.png", "/ad.png", "/excepted.png"})
            m_server.add(path, {picture, "image/png"});
        m_server.add("/page", {"<title>page</title><img src='" + at(SiteHost, "/own.png") + "'><img src='"
                                   + at(ListedHost, "/ad.png") + "'><img src='" + at(ListedHost, "/excepted.png")
                                   + "'>"});
        // The user's own list lets one of the listed host's pictures through.
        const QString userList = m_folder.filePath(QStringLiteral("filters.txt"));
        writeBytes(userList, "! mine\n@@||" + ListedHost + "^*/excepted.png\n");
        const LoadedMatcher loaded = loadMatcher(packagedListPaths(), {userList});
        QVERIFY2(loaded.problems.isEmpty(), qPrintable(loaded.problems.join(u'\n')));
        BlockingPolicy::shared().setMatcher(loaded.matcher);
        QVERIFY(m_fixture.openWithFirstPage());
    }
    void init()
    {
        BlockingPolicy::shared().setEnabled(true);
        BlockingPolicy::shared().setAllowedSites({});
    }

    void listedHostBlocked()
    {
        const QSet<QByteArray> asked = picturesAskedFor();
        QCOMPARE(asked, (QSet<QByteArray>{SiteHost + "/own.png", ListedHost + "/excepted.png"}));
        TfrmPage *page = m_fixture.activePage();
        QCOMPARE(page->WB->blockedRequests(), 1);
        auto *count = page->StatusBar->findChild<BlockedCount *>(QStringLiteral("lblBlocked"));
        QVERIFY(count);
        QVERIFY(count->isVisible());
        QCOMPARE(count->text(), QStringLiteral("1 request blocked"));
    }

    void allowedSiteGetsEverything()
    {
        BlockingPolicy::shared().setAllowedSites({"site.test"});
        QVERIFY(picturesAskedFor().contains(ListedHost + "/ad.png"));
        TfrmPage *page = m_fixture.activePage();
        QCOMPARE(page->WB->blockedRequests(), 0);
        QVERIFY(!page->StatusBar->findChild<BlockedCount *>(QStringLiteral("lblBlocked"))->isVisible());
    }

    void blockingOffGetsEverything()
    {
        BlockingPolicy::shared().setEnabled(false);
        QVERIFY(picturesAskedFor().contains(ListedHost + "/ad.png"));
    }

    // The settings window writes both settings and the pages follow them at
    // once; a later window shows what was written.
    void settingsWindow()
    {
        auto *window = new TfrmSettings(nullptr);
        window->show();
        auto *block = window->findChild<QCheckBox *>(QStringLiteral("chkBlockAds"));
        auto *sites = window->findChild<QLineEdit *>(QStringLiteral("edAllowedSites"));
        QVERIFY(block && sites);
        QVERIFY(block->isChecked());
        block->setChecked(false);
        sites->setText(QStringLiteral("Site.test, other.org"));
        window->buttons->button(QDialogButtonBox::Apply)->click();
        QVERIFY(!readBlockAds());
        QCOMPARE(readAdsAllowedOn(), (QList<QByteArray>{"site.test", "other.org"}));
        QVERIFY(!BlockingPolicy::shared().isEnabled());
        QVERIFY(BlockingPolicy::shared().isAllowedSite("www.other.org"));
        window->close();

        auto *again = new TfrmSettings(nullptr);
        QVERIFY(!again->findChild<QCheckBox *>(QStringLiteral("chkBlockAds"))->isChecked());
        QCOMPARE(again->findChild<QLineEdit *>(QStringLiteral("edAllowedSites"))->text(),
                 QStringLiteral("site.test other.org"));
        again->findChild<QCheckBox *>(QStringLiteral("chkBlockAds"))->setChecked(true);
        again->buttons->button(QDialogButtonBox::Ok)->click();
        QVERIFY(readBlockAds());
        QVERIFY(BlockingPolicy::shared().isEnabled());
    }

    void cleanupTestCase() { m_fixture.close(); }
};

int main(int argc, char **argv)
{
    TestHome home;
    // Every host is this machine, where the test's server answers.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --host-resolver-rules=\"MAP * 127.0.0.1\"");
    TWebBrowser::prepareProcess();
    Application app(argc, argv);
    TestAdblockPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_adblock_pages.moc"
