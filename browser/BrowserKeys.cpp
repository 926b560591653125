/*
 * Turns a key and its modifiers into a browser command, or None when the combination is no browser
 * key. It keeps no state and carries nothing out, which is left to the caller. Modifiers are
 * compared whole, so an extra one spoils the match: Ctrl+R refreshes, but Ctrl+Shift+R gives None.
 */
#include "browser/BrowserKeys.h"

namespace {

// Plus is Shift and "=" on many keyboards, so Ctrl+Shift+= is Ctrl++, and
// Qt reports it with either key.
BrowserCommand zoomCommandFor(int key, Qt::KeyboardModifiers held)
{
    const bool control = held == Qt::ControlModifier;
    const bool controlShift = held == (Qt::ControlModifier | Qt::ShiftModifier);
    if ((key == Qt::Key_Equal || key == Qt::Key_Plus) && (control || controlShift))
        return BrowserCommand::ZoomIn;
    // Shift is accepted only for zooming in: Ctrl+Shift+Minus gives None.
    if (key == Qt::Key_Minus && control)
        return BrowserCommand::ZoomOut;
    if (key == Qt::Key_0 && control)
        return BrowserCommand::ZoomReset;
    return BrowserCommand::None;
}

} // namespace

BrowserCommand browserCommandFor(int key, Qt::KeyboardModifiers modifiers)
{
    // The keys of the number pad (its arrows, +, - and 0) are the same keys.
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
    if (held == Qt::ControlModifier && key == Qt::Key_F)
        return BrowserCommand::Find;
    if (held == Qt::NoModifier && key == Qt::Key_F3)
        return BrowserCommand::FindNext;
    if (held == Qt::ShiftModifier && key == Qt::Key_F3)
        return BrowserCommand::FindPrevious;
    if (held == Qt::ControlModifier && key == Qt::Key_P)
        return BrowserCommand::Print;
    if ((held == Qt::NoModifier && key == Qt::Key_F12)
        || (held == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_I))
        return BrowserCommand::DeveloperTools;
    // Passes on the modifiers without the keypad flag. Ctrl and the number pad's plus arrive as
    // Control with Keypad, which the exact comparisons for zooming would otherwise turn down.
    return zoomCommandFor(key, held);
}
