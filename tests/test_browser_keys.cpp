// The browser keys the document leaves to its host, and what each does;
// the steps the zoom keys go through.
#include "browser/BrowserKeys.h"
#include "browser/ZoomSteps.h"

#include <QTest>

// Checks two lookups against tables: which browser command a key with its modifiers stands for,
// and which zoom percentage comes next or before. A row expecting None is as important as one
// naming a command, since it pins down a key that the browser must not claim. No window or key
// event is involved; the functions are called directly with plain values. The enum is declared as
// a metatype so that it can be a table column.
Q_DECLARE_METATYPE(BrowserCommand)

class TestBrowserKeys : public QObject {
    Q_OBJECT

private slots:
    void mapsKeysToCommands_data()
    {
        QTest::addColumn<int>("key");
        // The column holds a flag set, while a name such as Qt::ControlModifier is a single
        // enumerator. Rows with one modifier therefore convert it explicitly; joining two with |
        // already gives the set.
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<BrowserCommand>("command");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        QTest::newRow("F5") << int(Qt::Key_F5) << none << BrowserCommand::Refresh;
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << BrowserCommand::Refresh;
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::AltModifier)
                                  << BrowserCommand::GoBack;
        QTest::newRow("Alt+Right") << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::AltModifier)
                                   << BrowserCommand::GoForward;
        // Qt marks keys from the number pad with an extra modifier, which has to be disregarded or
        // the pad's arrow would do nothing.
        QTest::newRow("Alt+Left on the number pad")
            << int(Qt::Key_Left) << (Qt::AltModifier | Qt::KeypadModifier) << BrowserCommand::GoBack;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << BrowserCommand::Stop;
        // Backspace is needed for editing text in a page, so it must not act as a way back, with
        // or without Alt.
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << BrowserCommand::None;
        QTest::newRow("Alt+Backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers(Qt::AltModifier)
                                       << BrowserCommand::None;
        QTest::newRow("Left") << int(Qt::Key_Left) << none << BrowserCommand::None;
        QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                   << BrowserCommand::None;
        // One modifier too many is enough to lose the command: Alt+Left goes back, Alt+Shift+Left
        // does not.
        QTest::newRow("Alt+Shift+Left") << int(Qt::Key_Left) << (Qt::AltModifier | Qt::ShiftModifier)
                                        << BrowserCommand::None;
        QTest::newRow("R") << int(Qt::Key_R) << none << BrowserCommand::None;
        // Copy, paste and select all belong to the page and its text fields, so these rows guard
        // against the browser taking them.
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << BrowserCommand::None;
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << BrowserCommand::None;
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << BrowserCommand::None;
        QTest::newRow("Shift+Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                      << BrowserCommand::None;

        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        const Qt::KeyboardModifiers ctrlPad = Qt::ControlModifier | Qt::KeypadModifier;
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << ctrl << BrowserCommand::Find;
        QTest::newRow("F") << int(Qt::Key_F) << none << BrowserCommand::None;
        QTest::newRow("Ctrl+Shift+F") << int(Qt::Key_F) << ctrlShift << BrowserCommand::None;
        QTest::newRow("F3") << int(Qt::Key_F3) << none << BrowserCommand::FindNext;
        // Shift turns the search round instead of being ignored, while Ctrl in the row after
        // leaves F3 without a command.
        QTest::newRow("Shift+F3") << int(Qt::Key_F3) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << BrowserCommand::FindPrevious;
        QTest::newRow("Ctrl+F3") << int(Qt::Key_F3) << ctrl << BrowserCommand::None;
        QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << BrowserCommand::ZoomIn;
        // On many keyboards the plus sign is Shift and the = key, and the press may be reported as
        // either key. Shift is therefore tolerated for zooming in, though it cancels Ctrl+F above.
        QTest::newRow("Ctrl+Shift+=") << int(Qt::Key_Equal) << ctrlShift << BrowserCommand::ZoomIn;
        QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << ctrlShift << BrowserCommand::ZoomIn;
        QTest::newRow("Ctrl and the pad's +") << int(Qt::Key_Plus) << ctrlPad << BrowserCommand::ZoomIn;
        // Once the pad's mark is set aside no modifier remains, so this is ordinary typing of a
        // plus sign.
        QTest::newRow("the pad's + alone") << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                           << BrowserCommand::None;
        QTest::newRow("=") << int(Qt::Key_Equal) << none << BrowserCommand::None;
        QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << ctrl << BrowserCommand::ZoomOut;
        QTest::newRow("Ctrl and the pad's -") << int(Qt::Key_Minus) << ctrlPad << BrowserCommand::ZoomOut;
        // Ctrl with Alt must not count as Ctrl alone.
        QTest::newRow("Ctrl+Alt+-") << int(Qt::Key_Minus) << (Qt::ControlModifier | Qt::AltModifier)
                                    << BrowserCommand::None;
        QTest::newRow("Ctrl+0") << int(Qt::Key_0) << ctrl << BrowserCommand::ZoomReset;
        QTest::newRow("Ctrl and the pad's 0") << int(Qt::Key_0) << ctrlPad << BrowserCommand::ZoomReset;
        QTest::newRow("0") << int(Qt::Key_0) << none << BrowserCommand::None;
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << ctrl << BrowserCommand::Print;
        QTest::newRow("Ctrl+Shift+P") << int(Qt::Key_P) << ctrlShift << BrowserCommand::None;
        QTest::newRow("F12") << int(Qt::Key_F12) << none << BrowserCommand::DeveloperTools;
        QTest::newRow("Ctrl+Shift+I") << int(Qt::Key_I) << ctrlShift << BrowserCommand::DeveloperTools;
        QTest::newRow("Ctrl+I") << int(Qt::Key_I) << ctrl << BrowserCommand::None;
        QTest::newRow("Shift+F12") << int(Qt::Key_F12) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                   << BrowserCommand::None;
    }
    void mapsKeysToCommands()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(BrowserCommand, command);
        // The key comes first and the modifiers second, as in the table's columns.
        QCOMPARE(browserCommandFor(key, modifiers), command);
    }

    void zoomSteps_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("previous");
        // The two expected values are neighbours in a fixed list of steps, not a constant amount
        // away: from 33 the list goes up to 50 and down to 25.
        QTest::newRow("normal") << 100 << 110 << 90;
        QTest::newRow("a third") << 33 << 50 << 25;
        QTest::newRow("two thirds") << 67 << 75 << 50;
        // At either end of the list, a step outward gives back the same value.
        QTest::newRow("smallest") << 25 << 33 << 25;
        QTest::newRow("largest") << 500 << 500 << 400;
        // A percentage that is not a step moves to the nearest step on the asked side, so 105
        // gives 110 or 100.
        QTest::newRow("between steps") << 105 << 110 << 100;
        // Zooming out from below the list must not enlarge the page: 10 stays 10 instead of
        // becoming 25. Likewise 600 stays 600 when zooming in, and does not fall to 500.
        QTest::newRow("below the smallest") << 10 << 25 << 10;
        QTest::newRow("above the largest") << 600 << 600 << 500;
    }
    void zoomSteps()
    {
        QFETCH(int, percent);
        QFETCH(int, next);
        QFETCH(int, previous);
        QCOMPARE(nextZoomStep(percent), next);
        QCOMPARE(previousZoomStep(percent), previous);
    }
};

// No application object is created, so code tested here must not come to depend on one.
QTEST_APPLESS_MAIN(TestBrowserKeys)
#include "test_browser_keys.moc"
