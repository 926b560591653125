#pragma once

#include <QByteArray>

class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QWidget;

// The settings window's fields for where typed words are searched and
// whether pop-up windows are blocked, added to its layout at `index`. Like
// the window's own fields, only a value the user changed is written.
class BrowsingOptions {
public:
    BrowsingOptions(QWidget &window, QBoxLayout &layout, int index);

    void loadFromStore();
    // Throws Error when the store cannot be written.
    void writeChanges();

    QLineEdit *edSearchAddress;
    QCheckBox *chkBlockPopups;

private:
    QByteArray m_searchShown;
    bool m_blockShown = true;
};
