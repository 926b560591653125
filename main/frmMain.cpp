#include "main/frmMain.h"

#include "app/mainModule.h"
#include "browser/WebBrowser.h"
#include "main/TabArithmetic.h"
#include "page/frmPage.h"
#include "platform/PointerClip.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

TfrmMain *frmMain = nullptr;

TfrmMain::TfrmMain()
{
    setupUi(this);
    // The strip follows the window's width through the layout; its own
    // resize is the moment its new width is known.
    connect(TabControl, &TTabControl::resized, this, &TfrmMain::FormResize);
    connect(TabControl, &TTabControl::changedByUser, this, &TfrmMain::TabControlChange);
    m_caption = windowTitle();
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::followActivePage);
    connectTabDragging();
}

// The children outlive this class's members and still signal while they
// are taken down (the frame reports its last page going).
TfrmMain::~TfrmMain()
{
    TabControlMouseUp();
    disconnect(mdiArea, nullptr, this, nullptr);
    disconnect(TabControl, nullptr, this, nullptr);
    stopFollowingPage();
    // What the children do while they go finds no main window.
    if (::frmMain == this)
        ::frmMain = nullptr;
}

// Downloads still running are the user's to keep or to give up.
void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!TWebBrowser::MayQuit(this))
        event->ignore();
}

void TfrmMain::stopFollowingPage()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_pageCaption))
        disconnect(connection);
    m_pageCaption.clear();
}

void TfrmMain::followActivePage(QMdiSubWindow *page)
{
    stopFollowingPage();
    m_activePage = page;
    if (page) {
        m_pageCaption << connect(page, &QWidget::windowTitleChanged, this, &TfrmMain::showCaption)
                      << connect(page, &QMdiSubWindow::windowStateChanged, this, &TfrmMain::showCaption);
    }
    showCaption();
}

void TfrmMain::showCaption()
{
    const bool joined = m_activePage && m_activePage->isMaximized() && !m_activePage->windowTitle().isEmpty();
    setWindowTitle(joined ? QStringLiteral("%1 - [%2]").arg(m_caption, m_activePage->windowTitle()) : m_caption);
}

void TfrmMain::ArrangeTabs()
{
    TabControl->setTabWidth(arrangedTabWidth(TabControl->count(), TabControl->width()));
}

void TfrmMain::FormResize()
{
    TabControl->setTabHeight(TabControl->height() - 5);
    ArrangeTabs();
}

void TfrmMain::TabControlChange()
{
    // Nothing in between is drawn while the selected page comes forward.
    setUpdatesEnabled(false);
    TfrmPage *page = PageOfTab(TabControl->TabIndex());
    if (page)
        page->BringToFront();
    setUpdatesEnabled(true);
    if (page)
        ArrangeTabs();
}

// ---- Tab dragging and the tab hint ----

void TfrmMain::connectTabDragging()
{
    connect(TabControl, &TTabControl::mouseDown, this,
            [this](Qt::MouseButton button, QPoint position) { TabControlMouseDown(button, position.x(), position.y()); });
    connect(TabControl, &TTabControl::mouseMoved, this, [this](QPoint position) { TabControlMouseMove(position.x()); });
    connect(TabControl, &TTabControl::mouseUp, this, &TfrmMain::TabControlMouseUp);
    // A drag whose release will never reach the strip must not keep the
    // pointer confined.
    connect(TabControl, &TTabControl::mouseLost, this, &TfrmMain::TabControlMouseUp);
}

void TfrmMain::TabControlMouseDown(Qt::MouseButton Button, int X, int Y)
{
    if (Button != Qt::LeftButton)
        return;
    const int tabCount = TabControl->count();
    if (tabCount == 0)
        return;
    // A press while a drag is still on keeps the confinement saved by the
    // first: saving the narrowed one would hold the pointer after the release.
    const bool firstPress = !Dragging;
    Dragging = true;
    TabControl->setCursor(Qt::ClosedHandCursor);
    const TRect clip = dragClipRect(GetCursorPos(), {X, Y}, TabControl->tabRect(0).topLeft(), tabCount,
                                    TabControl->TabWidth(), TabControl->TabHeight());
    if (firstPress)
        SavedClip = GetClipCursor();
    ClipCursor(clip);
}

void TfrmMain::TabControlMouseMove(int X)
{
    const int tab = tabHitAtX(X);
    if (tab < 0)
        return;
    // HoverTab may name a tab closed since the pointer was last inside one;
    // there is nothing to exchange with then.
    const bool hoverTabExists = HoverTab >= 0 && HoverTab < TabControl->count();
    if (Dragging && tab != HoverTab && hoverTabExists)
        exchangeTabs(tab, HoverTab);
    HoverTab = tab;
    showHintFor(tab);
}

void TfrmMain::TabControlMouseUp()
{
    if (!Dragging)
        return;
    Dragging = false;
    TabControl->unsetCursor();
    ClipCursor(SavedClip);
}

int TfrmMain::tabHitAtX(int X) const
{
    QList<TabSpan> tabs;
    for (int i = 0; i < TabControl->count(); ++i) {
        const QRect rect = TabControl->tabRect(i);
        tabs.append({rect.x(), rect.x() + rect.width()});
    }
    return tabHitAt(tabs, X);
}

// Two labels and the TabPos of their pages change places; the selection
// follows the tab entered. The number of tabs is the same, so nothing is
// brought forward or resized.
void TfrmMain::exchangeTabs(int a, int b)
{
    const QString labelA = TabControl->label(a);
    const QString labelB = TabControl->label(b);
    TabControl->setLabel(a, labelB);
    TabControl->setLabel(b, labelA);
    for (int slot = 0; slot < MaxPages; ++slot) {
        if (!PageUsed[slot])
            continue;
        TfrmPage *page = Pages[slot];
        if (page->TabPos == a)
            page->TabPos = b;
        else if (page->TabPos == b)
            page->TabPos = a;
    }
    TabControl->setTabIndex(a);
}

void TfrmMain::showHintFor(int tab)
{
    const TfrmPage *page = PageOfTab(tab);
    TabControl->setHint(page ? tabHint(page->windowTitle(), page->WB->LocationURL()) : QString());
}
