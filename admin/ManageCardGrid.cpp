#include "admin/ManageCardGrid.h"

#include <algorithm>

namespace {

// Never less than what holds the last card: a shorter list would hide the last rows, where
// its rows stand further apart than the height's own spacing.
int HoldingLastCard(const CardGrid& grid, int count, int height) {
    if (count <= 0) return height;
    return std::max(height, CardGridPosition(grid, count - 1).y + grid.cardHeight + 10);
}

}  // namespace

int AreaListHeight(int screenWidth, int count) {
    const CardGrid grid = MakeCardGrid(screenWidth, kManageCards);
    const int rows = CardGridRows(grid, count);
    // One card a row: the rows stand 208 apart already.
    const int between = grid.columns == 1 ? 0 : (screenWidth - 529) / (grid.columns - 1) - 329;
    return HoldingLastCard(grid, count, std::max(0, rows * 208 + (rows - 1) * between + 10) + 50);
}

int TerminalListHeight(int screenWidth, int count) {
    const CardGrid grid = MakeCardGrid(screenWidth, kManageCards);
    const int rows = CardGridRows(grid, count);
    const int between =
        grid.columns == 1 ? kManageCards.narrowGap : (screenWidth - 460) / (grid.columns - 1) - 260;
    return HoldingLastCard(grid, count,
                           std::max(0, rows * grid.cardHeight + (rows - 1) * between + 10));
}
