#pragma once
// The library's cards in the shared card grid: 180-pixel cards, a column for every 195 pixels
// of screen beyond 200 (below 590 pixels one column, 10 apart), and the tile area's height.

#include "shell/tables/CardGrid.h"

constexpr CardGridShape kLibraryCards{180, 154, 195, 10};

// The tile area's height for `cards` cards; 0 when there are none.
int TileHeight(int cards, int screenWidth);
