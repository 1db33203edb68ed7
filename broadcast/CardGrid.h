#pragma once
// Where the monitor page puts its cards: columns from the screen width, the k-th card's
// floating position, and the height the tile layout needs for all of them. Narrow screens
// that leave fewer than two columns get one column with a fixed gap.

#include "platform/loop/WinTypes.h"

struct CardGrid {
    int columns = 1;
    int gap = 0;
    int cardWidth = 0;
    int cardHeight = 0;
};

constexpr int kNarrowGridGap = 10;

CardGrid MakeCardGrid(int screenWidth, int cardWidth, int cardHeight);
// Top left of the k-th card (k from 0) inside the tile layout.
POINT CardGridPosition(const CardGrid& grid, int k);
// Enough for every row of `cards` cards, with 10 pixels below the last; 0 for none.
int CardGridHeight(const CardGrid& grid, int cards);
