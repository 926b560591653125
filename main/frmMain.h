#pragma once

#include "ui_frmMain.h"

#include <QMainWindow>

// The program's frame: a row with the "New" button, the tab strip and the
// inline-pictures toggle, above the area that holds the page windows.
class TfrmMain : public QMainWindow, public Ui::frmMain {
    Q_OBJECT
public:
    TfrmMain();

    // Sizes all tabs alike, after any change of their number, a label, the
    // strip's width or the active page.
    void ArrangeTabs();

private:
    void FormResize();
    void TabControlChange();
};

// The one main window.
extern TfrmMain *frmMain;
