// The main window's place and size from one start to the next: what is
// kept in the store, a place no screen shows any more, and the keeping as
// the user moves, resizes, maximises and closes the window.
#include "GuiTestMain.h"
#include "MainWindowFixture.h"
#include "platform/Registry.h"
#include "store/WindowPlace.h"

#include <QFile>

namespace {

StartOptions programStart()
{
    StartOptions options;
    options.firstPage = false;
    return options;
}

} // namespace

class WindowPlaceTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        QFile::remove(Registry::storePath());
    }

    void placeText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QRect>("place");
        QTest::newRow("plain") << QByteArray("10,20,800,600") << QRect(10, 20, 800, 600);
        QTest::newRow("left of the first screen") << QByteArray("-1200, 5, 640, 480") << QRect(-1200, 5, 640, 480);
        QTest::newRow("no size") << QByteArray("10,20,0,600") << QRect();
        QTest::newRow("three numbers") << QByteArray("10,20,600") << QRect();
        QTest::newRow("words") << QByteArray("left,top,800,600") << QRect();
        QTest::newRow("empty") << QByteArray() << QRect();
    }
    void placeText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QRect, place);
        QCOMPARE(windowPlaceFromText(text).value_or(QRect()), place);
        if (place.isValid())
            QCOMPARE(windowPlaceFromText(windowPlaceText(place)), place);
    }

    void placeOnScreen_data()
    {
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("shown");
        QTest::newRow("inside") << QRect(100, 100, 600, 400) << true;
        QTest::newRow("hanging over the right edge") << QRect(1100, 100, 600, 400) << true;
        QTest::newRow("only a sliver at the right edge") << QRect(1230, 100, 600, 400) << false;
        QTest::newRow("on the screen that was unplugged") << QRect(2000, 100, 600, 400) << false;
        QTest::newRow("top edge above every screen") << QRect(100, -300, 600, 400) << false;
        QTest::newRow("on the second screen") << QRect(-900, 50, 600, 400) << true;
    }
    // Screens of 1280 × 800 and, to the left, 1024 × 768.
    void placeOnScreen()
    {
        QFETCH(QRect, place);
        QFETCH(bool, shown);
        QCOMPARE(windowPlaceIsShown(place, {QRect(0, 0, 1280, 800), QRect(-1024, 0, 1024, 768)}), shown);
    }

    // A start opens the window where the last one left it, maximised or not.
    void aKeptPlaceIsTheNextStarts_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }
    void aKeptPlaceIsTheNextStarts()
    {
        QFETCH(bool, maximized);
        writeWindowPlace({QRect(40, 30, 520, 410), maximized});
        MainWindow window = openMainWindow(programStart());
        QCOMPARE(window->isMaximized(), maximized);
        QCOMPARE(maximized ? window->normalGeometry() : window->geometry(), QRect(40, 30, 520, 410));
    }

    // The offscreen screen is 800 × 600: a place beyond it is not used.
    void aPlaceOffTheScreenIsNotUsed()
    {
        const QSize designSize = MainWindow(new TfrmMain)->size();
        writeWindowPlace({QRect(3000, 40, 520, 410), false});
        MainWindow window = openMainWindow(programStart());
        QCOMPARE(window->size(), designSize);
        QVERIFY(window->x() < 800);
    }

    // Moved and resized, the place is kept a moment later; maximised, the
    // place it comes back to is kept with the mark; closed, at once.
    void whereTheUserLeavesTheWindowIsKept()
    {
        MainWindow window = openMainWindow(programStart());
        window->setGeometry(QRect(60, 50, 500, 400));
        QVERIFY(waitUntil([] { return readWindowPlace() == WindowPlace{QRect(60, 50, 500, 400), false}; }));
        window->showMaximized();
        QVERIFY(waitUntil([] { return readWindowPlace() == WindowPlace{QRect(60, 50, 500, 400), true}; }));
        window->showNormal();
        window->setGeometry(QRect(70, 55, 510, 420));
        window->close();
        QCOMPARE(readWindowPlace(), (WindowPlace{QRect(70, 55, 510, 420), false}));
    }

    // A start for tests and benchmarks with no stored state keeps none.
    void aStartWithoutStoredStateKeepsNoPlace()
    {
        StartOptions options = programStart();
        options.readStoredState = false;
        MainWindow window = openMainWindow(options);
        window->setGeometry(QRect(60, 50, 500, 400));
        QTest::qWait(800);
        QVERIFY(!readWindowPlace());
    }
};

KELVRO_GUI_TEST_MAIN(WindowPlaceTest)
#include "test_window_place.moc"
