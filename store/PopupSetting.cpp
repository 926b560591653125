/*
 * Stores the pop-up choice as text; a key that cannot be opened reads as empty, which is not "no",
 * and therefore blocks.
 */
#include "store/PopupSetting.h"

#include "platform/AnsiText.h"
#include "platform/Registry.h"
#include "store/ProgramKey.h"

namespace {
const QString BlockPopupsValue = QStringLiteral("blockPopups");
} // namespace

bool readBlockPopups()
{
    Registry registry;
    registry.OpenKey(ProgramKey, false);
    return !ansiLowersTo(registry.ReadString(BlockPopupsValue), "no");
}

void writeBlockPopups(bool block)
{
    Registry registry;
    registry.OpenKey(ProgramKey, true);
    registry.WriteString(BlockPopupsValue, block ? "yes" : "no");
}
