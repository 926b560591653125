// Closed pages coming back: the list the program keeps while it runs, and
// the History menu's way to open them again with their back and forward
// history, in the slot and tab a new page takes.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "closedpages/ClosedPages.h"

#include <QMenu>
#include <QMenuBar>

namespace {

QByteArray titledPage(const QByteArray &title)
{
    return "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>";
}

QStringList closedPageCaptions()
{
    QStringList captions;
    for (const ClosedPage &page : closedPages().pages())
        captions.append(closedPageCaption(page));
    return captions;
}

} // namespace

class ClosedPagesTest : public QObject {
    Q_OBJECT

    MainWindowFixture m_main;
    LocalHttpServer m_server;

    TfrmMain &main() const { return *frmMain; }

    // A page that shows `path` from the test server, reached by NavigateTo.
    [[nodiscard]] bool openOn(const QByteArray &path)
    {
        OpenPage(QByteArray());
        TfrmPage *page = CurrentPage();
        LoadWatcher loads(*page->WB);
        if (!loads.waitFor(QString()))
            return false;
        page->NavigateTo(m_server.url(path).toUtf8());
        return loads.waitFor(m_server.url(path)) && waitUntil([&] { return page->windowTitle() == path.mid(1); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        for (const QByteArray name : {"one", "two", "three", "four"})
            m_server.on("/" + name, [name](const LocalHttpServer::Request &, QTcpSocket *socket) {
                LocalHttpServer::replyHtml(socket, titledPage(name));
            });
    }
    void init()
    {
        QVERIFY(m_main.openWithFirstPage());
        while (closedPages().take(0)) {
        }
    }
    void cleanup() { m_main.close(); }

    // Newest first, at most the 25 last, an entry taken out as it comes
    // back, and a caption for a page that had no title.
    void listKeepsTheNewestAndDropsTheOldest()
    {
        ClosedPages list;
        for (int i = 0; i < 27; ++i)
            list.add({QStringLiteral("page %1").arg(i), "http://a/" + QByteArray::number(i), {}});
        QCOMPARE(list.pages().size(), ClosedPages::Kept);
        QCOMPARE(list.pages().first().title, QStringLiteral("page 26"));
        QCOMPARE(list.pages().last().title, QStringLiteral("page 2"));
        QCOMPARE(list.take(1)->title, QStringLiteral("page 25"));
        QCOMPARE(list.pages().size(), ClosedPages::Kept - 1);
        QVERIFY(!list.take(ClosedPages::Kept - 1));
        QVERIFY(!list.take(-1));
        QCOMPARE(closedPageCaption({QString(), "http://untitled/", {}}), QStringLiteral("http://untitled/"));
    }

    // Closed with its tab's close, the page comes back on its address, at
    // the end of the strip in the lowest free slot, in front, and Back
    // takes it where it was before.
    void reopenedPageKeepsItsAddressAndHistory()
    {
        QVERIFY(openOn("/one"));
        TfrmPage *first = CurrentPage();
        first->NavigateTo(m_server.url("/two").toUtf8());
        QVERIFY(waitUntil([&] { return first->windowTitle() == QStringLiteral("two"); }, 30000));
        QVERIFY(openOn("/three"));
        QCOMPARE(first->Slot, 1);
        const QPointer<TfrmPage> closed = first;
        QVERIFY(MainWindowFixture::closePage(first));
        QTRY_VERIFY(closed.isNull());
        QCOMPARE(closedPageCaptions(), QStringList({"two"}));

        // The new page may take the closed one's memory, so it is known by
        // its slot and its address, not by where it lives.
        main().mnuHistoryReopen->trigger();
        TfrmPage *back = CurrentPage();
        QVERIFY(back);
        QCOMPARE(back->Slot, 1);
        QCOMPARE(back->TabPos, main().TabControl->count() - 1);
        // Back only once the page's load has completed: the address shows
        // early, and a load cut short may end the next one's progress.
        LoadWatcher loads(*back->WB);
        QVERIFY(loads.waitFor(m_server.url("/two")));
        QVERIFY(closedPages().isEmpty());
        // The address the page comes back on opens no suggestions.
        QTRY_COMPARE(back->edAddr->text(), m_server.url("/two"));
        QVERIFY(!back->lstHistory->isVisible());
        back->cmdBack->click();
        QVERIFY(waitUntil([&] { return back->WB->LocationURL() == m_server.url("/one"); }, 30000));
        QVERIFY2(waitUntil([&] { return back->edAddr->text() == m_server.url("/one"); }), qPrintable(back->edAddr->text()));
    }

    // The menu lists the closed pages by title, newest first, and an item
    // brings back that page, not the newest; with none, "Reopen Closed
    // Page" is there but offers nothing. A blank page leaves nothing.
    void historyMenuListsTheClosedPages()
    {
        emit main().mnuHistory->aboutToShow();
        QVERIFY(!main().mnuHistoryReopen->isEnabled());
        emit main().mnuHistory->aboutToHide();
        QVERIFY(openOn("/one"));
        QVERIFY(openOn("/two"));
        QVERIFY(MainWindowFixture::closePage(PageOfTab(1)));
        QVERIFY(MainWindowFixture::closePage(PageOfTab(1)));
        QVERIFY(MainWindowFixture::closePage(PageOfTab(0)));
        QCOMPARE(closedPageCaptions(), QStringList({"two", "one"}));

        QMenu &menu = *main().mnuHistory;
        emit menu.aboutToShow();
        QStringList captions;
        for (const QAction *item : menu.actions())
            captions.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        emit menu.aboutToHide();
        QCOMPARE(captions.mid(0, 5), QStringList({"&Reopen Closed Page", "-", "&two", "&one", "-"}));
        QVERIFY(main().mnuHistoryReopen->isEnabled());

        QAction *one = menu.actions().at(3);
        one->trigger();
        QVERIFY(waitUntil([] { return CurrentPage() && CurrentPage()->windowTitle() == QStringLiteral("one"); }, 30000));
        QCOMPARE(closedPageCaptions(), QStringList({"two"}));
    }

    // The History menu stands between Favorites and Tools with a letter of
    // its own, so that the letters of the others stay as they were.
    void historyMenuSitsBetweenFavoritesAndTools()
    {
        QStringList entries;
        for (const QAction *entry : main().MainMenu->actions())
            entries.append(entry->text());
        QCOMPARE(entries, QStringList({"&File", "F&avorites", "Hi&story", "&Tools", "&Help"}));
        QCOMPARE(main().mnuHistoryReopen->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+T")));
    }
};

KELVRO_GUI_TEST_MAIN(ClosedPagesTest)
#include "test_closed_pages.moc"
