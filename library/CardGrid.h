#pragma once
// Where the library's cards go: a grid that follows the primary screen's width W, not the
// window. Below 590 pixels there is room for one column only; the grid then keeps a plain
// gap instead of dividing by zero columns less one.

#include "platform/loop/WinTypes.h"

constexpr int kCardWidth = 180;
constexpr int kCardHeight = 154;

// At least 1.
int GridColumns(int screenWidth);
// The space between cards; also the step added to a row.
int GridGap(int screenWidth);
POINT CardPosition(int index, int screenWidth);
// The tile area's height for `cards` cards; 0 when there are none.
int TileHeight(int cards, int screenWidth);
