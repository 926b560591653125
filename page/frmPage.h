#pragma once

#include "page/FramePacer.h"
#include "platform/Application.h"
#include "ui_frmPage.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <memory>

class BlockedCount;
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

    // What the user, the favorites and the program's commands send a page to
    // goes through this, and is recorded in the history; a window a site asks
    // for is handed to the engine instead, and recorded once it has loaded.
    void NavigateTo(const QByteArray &Address);
    void ShowStatus(const QByteArray &Text);

    void cmdCopyTabClick();

    // Hides the suggestion list and drops what it held, once the history
    // it was drawn from is gone.
    void ForgetSuggestions();
    // Draws the suggestions anew from the history, shown or not, after
    // entries left it.
    void RefillSuggestions();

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

    // --- Activation and keyboard routing ---
    // The browser's accelerator object, fetched at the first event for the
    // browser while it is not busy, held until the page closes.
    std::shared_ptr<TInPlaceActiveObject> InPlaceObject;
    // The hook found in the application's slot when this page was last
    // activated; never another page's routine.
    Application::MessageHook SavedOnMessage;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrmPage();

    void followCovering(QMdiSubWindow *window);
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();
    void stopListeningToBrowser();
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
    void WBNewWindow2(TWebBrowser *&ppDisp, bool &Cancel);
    void WBProgressChange(int Progress, int ProgressMax);
    void WBWindowClosing();
    void WBNotSecureChange(const QString &Why);
    bool isBeingTyped() const;
    // The browser's location as the progress events last put it into the
    // address box.
    QString m_locationShown;

    // Set while NavigateTo puts its address into the box: the list it has
    // just hidden stays hidden.
    bool m_showingNavigatedAddress = false;
    // The frame is drawn at most once a frame while this page loads.
    LoadPacing m_loadPacing;
    BlockedCount *m_blockedCount;

    // --- Activation and keyboard routing ---
    void followActivation(QMdiSubWindow *window);
    void updateActivation();
    bool isActivePage() const;
    void FormActivate();
    void FormDeactivate();
    void putBackSavedHook();
    void stopKeyboardRouting();
    void AppMessage(QObject *receiver, QEvent *event, bool &Handled);
    void answerDocumentEscape();
    void followKeyboard(QMdiSubWindow *window);
    void rememberKeyboard(QWidget *focus);
    void giveKeyboardBack();

    // The frame window's active mark, where the focus last went, and the
    // page's activation as its handlers last saw it.
    bool m_frameActive = false;
    bool m_focusOnFrameControls = false;
    bool m_active = false;
    QList<QMetaObject::Connection> m_activationSources;
    // Set by closing: the page's routine is never installed again.
    bool m_closed = false;
    // The page's own control that last had the keyboard; none while the
    // document had it.
    QPointer<QWidget> m_keyboardAt;
    // Set from the start of the page's coming forward without the keyboard
    // until the frame has settled and the keyboard is given back.
    bool m_keyboardComesBack = false;
};
