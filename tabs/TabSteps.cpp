/*
 * Works out tab indexes, counted from 0, with no shared state.
 */
#include "tabs/TabSteps.h"

int steppedTab(int current, int tabCount, int step)
{
    if (tabCount <= 0)
        return -1;
    const int moved = (current + step) % tabCount;
    // The remainder keeps the sign: from 0 one step left of 5 gives -1, then 4.
    return moved < 0 ? moved + tabCount : moved;
}

int tabOfDigit(int digit, int tabCount)
{
    if (digit == 9)
        return tabCount - 1;
    if (digit < 1 || digit > 8 || digit > tabCount)
        return -1;
    return digit - 1;
}
