// The history window: the search that filters it (letter case ignored,
// anywhere in the address), opening an entry in the page in front,
// deleting entries from the history and its file, and following the
// history while it is open.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "history/HistorySearch.h"
#include "main/HistoryWindow.h"

#include <QLineEdit>
#include <QListView>

namespace {

// Checks the history list's search and removal as plain functions, then the history window as the
// user works it. The function tests build their own lists and open no window; the window tests
// first open the main window, then fill the shared History, then open the history window from the
// menu. Results are read back from each place that shows them: the window's model, the page, the
// suggestions and the file.
QList<QByteArray> shownEntries(const HistoryWindow &window)
{
    QList<QByteArray> entries;
    for (const qsizetype position : window.model().positions())
        entries.append(window.model().history().at(position).toByteArray());
    return entries;
}

} // namespace

class HistoryWindowTest : public QObject {
    Q_OBJECT

    MainWindowFixture m_main;
    // Started once in initTestCase and kept for the whole run, while the main window is opened by
    // each test that needs one.
    LocalHttpServer m_server;

    // Needs an open main window. Gives null when the menu item produced no window, so a test
    // checks the result before using it.
    HistoryWindow *openWindow()
    {
        frmMain->mnuHistoryShowAll->trigger();
        return frmMain->findChild<HistoryWindow *>();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        m_server.on("/page", [](const LocalHttpServer::Request &, QTcpSocket *socket) {
            LocalHttpServer::replyHtml(socket, "<html><body>page</body></html>");
        });
    }
    void cleanup() { m_main.closeAndRemoveHistoryFile(); }

    void search_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<qsizetype>>("found");
        QTest::newRow("empty: all") << QByteArray() << QList<qsizetype>({0, 1, 2, 3, 4});
        QTest::newRow("letter case ignored") << QByteArray("EXAMPLE") << QList<qsizetype>({0, 1, 2, 3});
        QTest::newRow("anywhere") << QByteArray("/Path") << QList<qsizetype>({1});
        // Capital Ä in UTF-8 is c3 84 and small ä is c3 a4, so a match here needs more than
        // lowering ASCII letters. Entry 3 holds the small form.
        QTest::newRow("8-bit letters lowered") << QByteArray("\xc3\x84RGER") << QList<qsizetype>({3});
        // A lone e9 byte is not valid UTF-8. It has to match as the same byte, while the T between
        // the two still matches a small t.
        QTest::newRow("other bytes exact") << QByteArray("\xe9T\xe9") << QList<qsizetype>({4});
        QTest::newRow("none") << QByteArray("nowhere") << QList<qsizetype>();
    }
    void search()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<qsizetype>, found);
        const HistoryList history{"http://Example.com/", "http://example.org/a/path", "HTTP://EXAMPLE.NET/",
                                  "http://\xc3\xa4rger.example", "old \xe9t\xe9 latin-1"};
        QCOMPARE(findIgnoringCase(history, text), found);
        // Looking among the results of a shorter text finds the same.
        const QByteArray shorter = text.left(1);
        // The shorter text is cut by bytes, not letters: for the Ä row it is c3 alone, half a
        // letter, and narrowing must still lose no entry. For the empty row both texts are empty.
        QVERIFY(narrowsSearch(shorter, text));
        QCOMPARE(findIgnoringCase(history, text, findIgnoringCase(history, shorter)), found);
    }

    // The entries numbered 7, 1007, 2007 and so on up to 299007 carry the word, one in each
    // thousand, which makes 300. The count and both ends would not show a swap in between, so the
    // order is checked as well.
    void searchOverManyEntriesKeepsTheirOrder()
    {
        QList<QByteArray> entries;
        for (int i = 0; i < 300000; ++i)
            entries.append("http://site" + QByteArray::number(i) + (i % 1000 == 7 ? ".Match/" : ".example/"));
        const QList<qsizetype> found = findIgnoringCase(HistoryList(entries), "match");
        QCOMPARE(found.size(), 300);
        QVERIFY(std::is_sorted(found.cbegin(), found.cend()));
        QCOMPARE(found.first(), 7);
        QCOMPARE(found.last(), 299007);
    }

    // Positions count in the list as it was before anything is removed. Taking out 0 and 2 must
    // leave b and d; if the second position were applied to the already shortened list, d would go
    // instead of c.
    void withoutTakesOutThePositionsGiven()
    {
        const HistoryList history{"a", "b", "c", "d"};
        QCOMPARE(history.without({0, 2}), QList<QByteArray>({"b", "d"}));
        QCOMPARE(history.without({}), QList<QByteArray>({"a", "b", "c", "d"}));
        QCOMPARE(history.without({3}), QList<QByteArray>({"a", "b", "c"}));
    }

    // One window above the main window; asked again, the same one. The
    // search box filters as the user types, and Enter opens the first
    // entry found in the page in front.
    void filterAndOpen()
    {
        QVERIFY(m_main.openWithFirstPageAndNoHistoryFile());
        History = HistoryList{m_server.url("/page").toUtf8(), "http://other.example/", "http://third.example/"};
        HistoryWindow *window = openWindow();
        QVERIFY(window);
        QCOMPARE(openWindow(), window);
        // findChild gives just one match, so a second window could go unnoticed by the comparison
        // above; counting them all rules that out.
        QCOMPARE(frmMain->findChildren<HistoryWindow *>().size(), 1);
        QVERIFY(window->isWindow());
        QCOMPARE(window->parentWidget(), frmMain);
        QCOMPARE(window->model().rowCount(), 3);

        QTest::keyClicks(window->searchBox(), QStringLiteral("EXAMPLE"));
        QCOMPARE(shownEntries(*window), QList<QByteArray>({"http://other.example/", "http://third.example/"}));
        window->searchBox()->clear();
        // Typed keys add to what the box holds, hence the clear before them.
        QTest::keyClicks(window->searchBox(), QStringLiteral("/PAGE"));
        QCOMPARE(window->model().rowCount(), 1);
        TfrmPage *page = CurrentPage();
        QTest::keyClick(window->searchBox(), Qt::Key_Return);
        // The load finishes some time after Enter, so the address is waited for.
        QVERIFY(waitUntil([&] { return page->WB->LocationURL() == m_server.url("/page"); }, 20000));
        // The list follows: the visit is the newest entry now, and found.
        QCOMPARE(History.first(), m_server.url("/page").toUtf8());
        QCOMPARE(window->model().rowCount(), 1);
        window->searchBox()->clear();
        // Still three: visiting an address already listed adds no second entry for it.
        QCOMPARE(window->model().rowCount(), 3);
    }

    // Delete takes the selected entries out of History, its file and the
    // pages' suggestions.
    void deleteTakesEntriesOutEverywhere()
    {
        QVERIFY(m_main.openWithFirstPageAndNoHistoryFile());
        History = HistoryList{"http://a.example/", "http://b.example/", "http://c.example/", "http://d.example/"};
        TfrmPage *page = CurrentPage();
        page->SkipAddrChange = false;
        page->edAddr->setText(QStringLiteral("example"));
        // All four addresses contain the text. It is not typed again later, so the shorter list
        // checked after the deletion shows that the suggestions followed by themselves.
        QCOMPARE(page->lstHistory->items().size(), 4);
        HistoryWindow *window = openWindow();
        QListView &list = *window->list();
        list.selectionModel()->select(window->model().index(1), QItemSelectionModel::ClearAndSelect);
        // Select adds to the selection, where ClearAndSelect would drop row 1. The two rows are
        // not neighbours, so removing one shifts the other.
        list.selectionModel()->select(window->model().index(3), QItemSelectionModel::Select);
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Delete);

        const QList<QByteArray> kept{"http://a.example/", "http://c.example/"};
        QCOMPARE(History.toList(), kept);
        QCOMPARE(shownEntries(*window), kept);
        QCOMPARE(page->lstHistory->items(), kept);
        // Has the saver write now, so that the file can be read on the next line.
        historySaver().flush();
        QCOMPARE(readBytes(historyFilePath()), QByteArray("http://a.example/\r\nhttp://c.example/\r\n"));
    }
};

KELVRO_GUI_TEST_MAIN(HistoryWindowTest)
#include "test_history_window.moc"
