// Which covered pages give their memory back, after how long, and when the
// system runs short of memory.
#include "saver/MemorySaverRules.h"

#include <QTest>

// Checks the rules for freeing covered pages on plain values: stored text becomes minutes, a list
// of pages and a clock become the ids due, and meminfo text becomes a verdict on memory pressure.
// Two of the tests run from tables filled by the _data function of the same name. Only the last
// test asks the running system, so the rest do not depend on the machine.
class TestMemorySaverRules : public QObject {
    Q_OBJECT
private slots:
    void storedMinutes_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("minutes");
        QTest::newRow("none") << QByteArray() << 15;
        // A stored 0 is an answer of its own and must stay 0; missing or unreadable text becomes
        // 15.
        QTest::newRow("off") << QByteArray("0") << 0;
        QTest::newRow("offered") << QByteArray("60") << 60;
        QTest::newRow("by hand") << QByteArray("1") << 1;
        QTest::newRow("spaces") << QByteArray(" 7 ") << 7;
        QTest::newRow("negative") << QByteArray("-5") << 15;
        QTest::newRow("not a number") << QByteArray("soon") << 15;
        QTest::newRow("a fraction") << QByteArray("1.5") << 15;
    }
    void storedMinutes()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, minutes);
        QCOMPARE(discardAfterMinutesFrom(stored), minutes);
    }

    void dueAfterTheTimeLongestCoveredFirst()
    {
        // A page is its id and the millisecond from which it was covered. At 110'000, page 1 has
        // waited exactly 60'000 and is due, while page 3 has waited 50'001 and is not.
        const QList<CoveredPage> pages{{1, 50'000}, {2, 0}, {3, 59'999}, {4, 30'000}};
        QCOMPARE(pagesDueToFree(pages, 1, 120'000), (QList<int>{2, 4, 1, 3}));
        QCOMPARE(pagesDueToFree(pages, 1, 110'000), (QList<int>{2, 4, 1}));
        QCOMPARE(pagesDueToFree(pages, 1, 59'999), QList<int>{});
        // Zero minutes frees nothing, however late the clock.
        QCOMPARE(pagesDueToFree(pages, 0, 1'000'000'000), QList<int>{});
        QCOMPARE(longestCoveredFirst(pages), (QList<int>{2, 4, 1, 3}));
    }

    void memoryPressure_data()
    {
        QTest::addColumn<QByteArray>("meminfo");
        QTest::addColumn<int>("pressure"); // -1: the text does not say
        QTest::newRow("plenty") << QByteArray("MemTotal:  1000 kB\nMemFree: 10 kB\nMemAvailable:   500 kB\n") << 0;
        QTest::newRow("a tenth") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 100 kB\n") << 0;
        // The limit itself is still enough: 100 of 1000 kB is no pressure, 99 is.
        QTest::newRow("below a tenth") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 99 kB\n") << 1;
        QTest::newRow("no available line") << QByteArray("MemTotal: 1000 kB\nMemFree: 1 kB\n") << -1;
        QTest::newRow("a name that only begins alike") << QByteArray("MemTotalX: 5 kB\nMemAvailable: 1 kB\n") << -1;
        QTest::newRow("garbage") << QByteArray("MemTotal: lots\nMemAvailable: 1 kB\n") << -1;
    }
    void memoryPressure()
    {
        QFETCH(QByteArray, meminfo);
        QFETCH(int, pressure);
        const std::optional<SystemMemory> memory = systemMemoryFrom(meminfo);
        QCOMPARE(memory.has_value(), pressure >= 0);
        if (memory)
            QCOMPARE(underMemoryPressure(*memory), pressure == 1);
    }

    void theRunningSystemSaysHowMuchItHas()
    {
        const std::optional<SystemMemory> memory = readSystemMemory();
        QVERIFY(memory);
        QVERIFY(memory->totalKb > 0 && memory->availableKb <= memory->totalKb);
    }
};

QTEST_GUILESS_MAIN(TestMemorySaverRules)
#include "test_memory_saver_rules.moc"
