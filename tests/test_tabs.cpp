// The width all tabs share, where a drag holds the pointer, which tab the
// pointer is in, and the hint about it.
#include "ScreenRectPrinting.h"
#include "tabs/TabArithmetic.h"

#include <QTest>


// Checks the arithmetic behind the tab strip with plain values in and out, without a window. One
// strip runs through the tables: 3 tabs on 535 pixels are 134 wide, which gives the extents 2 to
// 136, 136 to 270 and 270 to 404 for hit testing, and the confinement 104, 54, 502, 68 for
// dragging and clamping. Edges are treated differently: the confinement includes its left and top
// edge but not its right and bottom one, while a tab includes neither its left nor its right edge.
class TestTabs : public QObject {
    Q_OBJECT
private slots:
    void arrangesTabs_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("stripWidth");
        QTest::addColumn<int>("tabWidth");
        // Divided by tabs + 1 the strip would give 535, 267.5 and 178.33, each above the cap of
        // 150.
        for (int tabs : {0, 1, 2})
            QTest::addRow("535 px, %d tabs: the cap", tabs) << tabs << 535 << 150;
        // The divisor is one more than the number of tabs: 535 / 4 = 133.75, rounded to 134.
        QTest::newRow("535 px, 3 tabs: 133.75") << 3 << 535 << 134;
        QTest::newRow("535 px, 4 tabs: 107") << 4 << 535 << 107;
        QTest::newRow("535 px, 5 tabs: 89.17") << 5 << 535 << 89;
        QTest::newRow("535 px, 6 tabs: 76.43") << 6 << 535 << 76;
        QTest::newRow("535 px, 7 tabs: 66.88") << 7 << 535 << 67;
        QTest::newRow("535 px, 8 tabs: 59.44") << 8 << 535 << 59;
        // 535 / 10 is exactly halfway, and halves go to the even neighbour. The 137.5 and 138.5
        // rows tell this apart from rounding up: both give 138.
        QTest::newRow("535 px, 9 tabs: 53.5 to even") << 9 << 535 << 54;
        QTest::newRow("600 px, 3 tabs: not below, divided") << 3 << 600 << 150;
        // 603 / 4 = 150.75 would round to 151, so the cap has to hold against the rounded value
        // too.
        QTest::newRow("603 px, 3 tabs: below, capped, not 150.75") << 3 << 603 << 150;
        QTest::newRow("275 px, 1 tab: 137.5 to even") << 1 << 275 << 138;
        QTest::newRow("277 px, 1 tab: 138.5 to even") << 1 << 277 << 138;
        QTest::newRow("0 px") << 1 << 0 << 0;
        // 535 / 101 = 5.3: there is no lower limit that keeps tabs readable.
        QTest::newRow("100 tabs") << 100 << 535 << 5;
    }
    void arrangesTabs()
    {
        QFETCH(int, tabs);
        QFETCH(int, stripWidth);
        QFETCH(int, tabWidth);
        QCOMPARE(arrangedTabWidth(tabs, stripWidth), tabWidth);
    }

    // The cursor minus the pressed point gives the strip's origin on the screen; adding the first
    // tab gives the row's corner, and the row is then drawn in by 2 pixels on each side. First
    // row: (150, 60) - (50, 10) + (2, 2) = (102, 52), so left and top are 104 and 54, right is 102
    // + 3 * 134 - 2 = 502 and bottom 52 + 18 - 2 = 68.
    void confinesADragToTheRowOfTabs_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QPoint>("pressed");
        QTest::addColumn<QPoint>("firstTab");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("tabWidth");
        QTest::addColumn<int>("tabHeight");
        QTest::addColumn<TRect>("clip");
        // The strip's client origin at (100, 50) on the screen in each row.
        QTest::newRow("3 tabs of 134 x 18") << QPoint(150, 60) << QPoint(50, 10) << QPoint(2, 2) << 3 << 134 << 18
                                            << TRect{104, 54, 502, 68};
        // Another cursor and pressed point with the same difference, hence the same rectangle:
        // where in the strip the press happened does not matter.
        QTest::newRow("pressed at the origin") << QPoint(100, 50) << QPoint(0, 0) << QPoint(2, 2) << 3 << 134
                                               << 18 << TRect{104, 54, 502, 68};
        QTest::newRow("one tab at 0, 0") << QPoint(180, 60) << QPoint(80, 10) << QPoint(0, 0) << 1 << 150 << 18
                                         << TRect{102, 52, 248, 66};
        // The origin is (-30, -5); negative screen coordinates are kept, not cut off at 0.
        QTest::newRow("origin left of the screen") << QPoint(10, 5) << QPoint(40, 10) << QPoint(2, 2) << 2 << 150
                                                   << 18 << TRect{-26, -1, 270, 13};
    }
    void confinesADragToTheRowOfTabs()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QPoint, pressed);
        QFETCH(QPoint, firstTab);
        QFETCH(int, tabs);
        QFETCH(int, tabWidth);
        QFETCH(int, tabHeight);
        QFETCH(TRect, clip);
        QCOMPARE(dragClipRect(cursor, pressed, firstTab, tabs, tabWidth, tabHeight), clip);
    }

    // The right and bottom edges are outside the rectangle.
    void clampsAPointIntoTheConfinement_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPoint>("inside");
        QTest::newRow("inside") << QPoint(300, 60) << QPoint(300, 60);
        QTest::newRow("left-top corner") << QPoint(104, 54) << QPoint(104, 54);
        // 502 is the first column outside, so the nearest point inside is 501.
        QTest::newRow("on the right edge") << QPoint(502, 60) << QPoint(501, 60);
        QTest::newRow("on the bottom edge") << QPoint(300, 68) << QPoint(300, 67);
        QTest::newRow("below") << QPoint(300, 400) << QPoint(300, 67);
        QTest::newRow("above and left") << QPoint(0, 0) << QPoint(104, 54);
        QTest::newRow("right and below") << QPoint(900, 700) << QPoint(501, 67);
    }
    void clampsAPointIntoTheConfinement()
    {
        QFETCH(QPoint, point);
        QFETCH(QPoint, inside);
        QCOMPARE(clampedInto(point, TRect{104, 54, 502, 68}), inside);
    }

    void anEmptyConfinementHoldsItsCorner()
    {
        // Here the right edge (100) lies left of the left one (104) and the height is 0, so no
        // point is inside. The left and top limits win over the right and bottom ones.
        QCOMPARE(clampedInto(QPoint(500, 500), TRect{104, 54, 100, 54}), QPoint(104, 54));
    }

    void hitsATabStrictlyInsideItsExtent_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("tab");
        QTest::newRow("inside the first") << 3 << 0;
        QTest::newRow("inside the last") << 401 << 2;
        QTest::newRow("first tab's left edge") << 2 << -1;
        // 136 ends the first tab and starts the second, and belongs to neither; -1 stands for no
        // tab.
        QTest::newRow("border of the first two") << 136 << -1;
        QTest::newRow("just right of the border") << 137 << 1;
        QTest::newRow("end of the last") << 404 << -1;
        QTest::newRow("right of the last") << 450 << -1;
        QTest::newRow("left of the first") << -5 << -1;
    }
    void hitsATabStrictlyInsideItsExtent()
    {
        QFETCH(int, x);
        QFETCH(int, tab);
        QCOMPARE(tabHitAt({{2, 136}, {136, 270}, {270, 404}}, x), tab);
    }

    void overlappingTabsHitTheFirst()
    {
        // 75 lies inside both extents; the lower index wins, so the order of the list matters.
        QCOMPARE(tabHitAt({{0, 100}, {50, 150}}, 75), 0);
        QCOMPARE(tabHitAt({}, 75), -1);
    }

    void theHintBreaksItsLineWithLfCr()
    {
        QCOMPARE(tabHint(QStringLiteral("T"), QStringLiteral("http://u/")), QStringLiteral("T\n\rhttp://u/"));
        // Without an address the line break still follows the title.
        QCOMPARE(tabHint(QStringLiteral("T"), QString()), QStringLiteral("T\n\r"));
    }
};

// Starts only a core application, so a test that needs widgets or a screen cannot be added to this
// class as it stands.
QTEST_GUILESS_MAIN(TestTabs)
#include "test_tabs.moc"
