#include "main/TabArithmetic.h"

#include <cmath>

int arrangedTabWidth(int tabCount, int stripWidth)
{
    const int MaxTabWidth = 150;
    const int shares = tabCount + 1;
    // Four tabs make five shares: a strip of 800 exceeds 750 and gives 150, one of 700 gives 140.
    if (shares * MaxTabWidth < stripWidth)
        return MaxTabWidth;
    // nearbyint rounds in the default mode, a half to the even neighbour.
    return int(std::nearbyint(double(stripWidth) / shares));
}
