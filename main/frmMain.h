#pragma once

#include "platform/ScreenRect.h"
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

protected:
    void closeEvent(QCloseEvent *event) override;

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

    // ---- Tab dragging and the tab hint ----
public:
    // The tab the pointer was last inside; kept while the pointer is
    // outside every tab, and not adjusted when tabs open or close.
    int HoverTab = 0;

private:
    void connectTabDragging();
    // A left press on the strip starts a drag that holds the pointer in the
    // row of tabs; every move finds the tab under the pointer, carries the
    // dragged tab there and builds the hint; any release ends the drag.
    void TabControlMouseDown(Qt::MouseButton Button, int X, int Y);
    void TabControlMouseMove(int X);
    void TabControlMouseUp();
    int tabHitAtX(int X) const;
    void exchangeTabs(int a, int b);
    void showHintFor(int tab);

    bool Dragging = false;
    // The confinement in force when the drag began, put back at its end.
    TRect SavedClip;
};

// The one main window.
extern TfrmMain *frmMain;
