#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The recursive search behind the Favorites menu. Paths are 8-bit strings
// with "/" between their parts.

// Empties `found` and fills it depth-first with the full paths of the entries
// below `folder` whose names match `mask`: a folder's matching files first,
// then, for each of its subfolders in listing order, everything below it.
// Names are listed in case-insensitive order and matched case-insensitively
// ('*' any run of characters, '?' any one). Hidden entries (names beginning
// with ".") are listed but hidden folders are not entered; symbolic links to
// folders and other file systems are never entered; a folder that cannot be
// listed contributes nothing. Pending events are processed before each
// matching entry, so the windows repaint during a long search.
void SearchFiles(QList<QByteArray> &found, QByteArray folder, QByteArrayView mask);

// Whether `name` matches the wildcard `mask`, letter case ignored.
bool matchesMask(QByteArrayView name, QByteArrayView mask);

// The folder part of a path: everything up to and including its last "/".
QByteArrayView folderPart(QByteArrayView path);
// The file name part of a path: everything after its last "/".
QByteArrayView fileNamePart(QByteArrayView path);
