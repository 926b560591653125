#pragma once

#include <QWidget>

class QComboBox;

// The settings window's line for freeing the memory of pages not looked
// at: off, 5, 15 or 60 minutes, and a time written into the settings file
// by hand shown as it stands.
class MemorySaverChoice : public QWidget {
    Q_OBJECT
public:
    explicit MemorySaverChoice(QWidget *parent);

    // Shows the stored time; remembers it, so that only a change is written.
    void load();
    // Throws Error when the store cannot be written.
    void writeIfChanged();

    QComboBox *cboDiscardAfter;

private:
    int chosenMinutes() const;
    int m_shownMinutes = 0;
};
