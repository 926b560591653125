#pragma once

class QEvent;
class QKeyEvent;

// A press of Escape with no modifier held: the key that stops a load and
// leaves the whole screen.
bool isPlainEscapePress(const QEvent &event);

// Key codes of the handlers, as on Windows: Enter 13, Escape 27, Up 38,
// Down 40, Backspace 8, Left 37, Right 39. A handler that sets the code to 0
// swallows the key.
namespace VirtualKey {
constexpr int None = 0;
constexpr int Back = 8;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;

// Any other key maps to 0x10000 plus the low 16 bits of its Qt key: never 0
// nor a code of the table, so that "some other key" stays distinguishable
// from a swallowed one. Other keys may share a code (F1 and 0 do); no
// handler tells them apart.
int of(const QKeyEvent &event);
} // namespace VirtualKey
