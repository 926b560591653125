#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The history of visited addresses, newest first, and its file: one address
// per line.

// An absent file is an empty history; one that exists but cannot be read
// throws Error.
QList<QByteArray> loadHistoryFile(const QString &path);

// Rewrites the file whole; false when it could not be written (nothing
// about the old file has changed then).
bool saveHistoryFile(const QString &path, const QList<QByteArray> &history);

// Puts `address` first and drops every older entry equal to it after
// lower-casing; the entries kept follow in the reverse of their order.
void recordAddress(QList<QByteArray> &history, const QByteArray &address);

// The entries that contain `text` (exactly, anywhere), in history order;
// all of them for the empty text.
QList<QByteArray> entriesContaining(const QList<QByteArray> &history, QByteArrayView text);
