#pragma once

#include "app/mainModule.h"
#include "main/frmMain.h"
#include "page/frmPage.h"

#include <QMdiSubWindow>

// The main window as the program opens it: shown, its first page maximised
// on the empty address. The caller keeps the window alive.
inline void openLikeTheProgram(TfrmMain &window)
{
    frmMain = &window;
    window.resize(1024, 768);
    window.show();
    OpenPage(QByteArray());
    Pages[0]->frameWindow()->showMaximized();
}
