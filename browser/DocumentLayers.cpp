/*
 * Cuts the shown bar's strip off the bottom of the given rectangle and leaves the rest to the
 * stack.
 */
#include "browser/DocumentLayers.h"

#include <QWidget>

void DocumentLayers::setBottomBar(QWidget *bar)
{
    m_bar = bar;
}

void DocumentLayers::placeBottomBar()
{
    // Comes first because activate() does nothing on a layout that still counts as current.
    invalidate();
    activate();
}

void DocumentLayers::setGeometry(const QRect &rect)
{
    QRect layers = rect;
    if (m_bar && !m_bar->isHidden()) {
        const int height = qMin(m_bar->sizeHint().height(), rect.height());
        layers.setHeight(rect.height() - height);
        // bottom() is the last row inside: for 600 rows from 0 and a bar of 30, the layers end at
        // 569 and the bar starts at 570.
        m_bar->setGeometry(rect.x(), layers.bottom() + 1, rect.width(), height);
    }
    QStackedLayout::setGeometry(layers);
}
