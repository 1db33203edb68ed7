/*
 * Works out card columns and gaps from the screen width, then turns a card index or count into a
 * position or height.
 */
#include "broadcast/CardGrid.h"

CardGrid MakeCardGrid(int screenWidth, int cardWidth, int cardHeight) {
    CardGrid grid;
    grid.cardWidth = cardWidth;
    grid.cardHeight = cardHeight;
    // A width of 1920 gives 1720 / 350 = 4 columns.
    grid.columns = (screenWidth - 200) / 350;
    if (grid.columns < 2) {
        grid.columns = 1;
        grid.gap = kNarrowGridGap;
    } else {
        // Four 345-wide cards at 1920: 1375 / 3 - 345 - 4 = 109.
        grid.gap = (screenWidth - 200 - cardWidth) / (grid.columns - 1) - cardWidth - 4;
    }
    return grid;
}

POINT CardGridPosition(const CardGrid& grid, int k) {
    const int row = k / grid.columns;
    const int column = k % grid.columns;
    const int step = grid.cardWidth + (grid.gap > 50 ? grid.gap - 5 : grid.gap);
    return POINT{column == 0 ? 0 : column * step, row * (grid.cardHeight + grid.gap)};
}

int CardGridHeight(const CardGrid& grid, int cards) {
    if (cards <= 0) return 0;
    // Rounds up: 9 cards in 4 columns take 3 rows.
    const int rows = (cards + grid.columns - 1) / grid.columns;
    return (rows - 1) * (grid.cardHeight + grid.gap) + grid.cardHeight + 10;
}
