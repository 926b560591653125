#include "page/frmPage.h"

#include "store/FavoriteStore.h"
#include "history/HistoryPath.h"
#include "history/HistoryList.h"
#include "history/LineFileSaver.h"
#include "app/mainModule.h"
#include "main/frmMain.h"
#include "page/BlockedCount.h"
#include "page/PageText.h"
#include "platform/AnsiText.h"
#include "platform/HeapTrimmer.h"
#include "platform/InputBox.h"
#include "platform/VirtualKeys.h"
#include "search/SearchAddress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

namespace {

const int StatusBarHeight = 19;
const int ProgressBarHeight = 13;
const int SuggestionListHeight = 124;
const int CommandsWidth = 176;
const int ToolBarWidth = 165;
// The address box's ground while the page shown is not secure.
const QColor NotSecureTint(255, 221, 214);

// Focus that comes and goes with the whole window or a pop-up is not the
// control's own entering or leaving.
bool isControlFocusChange(QEvent *event)
{
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Behind a maximised page the others are out of sight. Telling their browsers
// so keeps the frame from drawing every page at every repaint.
void tellPagesWhetherCovered(QMdiArea &area)
{
    QMdiSubWindow *front = area.currentSubWindow();
    const bool frontCoversTheRest = front && front->isMaximized();
    for (QMdiSubWindow *window : area.subWindowList())
        if (auto *page = qobject_cast<TfrmPage *>(window->widget()))
            page->WB->setCovered(frontCoversTheRest && window != front);
}

// While one page comes forward, the frame passes through states in which it
// looks as if none covered the rest; only where it settles counts.
void tellPagesWhetherCoveredOnceSettled(QMdiArea &area)
{
    const QString name = QStringLiteral("pageCoverUpdate");
    auto *settled = area.findChild<QTimer *>(name, Qt::FindDirectChildrenOnly);
    if (!settled) {
        settled = new QTimer(&area);
        settled->setObjectName(name);
        settled->setSingleShot(true);
        settled->setInterval(0);
        QObject::connect(settled, &QTimer::timeout, &area, [&area] { tellPagesWhetherCovered(area); });
    }
    settled->start();
}

} // namespace

TfrmPage::TfrmPage()
{
    setupUi(this);
    // The address box is as tall as its font makes it; nothing else sets it.
    edAddr->resize(edAddr->width(), edAddr->sizeHint().height());
    StatusBar->resize(StatusBar->width(), StatusBarHeight);
    ProgressBar->resize(ProgressBar->width(), ProgressBarHeight);
    m_blockedCount = new BlockedCount(WB, StatusBar);
    lstHistory->resize(lstHistory->width(), SuggestionListHeight);

    connect(cmdCopyTab, &QToolButton::clicked, this, &TfrmPage::cmdCopyTabClick);
    connect(cmdBreak, &QToolButton::clicked, this, &TfrmPage::cmdBreakClick);
    connect(cmdBack, &QToolButton::clicked, this, &TfrmPage::cmdBackClick);
    connect(cmdNext, &QToolButton::clicked, this, &TfrmPage::cmdNextClick);
    connect(cmdRefresh, &QToolButton::clicked, this, &TfrmPage::cmdRefreshClick);
    connect(cmdFavorite, &QToolButton::clicked, this, &TfrmPage::cmdFavoriteClick);
    PopupMenuCmdFavorite = new QMenu(cmdFavorite);
    mnuSpecify = PopupMenuCmdFavorite->addAction(QStringLiteral("Specify"));
    connect(mnuSpecify, &QAction::triggered, this, &TfrmPage::mnuSpecifyClick);
    cmdFavorite->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cmdFavorite, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenuCmdFavorite->popup(cmdFavorite->mapToGlobal(at));
    });
    connect(edAddr, &QLineEdit::textChanged, this, &TfrmPage::edAddrChange);
    connect(lstHistory, &SuggestionList::selectionChangedByUser, this, &TfrmPage::lstHistoryClick);
    connect(lstHistory, &QAbstractItemView::doubleClicked, this, &TfrmPage::lstHistoryDblClick);
    edAddr->installEventFilter(this);
    lstHistory->installEventFilter(this);

    WB->OnStatusTextChange = [this](const QString &text) { WBStatusTextChange(text); };
    WB->OnNewWindow2 = [this](TWebBrowser *&browser, bool &cancel) { WBNewWindow2(browser, cancel); };
    WB->OnTitleChange = [this](const QString &text) { WBTitleChange(text); };
    WB->OnProgressChange = [this](int progress, int progressMax) { WBProgressChange(progress, progressMax); };
    WB->OnWindowClosing = [this] { WBWindowClosing(); };
    WB->OnNotSecureChange = [this](const QString &why) { WBNotSecureChange(why); };
    connect(WB, &TWebBrowser::findBarShownChanged, this, &TfrmPage::layOut);
    FormCreate();
}

// The controls outlive this class's members and may still report while
// they are taken down (a load cut short, a list emptied).
TfrmPage::~TfrmPage()
{
    stopKeyboardRouting();
    stopListeningToBrowser();
    disconnect(edAddr, nullptr, this, nullptr);
    disconnect(lstHistory, nullptr, this, nullptr);
    edAddr->removeEventFilter(this);
    lstHistory->removeEventFilter(this);
}

TfrmPage *TfrmPage::Create(TfrmMain &frame)
{
    auto *page = new TfrmPage;
    QMdiSubWindow *window = frame.mdiArea->addSubWindow(page);
    page->followCovering(window);
    page->m_loadPacing.attach(frame);
    page->followActivation(window);
    window->show();
    return page;
}

// A page coming forward shows its browser before it takes the focus back;
// the pages it then covers hide theirs once it is in front. Maximising and
// restoring change what is covered too.
void TfrmPage::followCovering(QMdiSubWindow *window)
{
    connect(window, &QMdiSubWindow::aboutToActivate, this, [this] { WB->setCovered(false); });
    connect(window, &QMdiSubWindow::windowStateChanged, this, [window] {
        // While the frame is taken down its area is no longer one.
        if (QMdiArea *area = window->mdiArea())
            tellPagesWhetherCoveredOnceSettled(*area);
    });
}

QMdiSubWindow *TfrmPage::frameWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

QSize TfrmPage::sizeHint() const
{
    return {640, 480};
}

void TfrmPage::BringToFront()
{
    QMdiSubWindow *window = frameWindow();
    window->show();
    window->mdiArea()->setActiveSubWindow(window);
}

void TfrmPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TfrmPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmPage::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

// Escape that nothing in the page took stops a load under way, as the Stop
// button does; otherwise it goes on to the frame.
void TfrmPage::keyPressEvent(QKeyEvent *event)
{
    if (isPlainEscapePress(*event) && WB->Busy()) {
        cmdBreakClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmPage::FormCreate()
{
    showFavoriteHint();
}

void TfrmPage::FormShow()
{
    layOut();
}

void TfrmPage::FormResize()
{
    layOut();
}

// A closed page has given up its label, which a neighbour may hold now,
// and is deleted only later: what its browser reports from here on (a title,
// a finished load) belongs to no page.
void TfrmPage::stopListeningToBrowser()
{
    WB->OnStatusTextChange = nullptr;
    WB->OnNewWindow2 = nullptr;
    WB->OnTitleChange = nullptr;
    WB->OnProgressChange = nullptr;
    WB->OnWindowClosing = nullptr;
    WB->OnNotSecureChange = nullptr;
}

void TfrmPage::FormClose()
{
    rememberClosedPage(*this);
    stopKeyboardRouting();
    stopListeningToBrowser();
    WB->Stop();
    ReleasePage(*this);
    // The frame window goes, with its browser control, once closing is done;
    // what the engine freed then goes back to the system.
    if (QMdiSubWindow *window = frameWindow()) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        connect(window, &QObject::destroyed, &processHeapTrimmer(), &HeapTrimmer::freed);
    }
}

// The controls that keep to an edge of their parent: the top bar and the
// status bar of the window, the command panel and the address panel of the
// top bar, the tool bar at the right of the command panel.
void TfrmPage::alignPanels(int topHeight)
{
    const int width = this->width();
    panelTop->setGeometry(0, 0, width, topHeight);
    panelCommands->setGeometry(0, 0, CommandsWidth, topHeight);
    ToolBar->setGeometry(CommandsWidth - ToolBarWidth, 0, ToolBarWidth, topHeight);
    panelAddr->setGeometry(CommandsWidth, 0, qMax(0, width - CommandsWidth), topHeight);
    StatusBar->setGeometry(0, height() - StatusBar->height(), width, StatusBar->height());
}

// The rest is placed by hand, each step using what the steps before it set.
void TfrmPage::layOut()
{
    const int clientWidth = width();
    const int clientHeight = height();
    alignPanels(panelTop->height());

    edAddr->move(1, 1);
    edAddr->resize(clientWidth - panelAddr->x() - panelTop->x() - edAddr->x() - 2, edAddr->height());
    alignPanels(edAddr->height() + 5);
    lstHistory->setGeometry(panelAddr->x() + edAddr->x(), panelAddr->y() + edAddr->y() + edAddr->height() + 5,
                            edAddr->width(), lstHistory->height());
    const int browserTop = panelTop->y() + panelTop->height();
    WB->setGeometry(0, browserTop, clientWidth, clientHeight - StatusBar->height() - browserTop);
    // The progress bar covers the document's bottom edge, which the find bar
    // lifts while it is shown.
    ProgressBar->setGeometry(5, StatusBar->y() - ProgressBar->height() - WB->findBarHeight(),
                             clientWidth - WB->x() - 5, ProgressBar->height());
}

// An address the browser refuses is not recorded: the history keeps only
// places the page went to. It still shows in the box, and the browser's
// error says why.
void TfrmPage::NavigateTo(const QByteArray &Address)
{
    if (TWebBrowser::takesAddress(fromAnsi(Address)))
        AddToHistory(Address);
    lstHistory->setVisible(false);
    m_showingNavigatedAddress = true;
    edAddr->setText(fromAnsi(Address));
    m_showingNavigatedAddress = false;
    WB->Navigate(fromAnsi(Address));
    WB->setFocus();
}

void TfrmPage::AddToHistory(const QByteArray &address)
{
    recordAddress(History, address);
    // A history that cannot be saved now is saved with the next record.
    historySaver().save(historyFilePath(), History);
    emit historyWatch().changed();
}

void TfrmPage::ForgetSuggestions()
{
    lstHistory->setVisible(false);
    lstHistory->setItems({});
}

void TfrmPage::RefillSuggestions()
{
    FillHistoryList();
}

void TfrmPage::FillHistoryList()
{
    lstHistory->setItems(entriesContaining(History, toAnsi(edAddr->text())));
    lstHistory->show();
}

void TfrmPage::edAddrChange()
{
    if (!SkipAddrChange && !m_showingNavigatedAddress)
        FillHistoryList();
    SkipAddrChange = false;
}

void TfrmPage::edAddrEnter()
{
    edAddr->setSelection(0, int(edAddr->text().size()));
}

void TfrmPage::ShowStatus(const QByteArray &Text)
{
    StatusBar->showMessage(fromAnsi(Text));
}

void TfrmPage::cmdBackClick()
{
    WB->GoBack();
}

void TfrmPage::cmdNextClick()
{
    WB->GoForward();
}

void TfrmPage::cmdRefreshClick()
{
    WB->Refresh();
}

void TfrmPage::cmdBreakClick()
{
    WB->Stop();
}

void TfrmPage::cmdCopyTabClick()
{
    OpenPage(toAnsi(WB->LocationURL()));
}

// The favorite comes up here while this page shows nothing, and in a new
// page otherwise.
void TfrmPage::cmdFavoriteClick()
{
    if (WB->LocationURL().isEmpty())
        NavigateTo(MyFavorite);
    else
        OpenPage(MyFavorite);
}

// Cancel gives back the favorite as it was, so that one is stored again;
// the favorite cannot be cleared here. When storing fails, the new address
// is still the one the button brings up in this run, but no hint shows it.
void TfrmPage::mnuSpecifyClick()
{
    const QByteArray address = toAnsi(InputBox(QStringLiteral("My Favorite"),
                                               QStringLiteral("Please specify URL you want"), fromAnsi(MyFavorite)));
    if (address.isEmpty())
        return;
    MyFavorite = address;
    writeMyFavorite(MyFavorite);
    for (int slot = 0; slot < MaxPages; ++slot)
        if (PageUsed[slot])
            Pages[slot]->showFavoriteHint();
}

void TfrmPage::showFavoriteHint()
{
    cmdFavorite->setToolTip(fromAnsi(MyFavorite));
}

void TfrmPage::edAddrKeyDown(int &Key)
{
    switch (Key) {
    case VirtualKey::Return:
        navigateToTypedAddress();
        break;
    case VirtualKey::Escape:
        lstHistory->hide();
        break;
    case VirtualKey::Up:
        showSuggestionsFrom(lstHistory->count() - 1);
        break;
    case VirtualKey::Down:
        showSuggestionsFrom(0);
        break;
    }
}

// Up and Down in the box: the list shows again as it was, takes the focus,
// and its selected entry (this row when none was) goes into the box.
void TfrmPage::showSuggestionsFrom(int rowWhenNoneSelected)
{
    if (lstHistory->count() == 0)
        return;
    if (lstHistory->itemIndex() < 0)
        lstHistory->setItemIndex(rowWhenNoneSelected);
    lstHistory->show();
    lstHistory->setFocus(Qt::OtherFocusReason);
    lstHistoryClick();
}

void TfrmPage::lstHistoryKeyDown(int &Key)
{
    switch (Key) {
    case VirtualKey::Return:
        navigateToTypedAddress();
        break;
    case VirtualKey::Escape:
        lstHistory->hide();
        edAddr->setFocus(Qt::OtherFocusReason);
        break;
    case VirtualKey::Up:
    case VirtualKey::Down:
        // The list moves its selection itself and reports it as a click.
        break;
    default:
        Key = VirtualKey::None;
        edAddr->setFocus(Qt::OtherFocusReason);
        break;
    }
}

void TfrmPage::lstHistoryClick()
{
    SkipAddrChange = true;
    const int selected = lstHistory->itemIndex();
    edAddr->setText(selected >= 0 ? fromAnsi(lstHistory->items().at(selected)) : QString());
    edAddr->setCursorPosition(int(edAddr->text().size()));
}

void TfrmPage::lstHistoryDblClick()
{
    navigateToTypedAddress();
}

// Enter in either control and a double click go where the box points; the
// entry a click took from the list is there already. Words go to the search
// site.
void TfrmPage::navigateToTypedAddress()
{
    const QByteArray typed = toAnsi(edAddr->text());
    NavigateTo(isSearchWords(typed) ? searchAddressFor(typed, readSearchAddress()) : typed);
}

void TfrmPage::lstHistoryExit()
{
    lstHistory->hide();
}

void TfrmPage::WBStatusTextChange(const QString &Text)
{
    if (looksLikeLink(Text))
        LastLink = toAnsi(Text);
    ShowStatus(toAnsi(Text));
}

// The window the document asks for opens in a new page, whose browser the
// engine fills with it. The page itself is sent nowhere, so only what the
// window shows is requested, and recorded once its load completes.
void TfrmPage::WBNewWindow2(TWebBrowser *&ppDisp, bool &Cancel)
{
    TfrmPage *page = OpenUnsentPage();
    if (!page) {
        Cancel = true;
        return;
    }
    ppDisp = page->WB;
    // As its first navigation would: the list a new page shows goes, and
    // the browser takes the keyboard.
    page->lstHistory->hide();
    page->WB->setFocus();
}

// As the tab menu's "Close" does; the page in front before this one comes
// back. Later, outside the engine's own call.
void TfrmPage::WBWindowClosing()
{
    if (QMdiSubWindow *window = frameWindow())
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

// A tint the eye catches at the address, and the reason under the pointer.
void TfrmPage::WBNotSecureChange(const QString &Why)
{
    QPalette tinted;
    if (!Why.isEmpty()) {
        tinted = edAddr->palette();
        tinted.setColor(QPalette::Base, NotSecureTint);
    }
    edAddr->setPalette(tinted);
    edAddr->setToolTip(Why);
}

void TfrmPage::WBTitleChange(const QString &Text)
{
    setWindowTitle(Text);
    frmMain->TabControl->setLabel(TabPos, tabLabelFor(Text));
    frmMain->ArrangeTabs();
}

void TfrmPage::WBProgressChange(int Progress, int ProgressMax)
{
    m_loadPacing.setLoading(Progress != ProgressMax);
    if (Progress == ProgressMax) {
        m_blockedCount->loadEnded();
        AddToHistory(toAnsi(WB->LocationURL()));
        RememberOpenPages();
    }
    ProgressBar->setVisible(Progress != ProgressMax);
    // What the user is typing is theirs: the location waits for the next
    // event after they leave the box or send the page somewhere. Text they
    // typed and left stays too, unless the page has really moved: a late
    // event for the location already shown (a new page's first, blank one
    // may come after the user typed and went to another tab) is no reason
    // to drop it.
    const QString location = WB->LocationURL();
    const bool typedAndLeft = edAddr->isModified() && location == m_locationShown;
    if (!isBeingTyped() && !typedAndLeft) {
        // The location written into the box must not open the suggestion list.
        SkipAddrChange = true;
        edAddr->setText(location);
        m_locationShown = location;
    }
    ProgressBar->setMaximum(ProgressMax);
    // The bar ignores a position outside its range by itself.
    ProgressBar->setValue(Progress);
}

// Text the user changed since the program last put text into the box, with
// the box still in use.
bool TfrmPage::isBeingTyped() const
{
    return edAddr->hasFocus() && edAddr->isModified();
}

bool TfrmPage::eventFilter(QObject *watched, QEvent *event)
{
    const bool isKey = event->type() == QEvent::KeyPress;
    if (isKey && (watched == edAddr || watched == lstHistory)) {
        int key = VirtualKey::of(*static_cast<QKeyEvent *>(event));
        if (watched == edAddr)
            edAddrKeyDown(key);
        else
            lstHistoryKeyDown(key);
        return key == VirtualKey::None;
    }
    // The box keeps a selection made as it gains the focus; a click then
    // places the caret, as it would after the selection anywhere else. The
    // keyboard the frame hands about while the page comes forward is not
    // the user entering the box.
    if (watched == edAddr && event->type() == QEvent::FocusIn && isControlFocusChange(event) && !m_keyboardComesBack)
        edAddrEnter();
    if (watched == lstHistory && event->type() == QEvent::FocusOut && isControlFocusChange(event))
        lstHistoryExit();
    return QWidget::eventFilter(watched, event);
}
