// The browser keys the document leaves to its host, and what each does.
#include "browser/BrowserKeys.h"

#include <QTest>

Q_DECLARE_METATYPE(BrowserCommand)

class TestBrowserKeys : public QObject {
    Q_OBJECT

private slots:
    void mapsKeysToCommands_data()
    {
        QTest::addColumn<int>("key");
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
        QTest::newRow("Alt+Left on the number pad")
            << int(Qt::Key_Left) << (Qt::AltModifier | Qt::KeypadModifier) << BrowserCommand::GoBack;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << BrowserCommand::Stop;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << BrowserCommand::None;
        QTest::newRow("Alt+Backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers(Qt::AltModifier)
                                       << BrowserCommand::None;
        QTest::newRow("Left") << int(Qt::Key_Left) << none << BrowserCommand::None;
        QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                   << BrowserCommand::None;
        QTest::newRow("Alt+Shift+Left") << int(Qt::Key_Left) << (Qt::AltModifier | Qt::ShiftModifier)
                                        << BrowserCommand::None;
        QTest::newRow("R") << int(Qt::Key_R) << none << BrowserCommand::None;
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << BrowserCommand::None;
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << BrowserCommand::None;
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << BrowserCommand::None;
        QTest::newRow("Shift+Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                      << BrowserCommand::None;
    }
    void mapsKeysToCommands()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(BrowserCommand, command);
        QCOMPARE(browserCommandFor(key, modifiers), command);
    }
};

QTEST_APPLESS_MAIN(TestBrowserKeys)
#include "test_browser_keys.moc"
