#pragma once
// The cards of the area and terminal tabs in the shared card grid: 260-pixel cards, a column
// for every 285 pixels of screen beyond 200 (below 770 pixels one card a row, 28 apart), and
// the fixed heights of the two tile lists.

#include "shell/tables/CardGrid.h"

constexpr CardGridShape kManageCards{260, 180, 285, 28};

int AreaListHeight(int screenWidth, int count);
int TerminalListHeight(int screenWidth, int count);
