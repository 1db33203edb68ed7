// The card grid of the monitor, the settings tabs and the library: columns, gaps and
// positions from the screen width for each page's card shape, narrow screens, and a layout
// height that holds every row.

#include <gtest/gtest.h>
#include <string>

#include "shell/tables/CardGrid.h"

namespace {

// The pages' shapes: the monitor's broadcast and terminal cards, the settings tabs' area
// and terminal cards, the library's file and folder cards.
constexpr CardGridShape kBroadcast{345, 224, 350, 10};
constexpr CardGridShape kTerminal{335, 228, 350, 10};
constexpr CardGridShape kManage{260, 180, 285, 28};
constexpr CardGridShape kLibrary{180, 154, 195, 10};

}  // namespace

TEST(CardGrid, ColumnsGapAndPositionsForEveryPage) {
    struct Case {
        const char* page;
        int screen;
        CardGridShape shape;
        int columns, gap;
        int k;
        POINT at;
    } cases[] = {
        // 1920 wide, broadcast cards: (1720 - 345) / 3 - 345 - 4 = 109; step 345 + 104.
        {"broadcast", 1920, kBroadcast, 4, 109, 0, {0, 0}},
        {"broadcast", 1920, kBroadcast, 4, 109, 1, {449, 0}},
        {"broadcast", 1920, kBroadcast, 4, 109, 3, {1347, 0}},
        {"broadcast", 1920, kBroadcast, 4, 109, 4, {0, 224 + 109}},
        // 1366 wide, terminal cards: 3 columns, (1166 - 335) / 2 - 339 = 76.
        {"terminal", 1366, kTerminal, 3, 76, 5, {2 * (335 + 71), 228 + 76}},
        // A gap of 50 or less is used whole.
        {"broadcast", 1250, kBroadcast, 3, 3, 2, {2 * (345 + 3), 0}},
        // Fewer than two columns: one column with the fixed gap.
        {"broadcast", 800, kBroadcast, 1, 10, 2, {0, 2 * (224 + 10)}},
        {"terminal", 400, kTerminal, 1, 10, 1, {0, 228 + 10}},
        {"terminal", 0, kTerminal, 1, 10, 0, {0, 0}},
        // Settings tabs: the second card, the last of the first row, the first of the second.
        {"manage", 1920, kManage, 6, 28, 1, {288, 0}},
        {"manage", 1920, kManage, 6, 28, 5, {5 * 288, 0}},
        {"manage", 1920, kManage, 6, 28, 6, {0, 208}},
        {"manage", 1800, kManage, 5, 71, 1, {326, 0}},
        {"manage", 1800, kManage, 5, 71, 4, {4 * 326, 0}},
        {"manage", 1800, kManage, 5, 71, 5, {0, 251}},
        {"manage", 1366, kManage, 4, 38, 1, {298, 0}},
        {"manage", 1366, kManage, 4, 38, 3, {3 * 298, 0}},
        {"manage", 1366, kManage, 4, 38, 4, {0, 218}},
        {"manage", 1024, kManage, 2, 300, 1, {555, 0}},
        {"manage", 1024, kManage, 2, 300, 2, {0, 480}},
        {"manage", 640, kManage, 1, 28, 0, {0, 0}},  // one card a row, 28 apart
        {"manage", 640, kManage, 1, 28, 1, {0, 208}},
        // Library: cards 1 and 8.
        {"library", 1920, kLibrary, 8, 36, 1, {216, 0}},
        {"library", 1920, kLibrary, 8, 36, 8, {0, 190}},
        {"library", 1366, kLibrary, 5, 62, 1, {237, 0}},
        {"library", 1366, kLibrary, 5, 62, 8, {711, 216}},
        {"library", 1440, kLibrary, 6, 28, 1, {208, 0}},
        {"library", 1440, kLibrary, 6, 28, 8, {416, 182}},
        {"library", 590, kLibrary, 2, 26, 1, {206, 0}},
        {"library", 590, kLibrary, 2, 26, 8, {0, 720}},
        // Library below 590 pixels, down to a width no screen has: one column, no division
        // by zero.
        {"library", 589, kLibrary, 1, 10, 3, {0, 3 * (154 + 10)}},
        {"library", 400, kLibrary, 1, 10, 3, {0, 3 * (154 + 10)}},
        {"library", 395, kLibrary, 1, 10, 3, {0, 3 * (154 + 10)}},
        {"library", 200, kLibrary, 1, 10, 3, {0, 3 * (154 + 10)}},
        {"library", 0, kLibrary, 1, 10, 3, {0, 3 * (154 + 10)}},
        {"library", -50, kLibrary, 1, 10, 3, {0, 3 * (154 + 10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.screen) + " k " +
                     std::to_string(c.k));
        const CardGrid grid = MakeCardGrid(c.screen, c.shape);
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
                const CardGrid grid = MakeCardGrid(screen, CardGridShape{340, h, 350, 10});
                const POINT last = CardGridPosition(grid, cards - 1);
                EXPECT_EQ(CardGridRows(grid, cards), last.y / (h + grid.gap) + 1);
                EXPECT_EQ(CardGridHeight(grid, cards), last.y + h + 10) << screen << " " << cards;
            }
    EXPECT_EQ(CardGridRows(MakeCardGrid(1920, kBroadcast), 0), 0);
    EXPECT_EQ(CardGridHeight(MakeCardGrid(1920, kBroadcast), 0), 0);
}
