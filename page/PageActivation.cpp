// The page's activation and keyboard routing: which page is active, where
// its keyboard goes when it comes forward, and the routine that offers the
// browser's events to its accelerators while the page is active.
#include "page/frmPage.h"

#include "main/frmMain.h"
#include "platform/VirtualKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

namespace {

// Backspace, Left and Right are the document's own keys, offered to no
// accelerator. With Alt held they are not (Alt+Left goes back).
bool isDocumentOwnKey(const QEvent &event)
{
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(event);
    if (key.modifiers() & Qt::AltModifier)
        return false;
    const int code = VirtualKey::of(key);
    return code == VirtualKey::Back || code == VirtualKey::Left || code == VirtualKey::Right;
}

// A frame window acts on a press on its title bar buttons by the button the
// pointer last moved over. One that came to the front under a still pointer
// (the page behind the one just closed) has seen no move, and would take the
// first click on its close box for no click at all. A move at the press
// point first brings that up to date.
class TitleBarPressFollowsPointer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *press = static_cast<QMouseEvent *>(event);
            QMouseEvent move(QEvent::MouseMove, press->position(), press->scenePosition(),
                             press->globalPosition(), Qt::NoButton, Qt::NoButton, press->modifiers());
            QCoreApplication::sendEvent(watched, &move);
        }
        return false;
    }
};

} // namespace

// The page is active while its frame window carries the frame's active mark
// and the keyboard focus is not on the main window's own controls: focus on
// the tab strip deactivates it as a click into another window would. Focus
// that goes to no widget at all (the program loses the focus, or its window
// goes) changes nothing.
void TfrmPage::followActivation(QMdiSubWindow *window)
{
    m_activationSources << connect(window, &QMdiSubWindow::windowStateChanged, this,
                                   [this](Qt::WindowStates, Qt::WindowStates now) {
                                       m_frameActive = now.testFlag(Qt::WindowActive);
                                       // A page that goes behind again has nothing to get back.
                                       m_keyboardComesBack = m_keyboardComesBack && m_frameActive;
                                       updateActivation();
                                   })
                        << connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
                               if (!now)
                                   return;
                               rememberKeyboard(now);
                               const QMdiSubWindow *frame = frameWindow();
                               m_focusOnFrameControls = frame && now->window() == frame->window()
                                                        && !frame->mdiArea()->isAncestorOf(now);
                               updateActivation();
                           });
    followKeyboard(window);
    window->installEventFilter(new TitleBarPressFollowsPointer(window));
}

// A page brought forward by its tab, the frame's keys or the close of the
// page in front gets the keyboard back where it last had it. When a click
// into the page brings it forward, the keyboard is where the click put it
// already. On its way forward the frame moves the keyboard about by itself
// (it hides a window for a moment as it maximises it), so where it lands is
// decided once the frame has settled.
void TfrmPage::followKeyboard(QMdiSubWindow *window)
{
    m_activationSources << connect(window, &QMdiSubWindow::aboutToActivate, this, [this] {
        m_keyboardComesBack = !isAncestorOf(QApplication::focusWidget());
    }) << connect(window->mdiArea(), &QMdiArea::subWindowActivated, this, [this, window](QMdiSubWindow *active) {
        if (active != window)
            return;
        if (m_keyboardComesBack) {
            m_keyboardComesBack = false;
            giveKeyboardBack();
        }
        rememberKeyboard(QApplication::focusWidget());
    });
}

// Only the keyboard's own moves inside the page in front count: leaving it
// for the tab strip or another page says nothing about where it was here,
// and a control hidden with its window has it only by the frame's doing.
void TfrmPage::rememberKeyboard(QWidget *focus)
{
    if (!m_frameActive || m_keyboardComesBack || !focus || !focus->isVisible())
        return;
    if (WB->isOwnWidget(focus))
        m_keyboardAt = nullptr;
    else if (isAncestorOf(focus))
        m_keyboardAt = focus;
}

// The document the engine shows now may be another widget than the one that
// had the keyboard (the find bar's box is the browser's, but not the
// document). The suggestion list hides as the keyboard leaves it, and hands
// it to its address box; a find bar closed since gives it to the document.
void TfrmPage::giveKeyboardBack()
{
    QWidget *target = WB;
    if (m_keyboardAt && m_keyboardAt->isVisible())
        target = m_keyboardAt;
    else if (m_keyboardAt && !WB->isAncestorOf(m_keyboardAt))
        target = edAddr;
    // As when a window comes back: the address box keeps its caret and
    // selection instead of selecting all it holds.
    target->setFocus(Qt::ActiveWindowFocusReason);
}

bool TfrmPage::isActivePage() const
{
    return !m_closed && m_frameActive && !m_focusOnFrameControls;
}

// The frame takes the active mark from one window before it gives it to the
// next, so the page that goes is deactivated before the one that comes.
void TfrmPage::updateActivation()
{
    const bool active = isActivePage();
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        FormActivate();
    else
        FormDeactivate();
}

void TfrmPage::FormActivate()
{
    Application &app = *Application::instance();
    // Another page's routine is that page's to put back: whatever order the
    // activations come in, no page ever brings back another's, closed or not.
    const bool anotherPages = qobject_cast<TfrmPage *>(app.OnMessage.Object.data()) != nullptr;
    SavedOnMessage = anotherPages ? Application::MessageHook{} : app.OnMessage;
    app.OnMessage = {this, [this](QObject *receiver, QEvent *event, bool &handled) {
                         AppMessage(receiver, event, handled);
                     }};
    // While the main window is being taken down there is no strip to keep
    // in step.
    if (!frmMain)
        return;
    // While OpenPage is still creating the page its tab is not there yet;
    // OpenPage selects it afterwards.
    frmMain->TabControl->setTabIndex(TabPos);
    frmMain->ArrangeTabs();
}

void TfrmPage::FormDeactivate()
{
    putBackSavedHook();
}

// Only while this page's own routine is in the slot: a page closed in the
// background leaves the active page's routing alone.
void TfrmPage::putBackSavedHook()
{
    Application &app = *Application::instance();
    if (app.OnMessage.runsOn(this))
        app.OnMessage = SavedOnMessage;
}

// Closing (and, at shutdown, destroying) the page: its routine out for good,
// its accelerator object released, no activation followed any more.
void TfrmPage::stopKeyboardRouting()
{
    m_closed = true;
    for (const QMetaObject::Connection &source : std::as_const(m_activationSources))
        disconnect(source);
    m_activationSources.clear();
    putBackSavedHook();
    InPlaceObject.reset();
}

// The engine hands no Escape back from the document, and while the browser
// is busy none would reach an accelerator: once the document has seen it,
// the page stops its load, as Stop does, or else the frame leaves the
// whole screen.
void TfrmPage::answerDocumentEscape()
{
    if (WB->Busy())
        cmdBreakClick();
    else if (frmMain)
        frmMain->leaveFullScreen();
}

// The events for the browser's widgets are delivered here and count as
// handled; then, unless the browser is busy or the key is one of the
// document's own, they are offered to its accelerator object. Every other
// event passes untouched.
void TfrmPage::AppMessage(QObject *receiver, QEvent *event, bool &Handled)
{
    Handled = false;
    if (!WB)
        return;
    if (!WB->isOwnWidget(receiver))
        return;
    Application::instance()->dispatch(receiver, event);
    Handled = true;
    if (isPlainEscapePress(*event))
        answerDocumentEscape();
    if (WB->Busy())
        return;
    if (!InPlaceObject)
        InPlaceObject = WB->InPlaceActiveObject();
    if (!InPlaceObject || isDocumentOwnKey(*event))
        return;
    InPlaceObject->TranslateAccelerator(receiver, event);
}
