#pragma once

#include "ui_frmMain.h"

#include <QMainWindow>
#include <QPointer>

class TfrmSettings;

// The program's frame: the menu bar, a row with the "New" button, the tab
// strip and the inline-pictures toggle, above the area that holds the page
// windows. The tab strip's menu acts on HoverTab, the tab last under the
// pointer, never on the selected one.
class TfrmMain : public QMainWindow, public Ui::frmMain {
    Q_OBJECT
public:
    TfrmMain();
    ~TfrmMain() override;

    // Sizes all tabs alike, after any change of their number, a label, the
    // strip's width or the active page.
    void ArrangeTabs();

    int HoverTab = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void LoadPicturesSetting();

    void mnuFileNewClick();
    void cmdNewClick();
    void cmdFileOpenClick();
    void mnuFileQuitClick();
    void mnuFavoritesClick();
    void mnuToolSSettingsClick();
    void mnuHelpAboutClick();
    void cmdShowPicturesClick();

    void tabMenuCloseClick();
    void tabMenuRenameClick();
    void tabMenuNewClick();
    void tabMenuCopyClick();
    void showTabMenu(const QContextMenuEvent &request);

    void FormResize();
    void TabControlChange();

    QPointer<TfrmSettings> m_settings;
};

// The one main window.
extern TfrmMain *frmMain;
