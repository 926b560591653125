/*
 * Works on a history held as a plain list that the caller owns: it is loaded and saved whole,
 * recordAddress() changes it in place, and entriesContaining() returns a new list.
 */
#include "app/History.h"

#include "platform/AnsiText.h"
#include "platform/LineFile.h"

#include <QByteArrayMatcher>
#include <QFileInfo>

#include <algorithm>

QList<QByteArray> loadHistoryFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    return loadLines(path);
}

bool saveHistoryFile(const QString &path, const QList<QByteArray> &history)
{
    return saveLines(path, history);
}

void recordAddress(QList<QByteArray> &history, const QByteArray &address)
{
    // In place: the entries move, none is copied.
    const QByteArray lowered = ansiLower(address);
    // `address` must not refer to an entry of `history`: entries are erased and moved before it is
    // read again below.
    history.erase(std::remove_if(history.begin(), history.end(),
                                 [&](const QByteArray &entry) { return ansiLowersTo(entry, lowered); }),
                  history.end());
    // Recording B into c, b, a drops b, turns c, a into a, c and gives B, a, c.
    std::reverse(history.begin(), history.end());
    history.prepend(address);
}

QList<QByteArray> entriesContaining(const QList<QByteArray> &history, QByteArrayView text)
{
    if (text.isEmpty())
        return history;
    const QByteArrayMatcher matcher(text.data(), text.size());
    QList<QByteArray> matching;
    for (const QByteArray &entry : history)
        if (entry.size() >= text.size() && matcher.indexIn(entry) >= 0)
            matching.append(entry);
    return matching;
}
