#include "browser/HistoryStream.h"

#include <QDataStream>
#include <QIODevice>
#include <QWebEngineHistory>
#include <QWebEnginePage>

QByteArray savePageHistory(const QWebEnginePage &page)
{
    QByteArray saved;
    QDataStream stream(&saved, QIODevice::WriteOnly);
    stream << *page.history();
    return saved;
}

// The engine reads its own version number first and leaves the history
// alone when it does not know it; an empty history loads nothing either.
bool restorePageHistory(QWebEnginePage &page, const QByteArray &saved)
{
    if (saved.isEmpty())
        return false;
    QDataStream stream(saved);
    stream >> *page.history();
    return stream.status() == QDataStream::Ok && page.history()->count() > 0;
}
