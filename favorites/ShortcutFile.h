#pragma once

#include <QByteArray>
#include <QList>

#include <exception>
#include <vector>

// Internet shortcut files (*.url), as far as the Favorites menu reads them:
// 8-bit text whose first line beginning with "URL", in any letter case,
// holds the address from its fifth character on (the fourth, normally '=',
// is skipped). Section headers and all other lines are ignored.

// The address in the shortcut file at `fileName`; empty when there is no
// such file (a folder does not count) or no line holds an address. Throws
// Error when the file exists but cannot be read.
QByteArray ReadShortcutURL(const QByteArray &fileName);

// What reading one shortcut file gave: its address, or the error it threw.
struct ShortcutRead {
    QByteArray address;
    std::exception_ptr error;
};

// ReadShortcutURL for each file, in the same order. Opening many small files
// is mostly waiting on the system, so a long list is read on a few threads
// side by side.
std::vector<ShortcutRead> ReadShortcutURLs(const QList<QByteArray> &fileNames);

// The file name, ".url" included, that a favorite called `name` is saved
// under. Characters that this system or Windows refuse in a file name
// (control characters and / \ : * ? " < > |) become '_', a name too long
// for a file is cut to 240 bytes (never inside a letter), and blanks and
// dots at either end go, as Windows drops them; empty when nothing is left.
QByteArray shortcutFileName(const QByteArray &name);

// Writes an internet shortcut to `address` at `fileName` the way other
// browsers write them, so that they and this program read it back: the
// section "[InternetShortcut]" and the line "URL=" with the address, each
// ended by CR LF. The file is replaced whole or not at all. Throws Error
// when it cannot be written.
void WriteShortcutFile(const QByteArray &fileName, const QByteArray &address);
