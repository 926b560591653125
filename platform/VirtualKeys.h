#pragma once

class QKeyEvent;

// Key codes of the handlers, as on Windows: Enter 13, Escape 27, Up 38,
// Down 40, Backspace 8, Left 37, Right 39; 0 for a key that none of them
// knows. A handler that sets the code to 0 swallows the key.
namespace VirtualKey {
constexpr int None = 0;
constexpr int Back = 8;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;

// Keys outside the table above map to a code of their own above 0xFFFF, so
// that "some other key" stays distinguishable from a swallowed one.
int of(const QKeyEvent &event);
} // namespace VirtualKey
