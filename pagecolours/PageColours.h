#pragma once

#include <QByteArray>

// The colours pages are asked to show themselves in (what a page's
// `prefers-color-scheme` answers): the desktop's own, or always light or
// dark. Kept in the current user's store as the string value "pageColours"
// under the program's own key: "light" or "dark" in any letter case; any
// other value, a missing one too, follows the desktop.
enum class PageColours { Desktop, Light, Dark };

// Throws Error for a value that is not a string.
PageColours readPageColours();
// Writes "desktop", "light" or "dark"; throws Error when the store cannot be
// written.
void writePageColours(PageColours colours);

// Whether pages are shown dark under the choice, the desktop being dark or not.
bool pagesShownDark(PageColours colours, bool desktopDark);
