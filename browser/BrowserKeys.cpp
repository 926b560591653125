#include "browser/BrowserKeys.h"

BrowserCommand browserCommandFor(int key, Qt::KeyboardModifiers modifiers)
{
    // The arrows of the number pad are the same keys.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held == Qt::NoModifier && key == Qt::Key_F5)
        return BrowserCommand::Refresh;
    if (held == Qt::ControlModifier && key == Qt::Key_R)
        return BrowserCommand::Refresh;
    if (held == Qt::AltModifier && key == Qt::Key_Left)
        return BrowserCommand::GoBack;
    if (held == Qt::AltModifier && key == Qt::Key_Right)
        return BrowserCommand::GoForward;
    if (held == Qt::NoModifier && key == Qt::Key_Escape)
        return BrowserCommand::Stop;
    return BrowserCommand::None;
}
