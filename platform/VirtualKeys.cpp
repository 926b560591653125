/*
 * Turns Qt key events into the Windows-style codes that handlers compare against, and recognises
 * an unmodified Escape press.
 */
#include "platform/VirtualKeys.h"

#include <QKeyEvent>

int VirtualKey::of(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Return;
    case Qt::Key_Escape:
        return Escape;
    case Qt::Key_Up:
        return Up;
    case Qt::Key_Down:
        return Down;
    case Qt::Key_Backspace:
        return Back;
    case Qt::Key_Left:
        return Left;
    case Qt::Key_Right:
        return Right;
    default:
        return 0x10000 + (event.key() & 0xFFFF);
    }
}

bool isPlainEscapePress(const QEvent &event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(event);
    // The keypad flag is masked out and so does not count as a modifier, while Shift, Ctrl or Alt
    // still does.
    return key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
