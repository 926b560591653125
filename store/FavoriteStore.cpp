#include "store/FavoriteStore.h"

#include "platform/Registry.h"
#include "store/ProgramKey.h"

namespace {
const QString FavoriteValue = QStringLiteral("myFavorite");
} // namespace

QByteArray readMyFavorite()
{
    Registry registry;
    registry.OpenKey(ProgramKey, true);
    return registry.ReadString(FavoriteValue);
}

void writeMyFavorite(const QByteArray &address)
{
    Registry registry;
    // A key that did not open makes the write below fail with its own words.
    registry.OpenKey(ProgramKey, true);
    registry.WriteString(FavoriteValue, address);
}
