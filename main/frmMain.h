#pragma once

#include "ui_frmMain.h"

#include <QMainWindow>
#include <QPointer>

// The program's frame: a row with the "New" button, the tab strip and the
// inline-pictures toggle, above the area that holds the page windows.
class TfrmMain : public QMainWindow, public Ui::frmMain {
    Q_OBJECT
public:
    TfrmMain();
    ~TfrmMain() override;

    // Sizes all tabs alike, after any change of their number, a label, the
    // strip's width or the active page.
    void ArrangeTabs();

private:
    void FormResize();
    void TabControlChange();

    // As a multiple-document frame does: while the active page is maximised
    // the frame's caption carries the page's, "Kelvro - [title]".
    void followActivePage(QMdiSubWindow *page);
    void stopFollowingPage();
    void showCaption();

    QString m_caption;
    QPointer<QMdiSubWindow> m_activePage;
    QList<QMetaObject::Connection> m_pageCaption;
};

// The one main window.
extern TfrmMain *frmMain;
