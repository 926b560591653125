#pragma once

// The width all tabs share: as though one more tab shared the strip, and
// never wider than 150 pixels. Halves round to the even neighbour.
int arrangedTabWidth(int tabCount, int stripWidth);
