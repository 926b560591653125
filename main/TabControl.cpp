#include "main/TabControl.h"

#include <QSignalBlocker>

TTabControl::TTabControl(QWidget *parent) : QTabBar(parent)
{
    setExpanding(false);
    setMovable(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
    setDrawBase(false);
    setFocusPolicy(Qt::StrongFocus);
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
    const QSignalBlocker fromCode(this);
    addTab(text);
}

void TTabControl::deleteLabel(int index)
{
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
    return tabSizeHint(index);
}

void TTabControl::resizeEvent(QResizeEvent *event)
{
    QTabBar::resizeEvent(event);
    emit resized();
}
