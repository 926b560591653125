#pragma once

// The tab `step` places along the strip from `current` (negative: to the
// left), wrapping round at either end; -1 on an empty strip.
int steppedTab(int current, int tabCount, int step);

// The tab a digit key picks: 1 to 8 that tab of the strip, 9 the last one;
// -1 when the strip holds no such tab.
int tabOfDigit(int digit, int tabCount);
