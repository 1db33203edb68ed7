#pragma once
// Where cards stand in a page's tile list, for the monitor, the settings tabs and the library
// alike: the columns follow the primary screen's width (not the window's), one for every
// `columnWidth` pixels beyond 200, and the cards spread over that width. A screen with room
// for fewer than two columns gets one column and the shape's fixed gap between rows, instead
// of dividing by zero columns less one.

#include "platform/loop/WinTypes.h"

// What a page gives: its card's size and how much width a column needs.
struct CardGridShape {
    int cardWidth;
    int cardHeight;
    int columnWidth;
    int narrowGap;  // between rows when one column fits
};

struct CardGrid {
    int columns = 1;
    int gap = 0;  // between cards; 5 less of it goes between columns once it passes 50
    int cardWidth = 0;
    int cardHeight = 0;
};

CardGrid MakeCardGrid(int screenWidth, const CardGridShape& shape);
// Top left of the k-th card (k from 0) inside the tile layout; rows are filled first.
POINT CardGridPosition(const CardGrid& grid, int k);
int CardGridRows(const CardGrid& grid, int cards);
// Enough for every row of `cards` cards, with 10 pixels below the last; 0 for none.
int CardGridHeight(const CardGrid& grid, int cards);
