/*
 * Finds the neighbouring zoom level by binary search, so the table must stay in ascending order.
 */
#include "browser/ZoomSteps.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array Steps{25, 33, 50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400, 500};

} // namespace

int nextZoomStep(int percent)
{
    const auto next = std::upper_bound(Steps.begin(), Steps.end(), percent);
    // From 100 or 105 this gives 110; 500 stays 500, and 600 stays 600 rather than dropping.
    return next == Steps.end() ? std::max(percent, Steps.back()) : *next;
}

int previousZoomStep(int percent)
{
    const auto atOrAbove = std::lower_bound(Steps.begin(), Steps.end(), percent);
    return atOrAbove == Steps.begin() ? std::min(percent, Steps.front()) : *std::prev(atOrAbove);
}
