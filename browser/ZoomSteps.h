#pragma once

// The zoom levels of a page, in percent, and the way from one to the next.
// A level between two steps (set by other means) goes to the next step in
// the direction asked; at either end the level stays.
int nextZoomStep(int percent);
int previousZoomStep(int percent);
inline constexpr int NormalZoom = 100;
