#include "platform/PointerClip.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

#include <optional>

namespace {

std::optional<TRect> s_clip;

TRect wholeDesktop()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect desktop = screen->virtualGeometry();
    return {desktop.x(), desktop.y(), desktop.x() + desktop.width(), desktop.y() + desktop.height()};
}

// Moves the pointer back inside when it is outside the confinement.
// Returns whether it had to.
bool keepPointerInside(QPoint position)
{
    if (!s_clip)
        return false;
    const QPoint inside = clampedInto(position, *s_clip);
    if (inside == position)
        return false;
    QCursor::setPos(inside);
    return true;
}

// A move that left the rectangle is not delivered: the pointer goes back,
// and the window system reports that move instead, as though the pointer
// had stopped at the edge.
class ConfinementFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove)
            return keepPointerInside(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return QObject::eventFilter(watched, event);
    }
};

QPointer<ConfinementFilter> s_filter;

void watchPointerMoves(bool watch)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!s_filter)
        s_filter = new ConfinementFilter(app);
    if (watch)
        app->installEventFilter(s_filter);
    else
        app->removeEventFilter(s_filter);
}

} // namespace

QPoint GetCursorPos()
{
    return QCursor::pos();
}

TRect GetClipCursor()
{
    return s_clip.value_or(wholeDesktop());
}

void ClipCursor(const TRect &clip)
{
    if (covers(clip, wholeDesktop()))
        s_clip.reset();
    else
        s_clip = clip;
    watchPointerMoves(s_clip.has_value());
    keepPointerInside(GetCursorPos());
}
