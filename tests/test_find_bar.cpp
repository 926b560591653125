// Find in the page: Ctrl+F in the document opens the page's find bar, which
// searches as the user types, counts and steps through the matches, and
// gives the keyboard back when it closes; a page that takes Ctrl+F itself
// keeps it.
#include "GuiTestMain.h"
#include "MainWindowFixture.h"
#include "main/TabControl.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>

namespace {

// A word three times, and the document's selection shown in the title.
const QByteArray ThreeApples = "<html><head><title>apples</title></head><body>"
                               "<p>one apple</p><p>two Apple</p><p>three APPLE</p>"
                               "<script>document.onselectionchange = function () {"
                               " document.title = 'selected [' + getSelection() + ']'; };</script>"
                               "</body></html>";
const QByteArray TwoApples = "<html><head><title>two apples</title></head><body>"
                             "<p>apple</p><p>apple</p></body></html>";
// Takes Ctrl+F for its own search box, as web mail and editors do.
const QByteArray OwnFind = "<html><head><title>own find</title></head><body><p>apple</p><script>"
                           "document.addEventListener('keydown', function (e) {"
                           " if (e.ctrlKey && e.key == 'f') { e.preventDefault(); document.title = 'own box'; }"
                           "});</script></body></html>";

} // namespace

class TestFindBar : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    QTemporaryDir m_folder;

    TfrmPage &page() const { return *m_main.activePage(); }
    static QWidget *document(TfrmPage &page) { return page.WB->documentWidget(); }
    static QWidget *bar(TfrmPage &page) { return page.WB->findChild<QWidget *>(QStringLiteral("findBar")); }
    static QLineEdit *box(TfrmPage &page) { return page.WB->findChild<QLineEdit *>(QStringLiteral("findText")); }
    static QString matches(TfrmPage &page)
    {
        return page.WB->findChild<QLabel *>(QStringLiteral("findMatches"))->text();
    }

    QString pageUrl(const QString &name, const QByteArray &html)
    {
        writeBytes(m_folder.filePath(name), html);
        return fileUrl(m_folder.filePath(name));
    }

    [[nodiscard]] bool load(TfrmPage &page, const QString &url)
    {
        LoadWatcher loads(*page.WB);
        page.NavigateTo(url.toUtf8());
        return loads.waitFor(url);
    }

    [[nodiscard]] static bool focusDocument(TfrmPage &page)
    {
        document(page)->setFocus();
        return waitUntil([&] { return QApplication::focusWidget() == document(page); });
    }

    // Ctrl+F goes into the document, which hands it back to the browser.
    [[nodiscard]] static bool openFindBar(TfrmPage &page)
    {
        if (!focusDocument(page))
            return false;
        QTest::keyClick(document(page), Qt::Key_F, Qt::ControlModifier);
        return waitUntil([&] { return bar(page)->isVisible() && QApplication::focusWidget() == box(page); });
    }

    [[nodiscard]] static bool showsMatches(TfrmPage &page, const QString &expected)
    {
        const bool shown = waitUntil([&] { return matches(page) == expected; }, 10000);
        if (!shown)
            qWarning("the bar shows \"%s\", not \"%s\"", qPrintable(matches(page)), qPrintable(expected));
        return shown;
    }

    // The box's background while it finds nothing differs from the one
    // while it finds.
    static QColor tint(TfrmPage &page) { return box(page)->palette().color(QPalette::Base); }

private slots:
    void init() { QVERIFY(m_main.openWithFirstPage()); }
    void cleanup() { m_main.close(); }

    void findsAsTypedAndStepsRoundTheMatches()
    {
        QVERIFY(load(page(), pageUrl("apples.html", ThreeApples)));
        QVERIFY(!bar(page())->isVisible());
        QVERIFY(openFindBar(page()));
        const QColor found = tint(page());

        QTest::keyClicks(box(page()), QStringLiteral("apple"));
        QVERIFY(showsMatches(page(), QStringLiteral("1 of 3")));
        QTest::keyClick(box(page()), Qt::Key_Return);
        QVERIFY(showsMatches(page(), QStringLiteral("2 of 3")));
        QTest::keyClick(box(page()), Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(showsMatches(page(), QStringLiteral("1 of 3")));
        // Round the start to the last and round the end to the first.
        QTest::keyClick(box(page()), Qt::Key_F3, Qt::ShiftModifier);
        QVERIFY(showsMatches(page(), QStringLiteral("3 of 3")));
        QTest::keyClick(box(page()), Qt::Key_F3);
        QVERIFY(showsMatches(page(), QStringLiteral("1 of 3")));
        QTest::mouseClick(bar(page())->findChild<QToolButton *>(QStringLiteral("findNext")), Qt::LeftButton);
        QVERIFY(showsMatches(page(), QStringLiteral("2 of 3")));
        QCOMPARE(tint(page()), found);

        QTest::keyClicks(box(page()), QStringLiteral("z"));
        QVERIFY(showsMatches(page(), QStringLiteral("no matches")));
        QVERIFY(tint(page()) != found);
        QTest::keyClick(box(page()), Qt::Key_Backspace);
        QVERIFY(showsMatches(page(), QStringLiteral("1 of 3")));
        QCOMPARE(tint(page()), found);
    }

    void escapeClosesTheBarAndTheDocumentHasTheKeyboard()
    {
        QVERIFY(load(page(), pageUrl("apples.html", ThreeApples)));
        QVERIFY(openFindBar(page()));
        QTest::keyClicks(box(page()), QStringLiteral("apple"));
        QVERIFY(showsMatches(page(), QStringLiteral("1 of 3")));
        QTest::keyClick(box(page()), Qt::Key_Escape);
        QVERIFY(!bar(page())->isVisible());
        QVERIFY(waitUntil([&] { return QApplication::focusWidget() == document(page()); }));
        // The marks are gone; the match found is the document's selection,
        // as in other browsers.
        QTRY_COMPARE(page().windowTitle(), QStringLiteral("selected [apple]"));

        // F3 in the document opens it again on the same word and goes on
        // from the match it left; the close button shuts it as Escape does.
        QTest::keyClick(document(page()), Qt::Key_F3);
        QVERIFY(waitUntil([&] { return bar(page())->isVisible(); }));
        QCOMPARE(box(page())->text(), QStringLiteral("apple"));
        QVERIFY(showsMatches(page(), QStringLiteral("2 of 3")));
        QTest::mouseClick(bar(page())->findChild<QToolButton *>(QStringLiteral("findClose")), Qt::LeftButton);
        QVERIFY(!bar(page())->isVisible());
        QVERIFY(waitUntil([&] { return QApplication::focusWidget() == document(page()); }));

        // A word the page lacks leaves nothing selected.
        QVERIFY(openFindBar(page()));
        QTest::keyClicks(box(page()), QStringLiteral("pear"));
        QVERIFY(showsMatches(page(), QStringLiteral("no matches")));
        QTRY_COMPARE(page().windowTitle(), QStringLiteral("selected []"));
    }

    // The key the page took never comes back: once a later key that does
    // come back (Ctrl+0 zooms, shown in the status bar) is there, Ctrl+F has
    // long been dealt with.
    void aPageThatTakesCtrlFKeepsIt()
    {
        QVERIFY(load(page(), pageUrl("own.html", OwnFind)));
        QVERIFY(focusDocument(page()));
        QTest::keyClick(document(page()), Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(page().windowTitle(), QStringLiteral("own box"));
        QTest::keyClick(document(page()), Qt::Key_Equal, Qt::ControlModifier);
        QTRY_COMPARE(page().StatusBar->currentMessage(), QStringLiteral("Zoom 110%"));
        QVERIFY(!bar(page())->isVisible());
        QCOMPARE(QApplication::focusWidget(), document(page()));
    }

    // While shown, the bar sits between the document and the status bar
    // and the document is that much shorter; hidden, it takes no room.
    void theBarTakesRoomAboveTheStatusBarOnlyWhileShown()
    {
        QVERIFY(load(page(), pageUrl("apples.html", ThreeApples)));
        TfrmPage &p = page();
        const QRect browser = p.WB->geometry();
        QCOMPARE(browser.bottom() + 1, p.StatusBar->y());
        QCOMPARE(document(p)->height(), browser.height());
        QCOMPARE(p.ProgressBar->y(), p.StatusBar->y() - p.ProgressBar->height());

        QVERIFY(openFindBar(p));
        QCOMPARE(p.WB->geometry(), browser);
        const QRect shown = bar(p)->geometry().translated(browser.topLeft());
        QVERIFY(shown.height() > 0);
        QCOMPARE(shown.bottom() + 1, p.StatusBar->y());
        QCOMPARE(shown.width(), p.width());
        QTRY_COMPARE(document(p)->height(), browser.height() - shown.height());
        QCOMPARE(p.ProgressBar->y() + p.ProgressBar->height(), shown.top());

        QTest::keyClick(box(p), Qt::Key_Escape);
        QCOMPARE(p.WB->geometry(), browser);
        QTRY_COMPARE(document(p)->height(), browser.height());
        QCOMPARE(p.ProgressBar->y(), p.StatusBar->y() - p.ProgressBar->height());
    }

    void eachPageKeepsItsOwnSearch()
    {
        const QString apples = pageUrl("apples.html", ThreeApples);
        TfrmPage &first = page();
        QVERIFY(load(first, apples));
        QVERIFY(openFindBar(first));
        QTest::keyClicks(box(first), QStringLiteral("apple"));
        QVERIFY(showsMatches(first, QStringLiteral("1 of 3")));

        OpenPage(apples.toUtf8());
        TfrmPage &second = page();
        QVERIFY(&second != &first);
        // While the browser is busy no key reaches its browser keys.
        QVERIFY(waitUntil([&] { return second.windowTitle() == QStringLiteral("apples") && !second.WB->Busy(); }));
        QVERIFY(!bar(second)->isVisible());
        QVERIFY(openFindBar(second));
        QVERIFY(box(second)->text().isEmpty());
        QTest::keyClicks(box(second), QStringLiteral("three"));
        QVERIFY(showsMatches(second, QStringLiteral("1 of 1")));

        first.BringToFront();
        QTRY_COMPARE(&page(), &first);
        QVERIFY(bar(first)->isVisible());
        QCOMPARE(box(first)->text(), QStringLiteral("apple"));
        QCOMPARE(matches(first), QStringLiteral("1 of 3"));
        QTest::keyClick(box(first), Qt::Key_Return);
        QVERIFY(showsMatches(first, QStringLiteral("2 of 3")));
        QCOMPARE(matches(second), QStringLiteral("1 of 1"));
    }

    // The find box is the page's, not the document: a page whose keyboard
    // was in it gets it back there when its tab is chosen again, and the
    // user's next letters go on with the search.
    void aPageBroughtBackGivesTheKeyboardToItsFindBox()
    {
        TfrmPage &first = page();
        QVERIFY(load(first, pageUrl("apples.html", ThreeApples)));
        QVERIFY(openFindBar(first));
        QTest::keyClicks(box(first), QStringLiteral("app"));
        OpenPage(QByteArray());
        QVERIFY(waitUntil([&] { return &page() != &first && !page().WB->Busy(); }));
        TTabControl &tabs = m_main.tabs();
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(first.TabPos).center());
        QVERIFY(waitUntil([&] { return &page() == &first && QApplication::focusWidget() == box(first); }));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("le"));
        QCOMPARE(box(first)->text(), QStringLiteral("apple"));
        QVERIFY(showsMatches(first, QStringLiteral("1 of 3")));
    }

    // The bar stays open over a new document and searches it at the next
    // Enter; the old document's count is gone meanwhile.
    void aNewDocumentIsSearchedAgainAtEnter()
    {
        QVERIFY(load(page(), pageUrl("apples.html", ThreeApples)));
        QVERIFY(openFindBar(page()));
        QTest::keyClicks(box(page()), QStringLiteral("apple"));
        QVERIFY(showsMatches(page(), QStringLiteral("1 of 3")));
        QVERIFY(load(page(), pageUrl("two.html", TwoApples)));
        QVERIFY(bar(page())->isVisible());
        QCOMPARE(box(page())->text(), QStringLiteral("apple"));
        QCOMPARE(matches(page()), QString());
        box(page())->setFocus();
        QTest::keyClick(box(page()), Qt::Key_Return);
        QVERIFY(showsMatches(page(), QStringLiteral("1 of 2")));
        QTest::keyClick(box(page()), Qt::Key_Return);
        QVERIFY(showsMatches(page(), QStringLiteral("2 of 2")));
    }
};

KELVRO_GUI_TEST_MAIN(TestFindBar)
#include "test_find_bar.moc"
