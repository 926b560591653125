/*
 * Runs a modal text dialog over the active window and returns one string, so the caller cannot
 * tell cancelling from confirming an unchanged default.
 */
#include "platform/InputBox.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace {
constexpr int MaxInputLength = 255;
}

QString InputBox(const QString &caption, const QString &prompt, const QString &defaultText)
{
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    // The edit box exists only once the dialog is in text mode.
    box.setInputMode(QInputDialog::TextInput);
    if (auto *edit = box.findChild<QLineEdit *>())
        edit->setMaxLength(MaxInputLength);
    // The limit is already set, so a default over 255 characters is shown cut, though cancelling
    // returns it whole.
    box.setTextValue(defaultText);
    if (box.exec() != QDialog::Accepted)
        return defaultText;
    return box.textValue();
}
