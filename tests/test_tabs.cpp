// The width all tabs share.
#include "main/TabArithmetic.h"

#include <QTest>

class TestTabs : public QObject {
    Q_OBJECT
private slots:
    void arrangesTabs_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("stripWidth");
        QTest::addColumn<int>("tabWidth");
        for (int tabs : {0, 1, 2})
            QTest::addRow("535 px, %d tabs: the cap", tabs) << tabs << 535 << 150;
        QTest::newRow("535 px, 3 tabs: 133.75") << 3 << 535 << 134;
        QTest::newRow("535 px, 4 tabs: 107") << 4 << 535 << 107;
        QTest::newRow("535 px, 5 tabs: 89.17") << 5 << 535 << 89;
        QTest::newRow("535 px, 6 tabs: 76.43") << 6 << 535 << 76;
        QTest::newRow("535 px, 7 tabs: 66.88") << 7 << 535 << 67;
        QTest::newRow("535 px, 8 tabs: 59.44") << 8 << 535 << 59;
        QTest::newRow("535 px, 9 tabs: 53.5 to even") << 9 << 535 << 54;
        QTest::newRow("600 px, 3 tabs: not below, divided") << 3 << 600 << 150;
        QTest::newRow("603 px, 3 tabs: below, capped, not 150.75") << 3 << 603 << 150;
        QTest::newRow("275 px, 1 tab: 137.5 to even") << 1 << 275 << 138;
        QTest::newRow("277 px, 1 tab: 138.5 to even") << 1 << 277 << 138;
        QTest::newRow("0 px") << 1 << 0 << 0;
        QTest::newRow("100 tabs") << 100 << 535 << 5;
    }
    void arrangesTabs()
    {
        QFETCH(int, tabs);
        QFETCH(int, stripWidth);
        QFETCH(int, tabWidth);
        QCOMPARE(arrangedTabWidth(tabs, stripWidth), tabWidth);
    }
};

QTEST_GUILESS_MAIN(TestTabs)
#include "test_tabs.moc"
