// The keys every browser's frame answers: to the address box, new, close
// and the next tab, a tab by its number, the whole screen. They sit beside
// the menus' commands and the document's own keys: the engine keeps the
// keys a text field edits with, and none of these is one.
#include "main/frmMain.h"

#include "app/mainModule.h"
#include "tabs/TabSteps.h"
#include "page/frmPage.h"
#include "platform/VirtualKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QMdiSubWindow>

void TfrmMain::addFrameKey(const QList<QKeySequence> &keys, const std::function<void()> &command)
{
    auto *key = new QAction(this);
    key->setShortcuts(keys);
    key->setShortcutContext(Qt::WindowShortcut);
    connect(key, &QAction::triggered, this, command);
    addAction(key);
}

void TfrmMain::connectFrameKeys()
{
    const auto keys = [](std::initializer_list<const char *> texts) {
        QList<QKeySequence> sequences;
        for (const char *text : texts)
            sequences.append(QKeySequence(QString::fromLatin1(text)));
        return sequences;
    };
    addFrameKey(keys({"Ctrl+L", "Alt+D", "F6"}), [this] { focusAddressBox(); });
    addFrameKey(keys({"Ctrl+T"}), [this] { newPageToType(); });
    addFrameKey(keys({"Ctrl+Tab", "Ctrl+PgDown"}), [this] { stepTab(1); });
    addFrameKey(keys({"Ctrl+Shift+Tab", "Ctrl+PgUp"}), [this] { stepTab(-1); });
    for (int digit = 1; digit <= 9; ++digit)
        addFrameKey({QKeySequence(Qt::ControlModifier | Qt::Key(Qt::Key_0 + digit))},
                    [this, digit] { selectTabByUser(tabOfDigit(digit, TabControl->count())); });
    addFrameKey(keys({"F11"}), [this] { setWindowState(windowState() ^ Qt::WindowFullScreen); });
}

void TfrmMain::focusAddressBox()
{
    TfrmPage *page = CurrentPage();
    if (!page)
        return;
    page->edAddr->setFocus(Qt::ShortcutFocusReason);
    page->edAddr->selectAll();
}

// The new page takes the keyboard for its document as it arrives; typing
// goes to its address box instead.
void TfrmMain::newPageToType()
{
    OpenPage(QByteArray());
    focusAddressBox();
}

void TfrmMain::stepTab(int step)
{
    selectTabByUser(steppedTab(TabControl->TabIndex(), TabControl->count(), step));
}

// As a click on the tab selects it.
void TfrmMain::selectTabByUser(int tab)
{
    if (tab < 0 || tab >= TabControl->count() || tab == TabControl->TabIndex())
        return;
    TabControl->setTabIndex(tab);
    TabControlChange();
}

void TfrmMain::leaveFullScreen()
{
    setWindowState(windowState() & ~Qt::WindowFullScreen);
}

// What no page took: Escape from a page that is not loading, nor from a
// field that wanted it, brings a window that fills the screen back.
void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    if (isPlainEscapePress(*event) && isFullScreen()) {
        leaveFullScreen();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
