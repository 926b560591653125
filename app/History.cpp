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
    const QByteArray lowered = ansiLower(address);
    QList<QByteArray> kept;
    kept.reserve(history.size() + 1);
    for (const QByteArray &entry : std::as_const(history))
        if (!ansiLowersTo(entry, lowered))
            kept.append(entry);
    kept.append(address);
    std::reverse(kept.begin(), kept.end());
    history = std::move(kept);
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
