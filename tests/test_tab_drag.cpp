// Dragging tabs along the strip, the tab last under the pointer, and the
// strip's hint about it.
#include "GuiTestMain.h"
#include "TabDragFixture.h"

#include <QTextDocument>
#include <QToolTip>

// Moves, presses and releases the mouse on the tab strip and checks the order of the labels, the
// selected tab, HoverTab, the hint and the rectangle that confines the pointer. A move into a tab
// updates HoverTab and the hint; a left press starts a drag and confines the pointer to the row of
// tabs; during a drag, a move into another tab exchanges it with the HoverTab; a release frees the
// pointer. HoverTab follows moves, so the tests move onto a tab before they press. The confinement
// is shared by the whole desktop, so cleanup() resets it after each test.
class TestTabDrag : public QObject {
    Q_OBJECT
    TabDragFixture m_main;

    // What the tooltip shows, as plain text.
    static QString shownTooltip()
    {
        // The tooltip's text is HTML. Passing it through a document gives what a reader sees: an
        // escaped tag comes back as its characters and a line break as "\n".
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        return shown.toPlainText();
    }

private slots:
    void cleanup()
    {
        // The tooltip does not belong to the window alone, and one left open could be taken for
        // the next test's.
        QToolTip::hideText();
        m_main.close();
        // Freed here too, so that one failure does not carry into the tests after it.
        const TRect left = GetClipCursor();
        ClipCursor(TabDragFixture::wholeDesktop());
        // Compares the confinement as close() left it. This comes last because a failing QCOMPARE
        // returns at once and would skip the release above.
        QCOMPARE(left, TabDragFixture::wholeDesktop());
    }

    void dragCarriesTheTabAlong_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QList<int>>("tabsEntered");
        QTest::addColumn<QStringList>("labelsAfterEach");
        QTest::newRow("rightwards, tab by tab") << "ABC" << QList<int>{1, 2} << QStringList{"BAC", "BCA"};
        // The two tabs are exchanged and those between stay put: A at 0 and D at 3 give "DBCA",
        // where shifting would give "BCDA".
        QTest::newRow("so fast the first move is in tab 3") << "ABCD" << QList<int>{3} << QStringList{"DBCA"};
        // On the way back the same exchanges are undone one by one, ending in the starting order.
        QTest::newRow("there and back") << "ABC" << QList<int>{1, 2, 1, 0}
                                        << QStringList{"BAC", "BCA", "BAC", "ABC"};
    }
    void dragCarriesTheTabAlong()
    {
        QFETCH(QString, names);
        QFETCH(QList<int>, tabsEntered);
        QFETCH(QStringList, labelsAfterEach);
        // Splitting at an empty separator gives one string per character plus an empty one at each
        // end, which SkipEmptyParts drops.
        QVERIFY(m_main.openNamedPages(names.split(QString(), Qt::SkipEmptyParts)));
        // Kept as a pointer, since the page's tab index changes with each exchange.
        TfrmPage *dragged = m_main.pageNamed(QStringLiteral("A"));
        // Makes tab 0 the HoverTab before the press, so that the first exchange starts from it.
        m_main.moveTo(m_main.centreOf(0));
        m_main.press(m_main.centreOf(0));
        QCOMPARE(m_main.tabs().TabIndex(), 0);
        QCOMPARE(m_main.activePage(), dragged);
        QVERIFY(m_main.dragCursorShown());
        for (int i = 0; i < tabsEntered.size(); ++i) {
            m_main.moveTo(m_main.centreOf(tabsEntered[i]));
            QCOMPARE(m_main.labels(), labelsAfterEach[i]);
            QCOMPARE(m_main.tabs().TabIndex(), tabsEntered[i]);
            QCOMPARE(frmMain->HoverTab, tabsEntered[i]);
            QCOMPARE(dragged->TabPos, tabsEntered[i]);
            // An exchange has to move the pages along with the labels; otherwise a tab would open
            // another tab's page.
            QVERIFY(m_main.labelsMatchTheirPages());
            QCOMPARE(m_main.activePage(), dragged);
        }
        m_main.release(m_main.centreOf(tabsEntered.last()));
        QVERIFY(!m_main.dragCursorShown());
        QCOMPARE(GetClipCursor(), TabDragFixture::wholeDesktop());
    }

    void aLeftPressHoldsThePointerInTheRowOfTabs_data()
    {
        QTest::addColumn<QString>("names");
        QTest::newRow("three tabs") << "ABC";
        // A single tab has nothing to be exchanged with, but the press still confines the pointer.
        QTest::newRow("one tab") << "A";
    }
    void aLeftPressHoldsThePointerInTheRowOfTabs()
    {
        QFETCH(QString, names);
        QVERIFY(m_main.openNamedPages(names.split(QString(), Qt::SkipEmptyParts)));
        // Pressed off the centre, so that the move to the centre below is a real one that stays
        // inside the tab.
        const QPoint pressed = m_main.centreOf(0) + QPoint(7, 3);
        m_main.moveTo(pressed);
        m_main.press(pressed);
        QCOMPARE(GetClipCursor(), m_main.rowOfTabs());
        m_main.moveTo(m_main.centreOf(0));
        // Moving within the dragged tab exchanges nothing.
        QCOMPARE(m_main.labels(), names);
        m_main.release(pressed);
        QCOMPARE(GetClipCursor(), TabDragFixture::wholeDesktop());
    }

    void onlyTheLeftButtonStartsADrag_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void onlyTheLeftButtonStartsADrag()
    {
        QFETCH(Qt::MouseButton, button);
        QVERIFY(m_main.openNamedPages({"A", "B", "C"}));
        m_main.moveTo(m_main.centreOf(0));
        m_main.press(m_main.centreOf(0), button);
        QVERIFY(!m_main.dragCursorShown());
        QCOMPARE(GetClipCursor(), TabDragFixture::wholeDesktop());
        m_main.moveTo(m_main.centreOf(1));
        QCOMPARE(m_main.labels(), QStringLiteral("ABC"));
        // The HoverTab follows the pointer without a drag too; what the other buttons lack is the
        // exchange.
        QCOMPARE(frmMain->HoverTab, 1);
        m_main.release(m_main.centreOf(1), button);
    }

    void anyReleaseEndsADrag_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void anyReleaseEndsADrag()
    {
        QFETCH(Qt::MouseButton, button);
        QVERIFY(m_main.openNamedPages({"A", "B", "C"}));
        m_main.moveTo(m_main.centreOf(0));
        m_main.press(m_main.centreOf(0));
        // The drag began with the left button, but the release of a different one ends it as well.
        m_main.release(m_main.centreOf(0), button);
        QVERIFY(!m_main.dragCursorShown());
        QCOMPARE(GetClipCursor(), TabDragFixture::wholeDesktop());
        // With the drag over, entering the next tab must leave the order alone.
        m_main.moveTo(m_main.centreOf(1));
        QCOMPARE(m_main.labels(), QStringLiteral("ABC"));
    }

    void aPressOutsideEveryTabDragsTheHoverTab()
    {
        QVERIFY(m_main.openNamedPages({"A", "B", "C"}));
        m_main.moveTo(m_main.centreOf(0));
        // Selects A with a complete click, whose release ends the drag that its press began. The
        // move after it makes C the HoverTab, so the selected tab and the HoverTab differ.
        QTest::mouseClick(&m_main.tabs(), Qt::LeftButton, {}, m_main.centreOf(0));
        m_main.moveTo(m_main.centreOf(2));
        // The pointer goes into the row at once, to the end of the last tab.
        const QPoint rightOfTheTabs = m_main.tabs().tabRect(2).topRight() + QPoint(30, 5);
        m_main.moveTo(rightOfTheTabs);
        m_main.press(rightOfTheTabs);
        // A press outside the tabs selects none, so A stays selected, yet the drag begins.
        QCOMPARE(m_main.tabs().TabIndex(), 0);
        QCOMPARE(GetClipCursor(), m_main.rowOfTabs());
        m_main.moveTo(m_main.centreOf(1));
        // The exchange is between the HoverTab 2 and the entered tab 1, so C and B change places.
        // A was selected but does not move, and its page stays in front.
        QCOMPARE(m_main.labels(), QStringLiteral("ACB"));
        QCOMPARE(m_main.tabs().TabIndex(), 1);
        QVERIFY(m_main.labelsMatchTheirPages());
        QCOMPARE(m_main.activePage(), m_main.pageNamed(QStringLiteral("A")));
        m_main.release(m_main.centreOf(1));
    }

    // Only X decides: a border between two tabs, or the stretch right of the
    // last, is in no tab; anywhere down the strip's height is in one.
    void theTabUnderThePointerIsFoundByXAlone()
    {
        QVERIFY(m_main.openNamedPages({"A", "B", "C"}));
        m_main.moveTo(m_main.centreOf(1));
        QCOMPARE(frmMain->HoverTab, 1);
        const QString hintOverB = m_main.tabs().Hint();
        QVERIFY(hintOverB.startsWith(QStringLiteral("B\n\r")));
        const QRect second = m_main.tabs().tabRect(1);
        // The points are the left edge of B, its border with C, and a spot 40 pixels past the last
        // tab. The second uses left() + width() because QRect::right() is one less.
        for (const QPoint nowhere : {QPoint(second.left(), second.center().y()),
                                     QPoint(second.left() + second.width(), 3),
                                     m_main.tabs().tabRect(2).topRight() + QPoint(40, 3)}) {
            m_main.moveTo(nowhere);
            // In no tab, the pointer leaves both HoverTab and hint at the last tab it was in.
            QCOMPARE(frmMain->HoverTab, 1);
            QCOMPARE(m_main.tabs().Hint(), hintOverB);
        }
        // The lowest row of pixels in the strip still counts as tab C, as X lies inside it.
        m_main.moveTo({m_main.centreOf(2).x(), m_main.tabs().height() - 1});
        QCOMPARE(frmMain->HoverTab, 2);
        QVERIFY(m_main.tabs().Hint().startsWith(QStringLiteral("C\n\r")));
    }

    void theHintNamesThePageAndItsAddress()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("t.html"));
        // The tags are escaped in the page, so the title itself contains the characters
        // "<b>1</b>", which a tooltip could take for markup.
        writeBytes(path, "<title>T &lt;b&gt;1&lt;/b&gt;</title>");
        QVERIFY(m_main.openNamedPages({"blank", "loaded"}));
        TfrmPage *loaded = PageOfTab(1);
        // Created before navigating, so that it cannot miss the end of the load.
        LoadWatcher loads(*loaded->WB);
        loaded->NavigateTo(path.toUtf8());
        QVERIFY(loads.waitFor(fileUrl(path)));
        // Polled, as the title need not be in place at the moment the load ends.
        QTRY_COMPARE(loaded->windowTitle(), QStringLiteral("T <b>1</b>"));

        m_main.moveTo(m_main.centreOf(1));
        QCOMPARE(m_main.tabs().Hint(), QStringLiteral("T <b>1</b>\n\r") + fileUrl(path));
        m_main.moveTo(m_main.centreOf(0));
        // Without an address the line break still follows the title.
        QCOMPARE(m_main.tabs().Hint(), QStringLiteral("blank\n\r"));

        // Shown as two plain lines, the markup in the title as it stands.
        m_main.moveTo(m_main.centreOf(1));
        // A tooltip event normally comes after the pointer has rested a while; sending one
        // directly spares that wait. It needs the position both in the strip and on the screen.
        QHelpEvent rest(QEvent::ToolTip, m_main.centreOf(1), m_main.onScreen(m_main.centreOf(1)));
        QCoreApplication::sendEvent(&m_main.tabs(), &rest);
        QTRY_VERIFY(QToolTip::isVisible());
        // The hint's LF CR pair shows as one line break, and the tags appear as text instead of
        // making the "1" bold.
        QCOMPARE(shownTooltip(), QStringLiteral("T <b>1</b>\n") + fileUrl(path));
    }

    // HoverTab may name a tab closed since the pointer was last in one; a
    // drag then has nothing to exchange it with.
    void aHoverTabPastTheEndExchangesNothing()
    {
        QVERIFY(m_main.openNamedPages({"A", "B", "C"}));
        m_main.moveTo(m_main.centreOf(2));
        const QPoint border = m_main.borderLeftOf(1);
        // The border is in no tab, so HoverTab stays 2 while the pointer is already where the
        // press will be.
        m_main.moveTo(border);
        QVERIFY(MainWindowFixture::closePage(m_main.pageNamed(QStringLiteral("A"))));
        // Two tabs are left, with indexes 0 and 1, so HoverTab 2 names none of them.
        QCOMPARE(frmMain->HoverTab, 2);
        // The border is still under the pointer after the close, so the press can follow without a
        // move that would update HoverTab.
        QCOMPARE(m_main.borderLeftOf(1), border);
        m_main.press(border);
        QCOMPARE(GetClipCursor(), m_main.rowOfTabs());
        m_main.moveTo(m_main.centreOf(0));
        QCOMPARE(m_main.labels(), QStringLiteral("BC"));
        // The move exchanged nothing but set HoverTab to a tab that exists, from which the drag
        // can go on.
        QCOMPARE(frmMain->HoverTab, 0);
        QVERIFY(m_main.tabs().Hint().startsWith(QStringLiteral("B\n\r")));
        QVERIFY(m_main.labelsMatchTheirPages());
        m_main.release(m_main.centreOf(0));
    }

    // A second press while a drag is on (its release went elsewhere) keeps
    // the confinement from before the first: the release frees the pointer.
    void aSecondPressKeepsTheFirstSavedConfinement()
    {
        QVERIFY(m_main.openNamedPages({"A", "B", "C"}));
        m_main.moveTo(m_main.centreOf(0));
        m_main.press(m_main.centreOf(0));
        // By now the row of tabs is the current confinement. Saving it here would make the release
        // restore the row instead of the whole desktop.
        m_main.press(m_main.centreOf(0));
        QCOMPARE(GetClipCursor(), m_main.rowOfTabs());
        m_main.release(m_main.centreOf(0));
        QCOMPARE(GetClipCursor(), TabDragFixture::wholeDesktop());
    }

    void theConfinementEndsWhenTheReleaseCannotCome_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("another window is activated") << "activate";
        QTest::newRow("the strip is hidden") << "hide";
        QTest::newRow("the main window goes") << "close";
    }
    void theConfinementEndsWhenTheReleaseCannotCome()
    {
        QFETCH(QString, how);
        QVERIFY(m_main.openNamedPages({"A", "B", "C"}));
        m_main.moveTo(m_main.centreOf(0));
        m_main.press(m_main.centreOf(0));
        QCOMPARE(GetClipCursor(), m_main.rowOfTabs());
        // Declared outside the branches so that it stays the active window during the checks that
        // follow.
        QWidget other;
        if (how == u"activate") {
            other.show();
            other.activateWindow();
            // Activation arrives through the window system, so the confinement may be checked only
            // once it has happened.
            QVERIFY(QTest::qWaitForWindowActive(&other));
        } else if (how == u"hide") {
            m_main.tabs().hide();
        } else {
            // cleanup() calls close() again after this row, so a second call has to do no harm.
            m_main.close();
        }
        QCOMPARE(GetClipCursor(), TabDragFixture::wholeDesktop());
        // In the closing row there is no main window left to look at.
        if (frmMain) {
            QVERIFY(!m_main.dragCursorShown());
            m_main.tabs().show();
            m_main.moveTo(m_main.centreOf(1));
            // The release never came, but the drag ended with the confinement: entering the next
            // tab exchanges nothing.
            QCOMPARE(m_main.labels(), QStringLiteral("ABC"));
        }
    }
};

KELVRO_GUI_TEST_MAIN(TestTabDrag)
#include "test_tab_drag.moc"
