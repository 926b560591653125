#pragma once

#include <Qt>

// The browser keys the engine leaves to its host, and what each one does.
// Backspace is none of them: in a form it deletes, and nowhere does it go
// back a page.
enum class BrowserCommand {
    None,
    Refresh,
    GoBack,
    GoForward,
    Stop,
    Find,
    FindNext,
    FindPrevious,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    Print,
    DeveloperTools,
};

BrowserCommand browserCommandFor(int key, Qt::KeyboardModifiers modifiers);
