// The main window: page slots and labels as pages open and close, the tab
// strip's sizing, and which selections bring a page forward.
#include "GuiTestMain.h"
#include "FullPageTable.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "tabs/TabArithmetic.h"

// Opens, closes and selects pages in a real main window and checks that the page table, the tab
// strip and the window in front agree. Each page has two numbers: its slot, which is its index in
// Pages and PageUsed, and its label's position in the strip. The slot stays while the page is
// open; the position shifts as labels to its left go. Each test starts from a main window without
// pages, opened by init and closed by cleanup, so the first page opened gets slot 0 and label 0.
class TestMainWindow : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;

    void openPages(int count)
    {
        for (int i = 0; i < count; ++i)
            OpenPage(QByteArray());
    }

    // Every open page sits on its own label, the labels numbered 0 to n-1,
    // and each slot that is marked used holds a page with that slot number.
    void verifyInvariants()
    {
        // With as many pages as labels, each position in range and none taken twice, the positions
        // must be exactly 0 to n-1. A check that fails here leaves only this function, though the
        // test still counts as failed; the tests call it as their last step.
        const QList<TfrmPage *> pages = m_main.openPages();
        QCOMPARE(pages.size(), m_main.tabs().count());
        QList<bool> labelTaken(pages.size(), false);
        for (TfrmPage *page : pages) {
            QCOMPARE(Pages[page->Slot], page);
            QVERIFY(page->TabPos >= 0 && page->TabPos < pages.size());
            QVERIFY(!labelTaken[page->TabPos]);
            labelTaken[page->TabPos] = true;
        }
        // Goes through the whole table, free slots too, so a pointer left behind by a closed page
        // is found.
        for (int slot = 0; slot < MaxPages; ++slot)
            QCOMPARE(Pages[slot] != nullptr, PageUsed[slot]);
    }

private slots:
    void init() { QVERIFY(m_main.open()); }
    void cleanup() { m_main.close(); }

    void opensPagesInTheLowestFreeSlotOnANewLabel()
    {
        openPages(3);
        for (int slot = 0; slot < 3; ++slot) {
            QVERIFY(PageUsed[slot]);
            QCOMPARE(Pages[slot]->Slot, slot);
            QCOMPARE(Pages[slot]->TabPos, slot);
        }
        QCOMPARE(m_main.tabs().TabIndex(), 2);
        QCOMPARE(m_main.activePage(), Pages[2]);
        verifyInvariants();
    }

    // In the expected lists -1 marks the closed page. Closing label 1 leaves the first page on 0
    // and moves the third from 2 to 1.
    void closingAPageRenumbersTheLabelsToItsRight_data()
    {
        QTest::addColumn<int>("closedLabel");
        QTest::addColumn<QList<int>>("labelsAfter"); // of the pages on labels 0, 1, 2 before
        QTest::newRow("first label") << 0 << QList<int>{-1, 0, 1};
        QTest::newRow("middle label") << 1 << QList<int>{0, -1, 1};
        QTest::newRow("last label") << 2 << QList<int>{0, 1, -1};
    }
    void closingAPageRenumbersTheLabelsToItsRight()
    {
        QFETCH(int, closedLabel);
        QFETCH(QList<int>, labelsAfter);
        openPages(3);
        // Pages opened in a row into an empty table have equal slots and labels, so index i stands
        // for both. The closed page's pointer is not followed afterwards; only its slot's flag is
        // read.
        const std::array<TfrmPage *, 3> before{Pages[0], Pages[1], Pages[2]};
        QVERIFY(MainWindowFixture::closePage(PageOfTab(closedLabel)));
        for (int i = 0; i < 3; ++i) {
            if (labelsAfter[i] < 0)
                QVERIFY(!PageUsed[i]);
            else
                QCOMPARE(before[i]->TabPos, labelsAfter[i]);
        }
        QCOMPARE(m_main.tabs().count(), 2);
        verifyInvariants();
    }

    void aFreedSlotIsTakenAgainWithANewLabelAtTheEnd()
    {
        openPages(3);
        QVERIFY(MainWindowFixture::closePage(Pages[1]));
        OpenPage(QByteArray());
        QVERIFY(PageUsed[1]);
        // Slot and label part here: closing the middle page moved the third to label 1, so the new
        // page takes slot 1 but label 2.
        QCOMPARE(Pages[1]->TabPos, 2);
        QCOMPARE(m_main.tabs().TabIndex(), 2);
        verifyInvariants();
    }

    void closingTheLastPageLeavesNoCurrentPage()
    {
        openPages(1);
        QVERIFY(MainWindowFixture::closePage(Pages[0]));
        QCOMPARE(m_main.tabs().count(), 0);
        QCOMPARE(m_main.tabs().TabIndex(), -1);
        QCOMPARE(CurrentPage(), nullptr);
        OpenPage(QByteArray());
        QCOMPARE(Pages[0]->TabPos, 0);
        verifyInvariants();
    }

    void aFullTableOpensNothing()
    {
        QVERIFY(fillPageTable());
        // Set up before the call, since a modal box would hold OpenPage until somebody answered
        // it.
        const ModalAnswer<QDialog> box = refuseAnyBox();
        OpenPage(QByteArray("http://127.0.0.1:1/"));
        QVERIFY2(!box.given(), "a full table showed a box");
        QCOMPARE(m_main.tabs().count(), MaxPages);
        // The strip and the window area are counted separately, so neither a label without a page
        // nor a page without a label can slip in.
        QCOMPARE(frmMain->mdiArea->subWindowList().size(), MaxPages);
        verifyInvariants();
    }

    void userSelectionBringsItsPageForward()
    {
        openPages(3);
        QCOMPARE(m_main.activePage(), Pages[2]);
        QTest::mouseClick(&m_main.tabs(), Qt::LeftButton, {}, m_main.tabs().tabRect(0).center());
        QCOMPARE(m_main.tabs().TabIndex(), 0);
        QCOMPARE(m_main.activePage(), Pages[0]);

        m_main.tabs().setFocus();
        // The arrow key starts from the tab just clicked, 0, and so lands on 1.
        QTest::keyClick(&m_main.tabs(), Qt::Key_Right);
        QCOMPARE(m_main.tabs().TabIndex(), 1);
        QCOMPARE(m_main.activePage(), Pages[1]);
    }

    // Opening three pages leaves the last in front, so the first is clicked forward before code
    // selects tab 2. Otherwise page 2 would be in front either way and the test would show
    // nothing.
    void selectionFromCodeBringsNothingForward()
    {
        openPages(3);
        QTest::mouseClick(&m_main.tabs(), Qt::LeftButton, {}, m_main.tabs().tabRect(0).center());
        const int widthBefore = m_main.tabs().TabWidth();
        m_main.tabs().setTabIndex(2);
        QCOMPARE(m_main.tabs().TabIndex(), 2);
        QCOMPARE(m_main.activePage(), Pages[0]);
        QCOMPARE(m_main.tabs().TabWidth(), widthBefore);
    }

    void tabsFollowTheStripSize()
    {
        openPages(3);
        QCOMPARE(m_main.tabs().height(), 23);
        QCOMPARE(m_main.tabs().TabHeight(), 18);
        for (const int windowWidth : {500, 1200}) {
            frmMain->resize(windowWidth, 600);
            // The strip takes its new size after the resize call, so the comparison is retried,
            // with the expected width worked out anew from the strip's current width.
            QTRY_COMPARE(m_main.tabs().TabWidth(), arrangedTabWidth(3, m_main.tabs().width()));
            QCOMPARE(m_main.tabs().tabRect(1).width(), m_main.tabs().TabWidth());
            QCOMPARE(m_main.tabs().tabRect(1).height(), 18);
        }
        // The loop ended at the wide window. Going back to 500 then checks that tabs shrink again
        // as well as grow.
        QCOMPARE(m_main.tabs().TabWidth(), 150);
        frmMain->resize(500, 600);
        QTRY_VERIFY(m_main.tabs().TabWidth() < 150);
    }
};

KELVRO_GUI_TEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
