#pragma once

#include "history/HistoryList.h"

#include <QByteArrayView>
#include <QList>

// Finding entries of a history the way a user searches it: the text
// anywhere in the address, letter case ignored by the program's 8-bit
// lower-case rule. Shaped for millions of entries, as a search box asks
// at every keystroke.

// The positions in `history`, in its order, of the entries that contain
// `text`; every position for the empty text.
QList<qsizetype> findIgnoringCase(const HistoryList &history, QByteArrayView text);

// The same among `within` (positions in `history`, in its order) alone:
// what a longer text needs after a shorter one that it contains.
QList<qsizetype> findIgnoringCase(const HistoryList &history, QByteArrayView text, const QList<qsizetype> &within);

// Whether every entry that contains `longer` contains `shorter` too, so
// that the search for `longer` may look among the results for `shorter`.
bool narrowsSearch(QByteArrayView shorter, QByteArrayView longer);
