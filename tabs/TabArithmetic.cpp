/*
 * Pure calculations for the tab strip: widths, drag limits, hit tests and hint text, all from the
 * arguments alone.
 */
#include "tabs/TabArithmetic.h"

#include <cmath>

int arrangedTabWidth(int tabCount, int stripWidth)
{
    const int MaxTabWidth = 150;
    const int shares = tabCount + 1;
    // In an 800 pixel strip, 3 tabs make 4 shares and get 150 each; 5 tabs make 6 shares and get
    // 133.
    if (shares * MaxTabWidth < stripWidth)
        return MaxTabWidth;
    // nearbyint rounds in the default mode, a half to the even neighbour.
    return int(std::nearbyint(double(stripWidth) / shares));
}

TRect dragClipRect(QPoint cursor, QPoint pressed, QPoint firstTabTopLeft, int tabCount, int tabWidth,
                   int tabHeight)
{
    const QPoint clientOrigin = cursor - pressed;
    TRect clip;
    clip.Left = clientOrigin.x() + firstTabTopLeft.x() + 2;
    clip.Top = clientOrigin.y() + firstTabTopLeft.y() + 2;
    // The 4 covers both insets: three tabs of 100 leave a span of 296.
    clip.Right = clip.Left + tabCount * tabWidth - 4;
    clip.Bottom = clip.Top + tabHeight - 4;
    return clip;
}

int tabHitAt(const QList<TabSpan> &tabs, int x)
{
    for (int i = 0; i < tabs.size(); ++i)
        if (tabs[i].left < x && x < tabs[i].right)
            return i;
    return -1;
}

QString tabHint(const QString &caption, const QString &location)
{
    return caption + QStringLiteral("\n\r") + location;
}
