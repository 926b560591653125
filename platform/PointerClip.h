#pragma once

#include "platform/ScreenRect.h"

// The pointer and its confinement, one for the process. While a rectangle
// is set, every pointer move over the program's windows that would leave it
// is taken back to the nearest point inside; an X pointer grab would do it
// for the whole desktop but does not get along with Qt's XInput2.

// The pointer's position in screen coordinates.
QPoint GetCursorPos();

// The rectangle the pointer is held in; the whole desktop when it is free.
TRect GetClipCursor();

// Holds the pointer in `clip`, moving it inside at once when it is outside.
// A rectangle that covers the whole desktop sets the pointer free.
void ClipCursor(const TRect &clip);
