#include "browser/PageZoom.h"

#include "browser/ZoomSteps.h"

#include <QChildEvent>
#include <QWebEnginePage>
#include <QWheelEvent>
#include <QWidget>

namespace {

// One notch of a common mouse wheel.
const int WheelStep = 120;

} // namespace

PageZoom::PageZoom(QWebEnginePage *page, QWidget *view, QObject *parent)
    : QObject(parent), m_page(page), m_view(view)
{
    // The engine makes the widget that takes the document's input when it
    // first shows the page, and a new one whenever it replaces it.
    m_view->installEventFilter(this);
    for (QWidget *child : m_view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->installEventFilter(this);
}

void PageZoom::zoomIn()
{
    setPercent(nextZoomStep(percent()));
}

void PageZoom::zoomOut()
{
    setPercent(previousZoomStep(percent()));
}

void PageZoom::reset()
{
    setPercent(NormalZoom);
}

int PageZoom::percent() const
{
    return qRound(m_page->zoomFactor() * 100);
}

void PageZoom::setPercent(int percent)
{
    if (percent == this->percent())
        return;
    m_page->setZoomFactor(percent / 100.0);
    emit changed(percent);
}

bool PageZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::ChildAdded)
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                child->installEventFilter(this);
        return false;
    }
    return event->type() == QEvent::Wheel && zoomByWheel(event);
}

// With Ctrl held the wheel zooms in steps and the document never sees it:
// left to the engine, it would zoom by tenths of its own.
bool PageZoom::zoomByWheel(QEvent *event)
{
    const auto *wheel = static_cast<QWheelEvent *>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier)) {
        m_wheelTurn = 0;
        return false;
    }
    m_wheelTurn += wheel->angleDelta().y();
    for (; m_wheelTurn >= WheelStep; m_wheelTurn -= WheelStep)
        zoomIn();
    for (; m_wheelTurn <= -WheelStep; m_wheelTurn += WheelStep)
        zoomOut();
    return true;
}
