#pragma once

class QWidget;

// Puts the main window where the user last left it, when that place is on
// a screen still; otherwise the window keeps its design size.
void restoreWindowPlace(QWidget &window);

// From now on, where the user leaves the window is kept for the next
// start, a moment after each move or resize and as the window goes.
void keepWindowPlace(QWidget &window);
