/*
 * Turns a QTabBar into a strip whose tab sizes are set from outside. The size setters store a
 * value and call relayout, which brings the tab bar back to tabSizeHint for it. Pointer, resize
 * and hide events go to the tab bar first and then out as signals, which TfrmMain turns into
 * dragging, hints and new tab sizes.
 */
#include "main/TabControl.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTextDocument>

TTabControl::TTabControl(QWidget *parent) : QTabBar(parent)
{
    setExpanding(false);
    // The tab bar's own dragging stays off because TfrmMain::exchangeTabs swaps labels and page
    // positions itself.
    setMovable(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
    setDrawBase(false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    connect(this, &QTabBar::currentChanged, this, &TTabControl::changedByUser);
}

void TTabControl::setTabWidth(int width)
{
    if (width == m_tabWidth)
        return;
    m_tabWidth = width;
    relayout();
}

void TTabControl::setTabHeight(int height)
{
    // FormResize sets the height on each resize, so an unchanged value must not start another
    // layout.
    if (height == m_tabHeight)
        return;
    m_tabHeight = height;
    relayout();
}

// The tab bar caches its tab sizes; a changed icon size is what makes it
// ask tabSizeHint again.
void TTabControl::relayout()
{
    setIconSize(iconSize());
}

void TTabControl::setTabIndex(int index)
{
    const QSignalBlocker fromCode(this);
    setCurrentIndex(index);
}

void TTabControl::setLabel(int index, const QString &text)
{
    setTabText(index, text);
}

void TTabControl::addLabel(const QString &text)
{
    // The first tab added to an empty bar becomes current, which would otherwise pass for the
    // user's choice.
    const QSignalBlocker fromCode(this);
    addTab(text);
}

void TTabControl::deleteLabel(int index)
{
    // Removing the current tab makes the bar select another, again not the user's doing.
    const QSignalBlocker fromCode(this);
    removeTab(index);
}

QSize TTabControl::tabSizeHint(int index) const
{
    const int width = m_tabWidth > 0 ? m_tabWidth : QTabBar::tabSizeHint(index).width();
    return {width, m_tabHeight};
}

QSize TTabControl::minimumTabSizeHint(int index) const
{
    // With the minimum equal to the hint, a crowded strip cannot squeeze tabs below the set width.
    return tabSizeHint(index);
}

void TTabControl::resizeEvent(QResizeEvent *event)
{
    QTabBar::resizeEvent(event);
    emit resized();
}

// A tooltip draws a CR as a glyph of its own, and would take a title that
// looks like markup for markup; the hint is shown as escaped plain lines.
void TTabControl::setHint(const QString &hint)
{
    m_hint = hint;
    const QString lines = QString(hint).replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    setToolTip(hint.isEmpty() ? QString() : Qt::convertFromPlainText(lines, Qt::WhiteSpaceNormal));
}

void TTabControl::mousePressEvent(QMouseEvent *event)
{
    QTabBar::mousePressEvent(event);
    emit mouseDown(event->button(), event->position().toPoint());
}

void TTabControl::mouseMoveEvent(QMouseEvent *event)
{
    QTabBar::mouseMoveEvent(event);
    emit mouseMoved(event->position().toPoint());
}

void TTabControl::mouseReleaseEvent(QMouseEvent *event)
{
    QTabBar::mouseReleaseEvent(event);
    emit mouseUp(event->button());
}

void TTabControl::hideEvent(QHideEvent *event)
{
    QTabBar::hideEvent(event);
    // Sent on every hide, pressed or not; TabControlMouseUp ignores it when no drag is on.
    emit mouseLost();
}

bool TTabControl::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        emit mouseLost();
    return QTabBar::event(event);
}
