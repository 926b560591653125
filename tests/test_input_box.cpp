// The one-line input box: what it returns when confirmed and cancelled, the
// text it starts with and how much it takes.
#include "ModalAnswer.h"
#include "platform/InputBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

// Runs the modal InputBox and answers it as a user would. InputBox returns only when the box is
// closed, so runBox sets up a ModalAnswer beforehand; its callback works on the open box, first
// copying what it shows into a Seen and then running the test's own answer. The tests compare
// either that copy or the returned text.
class TestInputBox : public QObject {
    Q_OBJECT

    struct Seen {
        // runBox fills these by position, so their order has to match the braces there.
        QString title, prompt, text, selected;
        int maxLength = 0;
    };

    // Runs the box while `answer` works on it from the event loop, as a user
    // would, and returns what the box returned. `seen` holds what the box
    // showed before the answer touched it.
    static QString runBox(const QString &defaultText, const std::function<void(QInputDialog &)> &answer, Seen &seen)
    {
        const ModalAnswer<QInputDialog> answered([&](QInputDialog &box) {
            auto *edit = box.findChild<QLineEdit *>();
            seen = {box.windowTitle(), box.labelText(), edit->text(), edit->selectedText(), edit->maxLength()};
            answer(box);
        });
        const QString result = InputBox(QStringLiteral("Kelvro"), QStringLiteral("Enter the new tab name:"), defaultText);
        if (!answered.given())
            qWarning("the input box was not shown modally");
        // A marker that no test expects, so a box that was not shown cannot pass for one that
        // returned the right text.
        return answered.given() ? result : QStringLiteral("<not shown>");
    }

    static void type(QInputDialog &box, const QString &text)
    {
        auto *edit = box.findChild<QLineEdit *>();
        // With everything selected, the first key typed replaces the old text instead of adding to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

private slots:
    void showsCaptionPromptAndTheDefaultSelected()
    {
        Seen seen;
        runBox(QStringLiteral("A page"), [](QInputDialog &box) { box.reject(); }, seen);
        QCOMPARE(seen.title, QStringLiteral("Kelvro"));
        QCOMPARE(seen.prompt, QStringLiteral("Enter the new tab name:"));
        QCOMPARE(seen.text, QStringLiteral("A page"));
        QCOMPARE(seen.selected, QStringLiteral("A page"));
        QCOMPARE(seen.maxLength, 255);
    }

    void returnsTheTypedTextOnOk_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("returned");
        QTest::newRow("a name") << "New name" << "New name";
        QTest::newRow("emptied") << "" << "";
        // The 300 keys arrive one by one, and those after the 255th are dropped.
        QTest::newRow("too long") << QString(300, u'x') << QString(255, u'x');
    }
    void returnsTheTypedTextOnOk()
    {
        QFETCH(QString, typed);
        QFETCH(QString, returned);
        Seen seen;
        const QString result = runBox(QStringLiteral("Old"), [&](QInputDialog &box) {
            // Typing an empty text would press no key and leave "Old" in place, so the field is
            // cleared directly.
            if (typed.isEmpty())
                box.findChild<QLineEdit *>()->clear();
            else
                type(box, typed);
            box.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }, seen);
        QCOMPARE(result, returned);
    }

    void returnsTheDefaultOnCancelWhateverWasTyped()
    {
        Seen seen;
        const QString result = runBox(QStringLiteral("Old"), [](QInputDialog &box) {
            type(box, QStringLiteral("Something else"));
            // Escape goes to the edit field, which has the focus while typing, and must still
            // cancel the box.
            QTest::keyClick(box.findChild<QLineEdit *>(), Qt::Key_Escape);
        }, seen);
        QCOMPARE(result, QStringLiteral("Old"));
    }
};

QTEST_MAIN(TestInputBox)
#include "test_input_box.moc"
