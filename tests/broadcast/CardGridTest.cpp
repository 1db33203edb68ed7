// The monitor page's card grid: columns, gaps and positions from the screen width, narrow
// screens, and a layout height that holds every row.

#include <gtest/gtest.h>

#include "broadcast/CardGrid.h"

TEST(CardGrid, ColumnsGapAndPositions) {
    struct Case {
        int screen, w, h;
        int columns, gap;
        int k;
        POINT at;
    } cases[] = {
        // 1920 wide, broadcast cards: (1720 - 345) / 3 - 345 - 4 = 109; step 345 + 104.
        {1920, 345, 224, 4, 109, 0, {0, 0}},
        {1920, 345, 224, 4, 109, 1, {449, 0}},
        {1920, 345, 224, 4, 109, 3, {1347, 0}},
        {1920, 345, 224, 4, 109, 4, {0, 224 + 109}},
        // 1366 wide, terminal cards: 3 columns, (1166 - 335) / 2 - 339 = 76.
        {1366, 335, 228, 3, 76, 5, {2 * (335 + 71), 228 + 76}},
        // A gap of 50 or less is used whole.
        {1250, 345, 224, 3, 3, 2, {2 * (345 + 3), 0}},
        // Fewer than two columns: one column with the fixed gap.
        {800, 345, 224, 1, kNarrowGridGap, 2, {0, 2 * (224 + kNarrowGridGap)}},
        {400, 335, 228, 1, kNarrowGridGap, 1, {0, 228 + kNarrowGridGap}},
        {0, 335, 228, 1, kNarrowGridGap, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen) + " k " + std::to_string(c.k));
        const CardGrid grid = MakeCardGrid(c.screen, c.w, c.h);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.gap, c.gap);
        const POINT at = CardGridPosition(grid, c.k);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
}

TEST(CardGrid, HeightHoldsEveryRow) {
    for (int screen : {800, 1366, 1920, 2560})
        for (int h : {224, 228})
            for (int cards : {1, 4, 5, 13, 40, 100}) {
                const CardGrid grid = MakeCardGrid(screen, 340, h);
                const POINT last = CardGridPosition(grid, cards - 1);
                EXPECT_EQ(CardGridHeight(grid, cards), last.y + h + 10) << screen << " " << cards;
            }
    EXPECT_EQ(CardGridHeight(MakeCardGrid(1920, 345, 224), 0), 0);
}
