#pragma once

#include "ui_frmMain.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class FavoriteItem;
class TabDragging;
class FavoritesMenu;
class HistoryWindow;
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

signals:
    // The window closed for good (the user kept no running download): the
    // program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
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

    void FormResize();
    void TabControlChange();

    QPointer<TfrmSettings> m_settings;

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

    std::unique_ptr<TabDragging> m_tabDragging;
    // The tab a middle press landed on, which its release closes; -1.
    int m_middlePressedTab = -1;

    // ---- Favorites menu ----
private:
    void BuildFavoritesMenu();
    // Sends the current page to the chosen shortcut's address.
    void FavoriteItemClick(const FavoriteItem &Sender);
    // Saves the current page as a shortcut in the favorites folder or one
    // of the folders the menu lists.
    void mnuFavoritesAddClick();

    std::unique_ptr<FavoritesMenu> m_favorites;

    // ---- History menu ----
private:
    void connectHistoryMenu();
    // Lists the pages closed last, newest first, each to open again.
    void mnuHistoryClick();
    void mnuHistoryShowAllClick();

    QList<QAction *> m_closedPageItems;
    QPointer<HistoryWindow> m_historyWindow;

    // ---- The frame's keys ----
public:
    // Out of the whole screen, back to the size and state before it.
    void leaveFullScreen();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void connectFrameKeys();
    void addFrameKey(const QList<QKeySequence> &keys, const std::function<void()> &command);
    void focusAddressBox();
    void newPageToType();
    void stepTab(int step);
    void selectTabByUser(int tab);
};

// The one main window.
extern TfrmMain *frmMain;
