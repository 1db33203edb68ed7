#pragma once
// The monitor's two card views in the shared card grid: a column for every 350 pixels of
// screen beyond 200, 10 pixels between rows when only one fits.

#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/cards/CTerminalPanelUI2.h"
#include "shell/tables/CardGrid.h"

constexpr CardGridShape kBroadcastCards{CBroadcastPanelUI2::kWidth, CBroadcastPanelUI2::kHeight,
                                        350, 10};
constexpr CardGridShape kTerminalCards{CTerminalPanelUI2::kWidth, CTerminalPanelUI2::kHeight, 350,
                                       10};
