/*
 * Lays out fixed-size cards by integer arithmetic on the screen width alone. GridColumns fixes the
 * count, GridGap shares out the remaining width, and CardPosition turns an index into a row and
 * column from both.
 */
#include "library/CardGrid.h"

namespace {

constexpr int kNarrowGap = 10;

}  // namespace

int GridColumns(int screenWidth) {
    const int columns = (screenWidth - 200) / 195;
    return columns < 1 ? 1 : columns;
}

int GridGap(int screenWidth) {
    const int columns = GridColumns(screenWidth);
    if (columns < 2) return kNarrowGap;
    // At 1920 pixels there are 8 columns: 1540 / 7 - 180 - 4 = 36.
    return (screenWidth - 200 - kCardWidth) / (columns - 1) - kCardWidth - 4;
}

POINT CardPosition(int index, int screenWidth) {
    const int columns = GridColumns(screenWidth);
    const int gap = GridGap(screenWidth);
    const int row = index / columns;
    const int column = index % columns;
    const int step = kCardWidth + (gap > 50 ? gap - 5 : gap);
    return POINT{column == 0 ? 0 : column * step, row * (kCardHeight + gap)};
}

int TileHeight(int cards, int screenWidth) {
    if (cards <= 0) return 0;
    const int columns = GridColumns(screenWidth);
    const int rows = cards / columns + (cards % columns != 0 ? 1 : 0);
    // Here the gap is without the 4 taken off in GridGap: 40 at 1920 pixels.
    const int rowGap = columns < 2 ? kNarrowGap : (screenWidth - 380) / (columns - 1) - kCardWidth;
    const int height = rows * kCardHeight + (rows - 1) * rowGap + 10;
    return height < 0 ? 0 : height;
}
