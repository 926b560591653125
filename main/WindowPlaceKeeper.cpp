#include "main/WindowPlaceKeeper.h"

#include "store/WindowPlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// Writes once the window has been still for a moment: a drag moves it
// many times a second.
constexpr int StillMs = 500;

class WindowPlaceKeeper : public QObject {
public:
    explicit WindowPlaceKeeper(QWidget &window) : QObject(&window), m_window(window)
    {
        m_still.setSingleShot(true);
        m_still.setInterval(StillMs);
        connect(&m_still, &QTimer::timeout, this, &WindowPlaceKeeper::write);
        window.installEventFilter(this);
    }
    ~WindowPlaceKeeper() override
    {
        if (m_still.isActive())
            write();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (m_window.isVisible())
                m_still.start();
            break;
        case QEvent::Close:
            write();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A window maximised or filling the screen keeps the place it comes
    // back to. The place is a convenience: a store that cannot be written
    // now is written at the next move.
    void write()
    {
        m_still.stop();
        const Qt::WindowStates state = m_window.windowState();
        const bool away = state & (Qt::WindowMaximized | Qt::WindowFullScreen);
        const WindowPlace place{away ? m_window.normalGeometry() : m_window.geometry(),
                                bool(state & Qt::WindowMaximized)};
        if (!place.geometry.isValid() || place == m_written)
            return;
        try {
            writeWindowPlace(place);
            m_written = place;
        } catch (const std::exception &) {
        }
    }

    QWidget &m_window;
    QTimer m_still;
    WindowPlace m_written;
};

QList<QRect> screenAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

} // namespace

void restoreWindowPlace(QWidget &window)
{
    const std::optional<WindowPlace> place = readWindowPlace();
    if (!place || !windowPlaceIsShown(place->geometry, screenAreas()))
        return;
    window.setGeometry(place->geometry);
    if (place->maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void keepWindowPlace(QWidget &window)
{
    new WindowPlaceKeeper(window);
}
