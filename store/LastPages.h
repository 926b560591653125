#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The pages from last time: while the user has chosen to start with them,
// the open pages, in tab order, are kept in a small file beside the
// settings, one a line as the history file keeps its entries, so that the
// next start (after a quit or a crash alike) brings them back as they were.

// Whether the user chose to start with the pages from last time; a blank
// page (no value, or any other, one of another type included) is the
// default.
bool readReopenLastPages();
void writeReopenLastPages(bool reopen);

QString lastPagesFilePath();

// One page as the file keeps it: its address, its caption (a renamed tab's
// name included) and the engine's record of its back and forward history;
// the last two empty where the file holds none (an older file kept the
// addresses alone).
struct KeptPage {
    QByteArray address;
    QString caption;
    QByteArray history;

    bool operator==(const KeptPage &) const = default;
};

struct KeptPages {
    QList<KeptPage> pages;
    // The tab that was in front; the last one where the file does not say.
    int front = -1;

    bool operator==(const KeptPages &) const = default;
    QList<QByteArray> addresses() const;
    int frontTab() const;
};

// The file's lines, and back. The first line marks the file's kind and
// names the front tab; each page's line holds its address, then its caption
// and history in Base64, separated by tabs. A file without the mark is an
// older one: an address a line.
QList<QByteArray> keptPagesLines(const KeptPages &kept);
KeptPages keptPagesFromLines(const QList<QByteArray> &lines);

// The pages kept at `path`; none when there is no such file. A file that
// cannot be read gives none as well, with a line on standard error: the
// start goes on with a blank page.
KeptPages loadLastPages(const QString &path);
