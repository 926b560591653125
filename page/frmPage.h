#pragma once

#include "page/FramePacer.h"
#include "ui_frmPage.h"

#include <QByteArray>
#include <QWidget>

class QMdiSubWindow;
class QMenu;
class TfrmMain;

// One browser tab: a child window of the main window's frame holding the
// browser control under a tool bar and the address box, above a status bar.
class TfrmPage : public QWidget, public Ui::frmPage {
    Q_OBJECT
public:
    // Creates the page as a child window of the frame, shown and active.
    static TfrmPage *Create(TfrmMain &frame);
    ~TfrmPage() override;

    // The last link-like text the browser reported for its status bar.
    QByteArray LastLink;
    // This page's label position in the tab strip, and its slot.
    int TabPos = 0;
    int Slot = 0;
    // Keeps the address box's next change notification from refilling the
    // suggestion list.
    bool SkipAddrChange = false;

    // Every part of the program sends a page somewhere through this.
    void NavigateTo(const QByteArray &Address);
    void ShowStatus(const QByteArray &Text);

    void cmdCopyTabClick();

    // The personal favorite button's pop-up menu, opened by a right click,
    // and its one item, which sets the favorite.
    QMenu *PopupMenuCmdFavorite = nullptr;
    QAction *mnuSpecify = nullptr;

    // The caption takes the title, the tab label its shortened form. Also
    // how a tab is renamed.
    void WBTitleChange(const QString &Text);

    // Brings the page in front of the others and makes it the active one.
    void BringToFront();
    QMdiSubWindow *frameWindow() const;

    // The size a page window opens with when it is not maximised.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrmPage();

    void followCovering(QMdiSubWindow *window);
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();
    void layOut();
    void alignPanels(int topHeight);

    void cmdBackClick();
    void cmdNextClick();
    void cmdRefreshClick();
    void cmdBreakClick();
    void cmdFavoriteClick();
    void mnuSpecifyClick();
    void showFavoriteHint();

    void AddToHistory(const QByteArray &address);
    void FillHistoryList();

    void edAddrChange();
    void edAddrEnter();
    void edAddrKeyDown(int &Key);
    void lstHistoryClick();
    void lstHistoryDblClick();
    void lstHistoryExit();
    void lstHistoryKeyDown(int &Key);
    void showSuggestionsFrom(int rowWhenNoneSelected);
    void navigateToTypedAddress();

    void WBStatusTextChange(const QString &Text);
    void WBNewWindow2(bool &Cancel);
    void WBProgressChange(int Progress, int ProgressMax);
    bool isBeingTyped() const;

    // Set while NavigateTo puts its address into the box: the list it has
    // just hidden stays hidden.
    bool m_showingNavigatedAddress = false;
    // The frame is drawn at most once a frame while this page loads.
    LoadPacing m_loadPacing;
};
