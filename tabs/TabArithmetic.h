#pragma once

#include "platform/ScreenRect.h"

#include <QList>
#include <QPoint>
#include <QString>

// The width all tabs share: as though one more tab shared the strip, and
// never wider than 150 pixels. Halves round to the even neighbour.
int arrangedTabWidth(int tabCount, int stripWidth);

// Where a drag holds the pointer: the row of `tabCount` tabs of the shared
// size, 2 pixels inside the first tab's left and top edges and 2 short of
// the row's end and the tab height. The strip's client origin is taken to be
// at `cursor` − `pressed`, the pointer's screen and client positions.
TRect dragClipRect(QPoint cursor, QPoint pressed, QPoint firstTabTopLeft, int tabCount, int tabWidth,
                   int tabHeight);

// A tab's horizontal extent in the strip, the right edge just outside it.
struct TabSpan {
    int left = 0;
    int right = 0;
};

// The first tab whose extent holds x strictly inside, so that a border
// between two tabs hits neither; -1 when no tab is hit. Height plays no part.
int tabHitAt(const QList<TabSpan> &tabs, int x);

// What the strip's hint says about a tab: its page's caption, then on the
// next line the page's address. The line break is LF CR.
QString tabHint(const QString &caption, const QString &location);
