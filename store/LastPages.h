#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The pages from last time: while the user has chosen to start with them,
// the addresses of the open pages, in tab order, are kept in a small file
// beside the settings, one a line as the history file keeps its entries, so
// that the next start (after a quit or a crash alike) opens them again.

// Whether the user chose to start with the pages from last time; a blank
// page (no value, or any other, one of another type included) is the
// default.
bool readReopenLastPages();
void writeReopenLastPages(bool reopen);

QString lastPagesFilePath();

// The addresses kept at `path`; none when there is no such file. A file
// that cannot be read gives none as well, with a line on standard error:
// the start goes on with a blank page.
QList<QByteArray> loadLastPages(const QString &path);
