// The address box and its suggestion list: recording every visit, the
// change protocol, the keys of both controls, the mouse and the focus.
#include "GuiTestMain.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "history/HistoryPath.h"
#include "history/LineFileSaver.h"
#include "platform/AnsiText.h"
#include "platform/LineFile.h"

#include <QLineEdit>
#include <QWindow>

using Lines = QList<QByteArray>;

// Drives a real main window with simulated keys, clicks and focus changes, and checks that the
// box's text, the list's rows and selection, the focus and History stay in step. Each test starts
// with a freshly opened window and works on page 0. Tests of the list mostly begin with
// typeWithHistory, since a change of the box's text is what fills the list from History.
// SkipAddrChange joins the two controls: it is set when a suggestion or a loaded address is put
// into the box, and the next change uses it up instead of refilling. If the new text equals the
// old, no change comes and the flag waits for the next keystroke.
class TestSuggestions : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    // Shared by the whole class and removed with it, so the tests write their pages under
    // different file names.
    QTemporaryDir m_pages;

    // Looked up anew on each call, because init() and cleanup() open and close the window around
    // each test and a kept reference would dangle.
    TfrmPage &page() { return *Pages[0]; }
    QLineEdit &box() { return *page().edAddr; }
    SuggestionList &list() { return *page().lstHistory; }

    // History as a user who typed `text` into the box sees it. The page's
    // last load found the box as it was and left the skip flag set; here the
    // user has typed before, so every keystroke refills.
    [[nodiscard]] bool typeWithHistory(const Lines &history, const QString &text)
    {
        // Replaced before the typing, as the list takes its rows from History at the moment the
        // text changes.
        History = history;
        box().setFocus();
        // QVERIFY can only return from a void function, so a focus that never arrives is reported
        // as false and the callers wrap the call in QVERIFY.
        if (!waitUntil([&] { return box().hasFocus(); }))
            return false;
        page().SkipAddrChange = false;
        box().clear();
        // Clearing the box can itself be a change of its text, so the flag is put down once more
        // right before the first key. Left set, it would swallow that key and the list would lag
        // behind the text.
        page().SkipAddrChange = false;
        QTest::keyClicks(&box(), text);
        return true;
    }

private slots:
    // A QVERIFY that fails in init() makes Qt Test skip the test function, so no test runs on a
    // window that did not open.
    void init() { QVERIFY(m_main.openWithFirstPageAndNoHistoryFile()); }
    void cleanup() { m_main.closeAndRemoveHistoryFile(); }

    void everyVisitIsRecordedAndSaved()
    {
        // The blank first page: recorded as it was opened and as it loaded.
        QCOMPARE(History, Lines{""});
        const QString target = writePage(m_pages, QStringLiteral("visit.html"));
        box().setFocus();
        box().setText(target);
        QTest::keyClick(&box(), Qt::Key_Return);
        // The typed text is recorded at once, before the load ends. The newest entry goes to the
        // front and the one it displaces to the end: {""} becomes {target, ""}, and the completed
        // load then makes it {URL, "", target}.
        QCOMPARE(History.first(), target.toUtf8());
        QVERIFY(m_main.loads().waitFor(fileUrl(target)));
        // The completed load records the location as the browser reports it.
        QCOMPARE(History, (Lines{fileUrl(target).toUtf8(), "", target.toUtf8()}));
        // Forces out a save that may still be pending, otherwise the file could be read before it
        // holds the last entry.
        historySaver().flush();
        QCOMPARE(readBytes(historyFilePath()), joinLines(History));
        QVERIFY(!list().isVisible());
    }

    void typingRefillsAndShowsTheList()
    {
        // The match is on any part of an entry, not on its start: "ample" is found inside both
        // "example.com" and "sample.net". The rows keep the order of History.
        QVERIFY(typeWithHistory({"example.com", "", "other.org", "sample.net"}, QStringLiteral("ample")));
        QVERIFY(list().isVisible());
        QCOMPARE(list().items(), (Lines{"example.com", "sample.net"}));
        QVERIFY(box().hasFocus());
        // "amplez" matches nothing. The list loses its rows but stays visible.
        QTest::keyClick(&box(), Qt::Key_Z);
        QCOMPARE(list().items(), Lines{});
        QVERIFY(list().isVisible());
        // Select all and delete: an empty text matches every entry, the empty one included.
        QTest::keyClick(&box(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&box(), Qt::Key_Backspace);
        QCOMPARE(list().items(), (Lines{"example.com", "", "other.org", "sample.net"}));
    }

    void upAndDownInTheBoxTakeTheListsEntry_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("selected");
        QTest::newRow("Up: the last") << int(Qt::Key_Up) << 2;
        QTest::newRow("Down: the first") << int(Qt::Key_Down) << 0;
    }
    void upAndDownInTheBoxTakeTheListsEntry()
    {
        QFETCH(int, key);
        QFETCH(int, selected);
        const Lines history{"a1.example", "a2.example", "a3.example"};
        QVERIFY(typeWithHistory(history, QStringLiteral("a")));
        // Typing leaves no row selected, so Up enters the list from its end (row 2 of 0 to 2) and
        // Down from its start (row 0).
        QTest::keyClick(&box(), Qt::Key(key));
        QCOMPARE(list().itemIndex(), selected);
        QVERIFY(list().hasFocus());
        QCOMPARE(box().text(), QString::fromUtf8(history.at(selected)));
        QCOMPARE(box().cursorPosition(), int(box().text().size()));
        QVERIFY(!box().hasSelectedText());
        // Taking the entry did not refill the list.
        QCOMPARE(list().items(), history);
    }

    void upAndDownWithAnEmptyListDoNothing()
    {
        // No entry contains "zz", so Down finds no row to take and must leave both focus and text
        // as they are.
        QVERIFY(typeWithHistory({"a.example"}, QStringLiteral("zz")));
        QTest::keyClick(&box(), Qt::Key_Down);
        QVERIFY(box().hasFocus());
        QCOMPARE(box().text(), QStringLiteral("zz"));
    }

    void escapeHidesAndDownShowsTheSameAgain()
    {
        QVERIFY(typeWithHistory({"a1", "a2", "a3"}, QStringLiteral("a")));
        QTest::keyClick(&box(), Qt::Key_Down);
        QTest::keyClick(&list(), Qt::Key_Down);
        QCOMPARE(list().itemIndex(), 1);
        QCOMPARE(box().text(), QStringLiteral("a2"));

        QTest::keyClick(&list(), Qt::Key_Escape);
        QVERIFY(!list().isVisible());
        QVERIFY(box().hasFocus());
        // A second Escape, now with the list already hidden, must not bring it back.
        QTest::keyClick(&box(), Qt::Key_Escape);
        QVERIFY(!list().isVisible());
        // On a hidden list Down only shows it: row 1 stays selected instead of moving on, and the
        // rows are not filtered by the "a2" in the box.
        QTest::keyClick(&box(), Qt::Key_Down);
        QVERIFY(list().isVisible());
        QCOMPARE(list().itemIndex(), 1);
        QCOMPARE(list().items(), (Lines{"a1", "a2", "a3"}));
    }

    void otherKeysInTheListAreSwallowed()
    {
        QVERIFY(typeWithHistory({"a1", "a2", "a3"}, QStringLiteral("a")));
        QTest::keyClick(&box(), Qt::Key_Down);
        QTest::keyClick(&list(), Qt::Key_Home);
        QCOMPARE(list().itemIndex(), 0);
        QTest::keyClick(&box(), Qt::Key_Up);
        QTest::keyClick(&list(), Qt::Key_End);
        // End would take a plain list view to row 2; index 0 shows that the selection did not
        // follow the key.
        QCOMPARE(list().itemIndex(), 0);
        QVERIFY(!list().isVisible());
        QVERIFY(box().hasFocus());
        QCOMPARE(box().selectedText(), QStringLiteral("a1"));
    }

    void enterNavigatesFromEitherControl_data()
    {
        QTest::addColumn<bool>("fromList");
        QTest::newRow("in the box") << false;
        QTest::newRow("in the list") << true;
    }
    void enterNavigatesFromEitherControl()
    {
        QFETCH(bool, fromList);
        const QString target = writePage(m_pages, QStringLiteral("chosen.html"));
        QVERIFY(typeWithHistory({target.toUtf8(), "other"}, QStringLiteral("chosen")));
        QTest::keyClick(&box(), Qt::Key_Down);
        // The key goes straight to the given control whichever has the focus, so each control's
        // own handling of Return is reached. The cast gives both branches of the conditional one
        // pointer type.
        QTest::keyClick(fromList ? static_cast<QWidget *>(&list()) : &box(), Qt::Key_Return);
        QCOMPARE(History.first(), target.toUtf8());
        QVERIFY(!list().isVisible());
        QVERIFY(m_main.loads().waitFor(fileUrl(target)));
    }

    void anEqualEntrySwallowsTheNextKeystroke()
    {
        QVERIFY(typeWithHistory({"ab", "abc", "abcd"}, QStringLiteral("ab")));
        // The first entry is what the box holds: taking it changes nothing,
        // so the flag stays set.
        QTest::keyClick(&box(), Qt::Key_Down);
        QCOMPARE(box().text(), QStringLiteral("ab"));
        QVERIFY(page().SkipAddrChange);
        box().setFocus();
        // Puts the cursor behind "ab" without changing the text, so the flag is not used up yet.
        QTest::keyClick(&box(), Qt::Key_End);
        QTest::keyClick(&box(), Qt::Key_C);
        // "abc" would match only two entries; three rows show that the flag swallowed this change.
        // The next key makes "abcd" and filters again.
        QCOMPARE(list().items(), (Lines{"ab", "abc", "abcd"}));
        QTest::keyClick(&box(), Qt::Key_D);
        QCOMPARE(list().items(), Lines{"abcd"});
    }

    void aLoadThatLeftTheBoxAsItWasSwallowsTheFirstKeystroke()
    {
        History = {"gx", "gox"};
        QVERIFY(page().SkipAddrChange);
        box().setFocus();
        QTest::keyClick(&box(), Qt::Key_G);
        QVERIFY(!list().isVisible());
        // The first key used up the flag, so this one refills with "go", which is in "gox" but not
        // in "gx".
        QTest::keyClick(&box(), Qt::Key_O);
        QVERIFY(list().isVisible());
        QCOMPARE(list().items(), Lines{"gox"});
    }

    void aClickTakesTheEntryAndADoubleClickGoesThere()
    {
        const QString target = writePage(m_pages, QStringLiteral("clicked.html"));
        QVERIFY(typeWithHistory({"first", target.toUtf8()}, QStringLiteral("x")));
        QTest::keyClick(&box(), Qt::Key_Backspace); // an empty box lists everything
        QVERIFY(list().isVisible());
        // The rectangle is in the viewport's coordinates, and the viewport is also the widget that
        // gets an item view's mouse events.
        const QPoint second = list().visualRect(list().model()->index(1, 0)).center();
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(list().itemIndex(), 1);
        QCOMPARE(box().text(), target);
        QCOMPARE(list().items(), (Lines{"first", target.toUtf8()}));

        QWindow *window = frmMain->windowHandle();
        // The double click is sent to the native window, so the point has to be mapped from the
        // viewport to the main window first.
        const QPoint inWindow = list().viewport()->mapTo(frmMain, second);
        QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow);
        QTRY_COMPARE(History.first(), target.toUtf8());
        QVERIFY(!list().isVisible());
        QVERIFY(m_main.loads().waitFor(fileUrl(target)));
    }

    void theListHidesWhenItLosesTheFocus()
    {
        QVERIFY(typeWithHistory({"a1", "a2"}, QStringLiteral("a")));
        QTest::keyClick(&box(), Qt::Key_Down);
        QVERIFY(list().hasFocus());
        page().WB->setFocus();
        // Losing the focus only hides the list. Rows and selection survive, which is what lets
        // Down show the same list again.
        QVERIFY(!list().isVisible());
        QCOMPARE(list().items(), (Lines{"a1", "a2"}));
        QCOMPARE(list().itemIndex(), 0);
    }

    void navigatingToAnotherAddressLeavesTheListHidden()
    {
        QVERIFY(typeWithHistory({"somewhere"}, QStringLiteral("some")));
        QVERIFY(list().isVisible());
        const QString other = writePage(m_pages, QStringLiteral("elsewhere.html"));
        page().NavigateTo(other.toUtf8());
        QCOMPARE(box().text(), other);
        QVERIFY(!list().isVisible());
        // The text went from "some" to the new path, a real change, so the flag was used up and
        // the next keystroke will refill.
        QVERIFY(!page().SkipAddrChange);
        QVERIFY(m_main.loads().waitFor(fileUrl(other)));
    }

    void aHistoryFileThatCannotBeWrittenChangesNothingVisible()
    {
        // A save still pending from the opening would otherwise overwrite the "kept" text written
        // next.
        historySaver().flush();
        writeBytes(historyFilePath(), "kept\r\n");
        QFile::setPermissions(historyFilePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        const QString target = writePage(m_pages, QStringLiteral("anyway.html"));
        // This local hides the box() accessor for the rest of the test.
        const ModalAnswer<QDialog> box = refuseAnyBox();
        page().NavigateTo(target.toUtf8());
        QVERIFY(m_main.loads().waitFor(fileUrl(target)));
        QVERIFY2(!box.given(), "the history's write error was shown");
        QCOMPARE(History.first(), fileUrl(target).toUtf8());
        historySaver().flush();
        QCOMPARE(readBytes(historyFilePath()), QByteArray("kept\r\n"));
        // Writable again: the next record saves the whole history.
        QFile::setPermissions(historyFilePath(), QFile::ReadOwner | QFile::WriteOwner);
        const QString after = writePage(m_pages, QStringLiteral("after.html"));
        page().NavigateTo(after.toUtf8());
        QVERIFY(m_main.loads().waitFor(fileUrl(after)));
        historySaver().flush();
        // The entries recorded while the file was read-only are here too: a failed save drops
        // nothing from History.
        QCOMPARE(readBytes(historyFilePath()), joinLines(History));
    }

    void aVeryLongEntryIsShownCut()
    {
        // Over 20 MB, and matched by the "x" in "example".
        const QByteArray huge = "http://long.example/?" + QByteArray(20 * 1024 * 1024, 'q');
        // Cut where a two-byte letter would be split: the row stops before it.
        const QByteArray letters = "x" + QByteArray("\xc3\xa4").repeated(200);
        QVERIFY(typeWithHistory({huge, letters, "other"}, QStringLiteral("x")));
        QCOMPARE(list().items(), (Lines{huge, letters}));
        const QString hugeRow = list().model()->index(0, 0).data().toString();
        QCOMPARE(hugeRow, fromAnsi(huge.first(SuggestionList::ShownBytes)) + QChar(0x2026));
        const QString lettersRow = list().model()->index(1, 0).data().toString();
        // After the leading "x" the two-byte letters start at odd offsets, so a cut at an even
        // length falls inside one. Cut at 4, the bytes would be x, c3, a4, c3; the row keeps 3 and
        // adds the ellipsis.
        QCOMPARE(lettersRow, fromAnsi(letters.first(SuggestionList::ShownBytes - 1)) + QChar(0x2026));
        QVERIFY(!lettersRow.contains(QChar::ReplacementCharacter));
        // Paints immediately, so the drawing of the huge row is exercised within the test.
        list().viewport()->repaint();
        QCOMPARE(History, (Lines{huge, letters, "other"}));
    }
};

KELVRO_GUI_TEST_MAIN(TestSuggestions)
#include "test_suggestions.moc"
