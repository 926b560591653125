#pragma once

#include <QByteArray>

// Internet shortcut files (*.url), as far as the Favorites menu reads them:
// 8-bit text whose first line beginning with "URL", in any letter case,
// holds the address from its fifth character on (the fourth, normally '=',
// is skipped). Section headers and all other lines are ignored.

// The address in the shortcut file at `fileName`; empty when there is no
// such file (a folder does not count) or no line holds an address. Throws
// Error when the file exists but cannot be read.
QByteArray ReadShortcutURL(const QByteArray &fileName);
