// A control's back and forward list, written out and read back: how a page
// closed or left at the end comes back where it was.
#include "browser/WebBrowser.h"

#include <QDataStream>
#include <QIODevice>
#include <QWebEngineHistory>
#include <QWebEngineView>

namespace {

// Fixed, so that a record written by one build reads in the next.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

} // namespace

QByteArray TWebBrowser::SavedHistory() const
{
    // A page restored for later has loaded nothing yet: its history is
    // still the one it was given.
    if (m_loadsLater)
        return m_laterHistory;
    QByteArray saved;
    QDataStream out(&saved, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << *m_view->history();
    return saved;
}

bool TWebBrowser::RestoreHistory(const QByteArray &saved)
{
    if (saved.isEmpty())
        return false;
    QDataStream in(saved);
    in.setVersion(StreamVersion);
    in >> *m_view->history();
    return in.status() == QDataStream::Ok && m_view->history()->count() > 0;
}
