/*
 * Computes card positions and list heights from the screen width alone, without touching a
 * control. Positions and heights both start from CardsPerRow, so they agree on how many cards a
 * row holds.
 */
#include "admin/CardGrid.h"

#include <algorithm>

namespace {

// Between rows and columns when only one card fits a row.
constexpr int kSingleColumnGap = 28;

int Rows(int screenWidth, int count) {
    const int perRow = CardsPerRow(screenWidth);
    return count / perRow + (count % perRow ? 1 : 0);
}

}  // namespace

// The minimum of 1 also keeps the callers from dividing by 0 on a narrow screen.
int CardsPerRow(int screenWidth) { return std::max(1, (screenWidth - 200) / 285); }

CardPlace PlaceCard(int screenWidth, int index) {
    const int perRow = CardsPerRow(screenWidth);
    const int column = index % perRow, row = index / perRow;
    if (perRow == 1) return CardPlace{0, (kCardHeight + kSingleColumnGap) * row};
    // At 1920 wide six cards fit: 1460 / 5 - 260 - 4 = 28, so columns step by 288 and rows by 208.
    const int gap = (screenWidth - 200 - kCardWidth) / (perRow - 1) - kCardWidth - 4;
    const int x = column == 0 ? 0 : (gap <= 50 ? gap + kCardWidth : gap - 5 + kCardWidth) * column;
    return CardPlace{x, (gap + kCardHeight) * row};
}

int AreaListHeight(int screenWidth, int count) {
    const int rows = Rows(screenWidth, count);
    const int perRow = CardsPerRow(screenWidth);
    // One card a row: the rows stand 208 apart already.
    const int between = perRow == 1 ? 0 : (screenWidth - 529) / (perRow - 1) - 329;
    return std::max(0, rows * 208 + (rows - 1) * between + 10) + 50;
}

int TerminalListHeight(int screenWidth, int count) {
    const int rows = Rows(screenWidth, count);
    const int perRow = CardsPerRow(screenWidth);
    const int between = perRow == 1 ? kSingleColumnGap : (screenWidth - 460) / (perRow - 1) - 260;
    // Without cards at 1920 wide this is 0 - 32 + 10, which the maximum turns into 0.
    return std::max(0, rows * kCardHeight + (rows - 1) * between + 10);
}
