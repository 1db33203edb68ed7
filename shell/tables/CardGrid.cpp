/*
 * Works out columns and gap once from the screen width; positions and heights then follow from
 * that grid.
 */
#include "shell/tables/CardGrid.h"

CardGrid MakeCardGrid(int screenWidth, const CardGridShape& shape) {
    CardGrid grid;
    grid.cardWidth = shape.cardWidth;
    grid.cardHeight = shape.cardHeight;
    grid.columns = (screenWidth - 200) / shape.columnWidth;
    if (grid.columns < 2) {
        grid.columns = 1;
        grid.gap = shape.narrowGap;
    } else {
        // A 1920 pixel screen with 300 pixel cards and 320 per column has 1720 / 320 = 5 columns
        // and a gap of 1420 / 4 - 304 = 51.
        grid.gap = (screenWidth - 200 - shape.cardWidth) / (grid.columns - 1) - shape.cardWidth - 4;
    }
    return grid;
}

POINT CardGridPosition(const CardGrid& grid, int k) {
    const int row = k / grid.columns;
    const int column = k % grid.columns;
    // With that gap columns stand 300 + 46 = 346 apart.
    const int step = grid.cardWidth + (grid.gap > 50 ? grid.gap - 5 : grid.gap);
    return POINT{column == 0 ? 0 : column * step, row * (grid.cardHeight + grid.gap)};
}

int CardGridRows(const CardGrid& grid, int cards) {
    return cards <= 0 ? 0 : (cards + grid.columns - 1) / grid.columns;
}

int CardGridHeight(const CardGrid& grid, int cards) {
    if (cards <= 0) return 0;
    return (CardGridRows(grid, cards) - 1) * (grid.cardHeight + grid.gap) + grid.cardHeight + 10;
}
