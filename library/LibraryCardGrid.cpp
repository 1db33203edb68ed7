/*
 * Computes the height of the library's tile area from the shared grid's row count, with gaps
 * between rows and 10 pixels extra.
 */
#include "library/LibraryCardGrid.h"

int TileHeight(int cards, int screenWidth) {
    if (cards <= 0) return 0;
    const CardGrid grid = MakeCardGrid(screenWidth, kLibraryCards);
    const int rows = CardGridRows(grid, cards);
    // With 8 columns at 1920 pixels: 1540 / 7 - 180 = 40.
    const int rowGap = grid.columns < 2 ? kLibraryCards.narrowGap
                                        : (screenWidth - 380) / (grid.columns - 1) - grid.cardWidth;
    const int height = rows * grid.cardHeight + (rows - 1) * rowGap + 10;
    return height < 0 ? 0 : height;
}
