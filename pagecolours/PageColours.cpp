/*
 * Maps the stored text to a choice and back, and resolves that choice against the desktop's
 * darkness; nothing is cached, so each read opens the registry again.
 */
#include "pagecolours/PageColours.h"

#include "platform/AnsiText.h"
#include "platform/Registry.h"
#include "store/ProgramKey.h"

namespace {
const QString PageColoursValue = QStringLiteral("pageColours");
} // namespace

PageColours readPageColours()
{
    Registry registry;
    registry.OpenKey(ProgramKey, false);
    const QByteArray stored = registry.ReadString(PageColoursValue);
    if (ansiLowersTo(stored, "light"))
        return PageColours::Light;
    if (ansiLowersTo(stored, "dark"))
        return PageColours::Dark;
    return PageColours::Desktop;
}

void writePageColours(PageColours colours)
{
    Registry registry;
    registry.OpenKey(ProgramKey, true);
    // Indexed by the enum's value, so the order must follow PageColours: Dark is 2 and picks
    // "dark".
    const char *names[] = {"desktop", "light", "dark"};
    registry.WriteString(PageColoursValue, names[int(colours)]);
}

bool pagesShownDark(PageColours colours, bool desktopDark)
{
    return colours == PageColours::Dark || (colours == PageColours::Desktop && desktopDark);
}
