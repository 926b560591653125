#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Whole-file line lists, byte for byte. A line ends at CR, at LF or at the
// pair CR LF; LF CR is two breaks; the first NUL ends the text; a break at
// the very end adds no line. Saving puts CR LF after every line.

QList<QByteArray> splitLines(QByteArrayView text);
QByteArray joinLines(const QList<QByteArray> &lines);

// Throws Error when the file exists but cannot be read.
QList<QByteArray> loadLines(const QString &path);

// Replaces the file whole through a temporary file and a rename, so a crash or
// a full disk never leaves half a file behind. An existing file that may not
// be written (or has lost its owner's write bit) stays as it is. Returns whether the new content is in place.
bool saveLines(const QString &path, const QList<QByteArray> &lines);
