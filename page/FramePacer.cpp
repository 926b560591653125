#include "page/FramePacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {
const int FrameMs = 16;
}

FramePacer &FramePacer::of(QWidget &window)
{
    if (auto *pacer = window.findChild<FramePacer *>(QString(), Qt::FindDirectChildrenOnly))
        return *pacer;
    return *new FramePacer(window);
}

FramePacer::FramePacer(QWidget &window) : QObject(&window), m_window(window)
{
    m_frame.setSingleShot(true);
    m_frame.setInterval(FrameMs);
    connect(&m_frame, &QTimer::timeout, this, &FramePacer::drawHeldPass);
    window.installEventFilter(this);
}

void FramePacer::beginLoad()
{
    ++m_loads;
    // Depending on the platform, the window widget or its window is asked
    // for the pass; the window exists once the widget was shown.
    if (QWindow *window = m_window.windowHandle(); window && window != m_platformWindow) {
        m_platformWindow = window;
        window->installEventFilter(this);
    }
}

void FramePacer::endLoad()
{
    if (m_loads > 0)
        --m_loads;
}

// The window's update pass waits for the end of the frame; whatever else is
// changed meanwhile joins the same pass. A pass asked for while no load is
// under way, or the one this pacer sends itself, goes through.
bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::UpdateRequest || m_loads == 0 || m_heldFor)
        return false;
    if (watched != &m_window && watched != m_platformWindow)
        return false;
    m_heldFor = watched;
    m_frame.start();
    return true;
}

void FramePacer::drawHeldPass()
{
    QEvent pass(QEvent::UpdateRequest);
    if (m_heldFor)
        QCoreApplication::sendEvent(m_heldFor, &pass);
    m_heldFor = nullptr;
}

void LoadPacing::setLoading(bool loading)
{
    if (loading == m_loading || !m_pacer)
        return;
    m_loading = loading;
    if (loading)
        m_pacer->beginLoad();
    else
        m_pacer->endLoad();
}
