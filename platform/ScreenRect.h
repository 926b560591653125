#pragma once

#include <QPoint>
#include <QtGlobal>

// A rectangle as the pointer confinement takes it: screen pixels, the right
// and bottom edges just outside the rectangle.
struct TRect {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;

    friend bool operator==(const TRect &, const TRect &) = default;
};

// Whether `outer` holds all of `inner`.
constexpr bool covers(const TRect &outer, const TRect &inner)
{
    return outer.Left <= inner.Left && outer.Top <= inner.Top && inner.Right <= outer.Right
        && inner.Bottom <= outer.Bottom;
}

// The point of `clip` nearest to `point`. An empty rectangle holds its
// left-top corner alone.
constexpr QPoint clampedInto(QPoint point, const TRect &clip)
{
    const auto clampTo = [](int value, int low, int end) {
        const int high = end - 1 > low ? end - 1 : low;
        return value < low ? low : value > high ? high : value;
    };
    return {clampTo(point.x(), clip.Left, clip.Right), clampTo(point.y(), clip.Top, clip.Bottom)};
}
