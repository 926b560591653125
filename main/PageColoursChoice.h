#pragma once

#include <QWidget>

#include "pagecolours/PageColours.h"

class QComboBox;

// The settings window's line for the colours pages show themselves in:
// following the desktop, light or dark. The engine takes the choice as the
// program starts, so the line says that a change waits for the next start.
class PageColoursChoice : public QWidget {
    Q_OBJECT
public:
    explicit PageColoursChoice(QWidget *parent);

    // Shows the stored choice; remembers it, so that only a change is written.
    void load();
    // Throws Error when the store cannot be written.
    void writeIfChanged();

    // Hands the stored choice to the engine; call once, after the
    // application object and before the first page. An unreadable value
    // follows the desktop.
    static void applyStoredChoice();

    QComboBox *cboPageColours;

private:
    PageColours chosen() const;
    PageColours m_shown = PageColours::Desktop;
};
