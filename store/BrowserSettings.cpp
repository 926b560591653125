/*
 * Reads and writes two text settings, the inline-pictures switch and the favorites folder, each
 * under its own registry key. Reading never creates a key and the plain writes do; the flip needs
 * both steps on one open Registry, so it does not use the helpers.
 */
#include "store/BrowserSettings.h"

#include "platform/AnsiText.h"
#include "platform/Registry.h"

namespace {

const QString BrowserKey = QStringLiteral("Software\\Microsoft\\Internet Explorer\\Main");
const QString InlinePictures = QStringLiteral("Display Inline Images");
const QString ShellFoldersKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
const QString Favorites = QStringLiteral("Favorites");

QByteArray read(const QString &key, const QString &name)
{
    Registry registry;
    registry.OpenKey(key, false);
    return registry.ReadString(name);
}

void write(const QString &key, const QString &name, const QByteArray &value)
{
    Registry registry;
    registry.OpenKey(key, true);
    registry.WriteString(name, value);
}

} // namespace

QByteArray readInlinePictures()
{
    return read(BrowserKey, InlinePictures);
}

bool inlinePicturesOn(const QByteArray &value)
{
    return ansiLowersTo(value, "yes");
}

bool pagesLoadPictures(const QByteArray &value)
{
    // Differs from inlinePicturesOn for any value but "yes" and "no": an empty one loads pictures
    // here yet does not count as on there.
    return !ansiLowersTo(value, "no");
}

void flipInlinePictures()
{
    Registry registry;
    registry.OpenKey(BrowserKey, false);
    const QByteArray value = registry.ReadString(InlinePictures);
    // A key that did not open also reads as empty, so this test keeps the write from throwing in
    // that case.
    if (!value.isEmpty())
        registry.WriteString(InlinePictures, inlinePicturesOn(value) ? "no" : "yes");
}

void writeInlinePictures(bool on)
{
    write(BrowserKey, InlinePictures, on ? "yes" : "no");
}

QByteArray readFavoritesFolder()
{
    return read(ShellFoldersKey, Favorites);
}

void writeFavoritesFolder(const QByteArray &folder)
{
    write(ShellFoldersKey, Favorites, folder);
}
