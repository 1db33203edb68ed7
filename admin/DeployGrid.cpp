/*
 * Turns a tile's index into its place and a tile count into the grid's height, using one row
 * length and spacing for both.
 */
#include "admin/DeployGrid.h"

#include "admin/CDeployDevicePanelUI.h"

namespace {

constexpr int kPerRow = 3;
constexpr int kSpacing = 20;

}  // namespace

POINT PlaceDeployTile(int index) {
    // Index 4 stands in column 1, row 1.
    return POINT{(kDeployTileWidth + kSpacing) * (index % kPerRow),
                 (kDeployTileHeight + kSpacing) * (index / kPerRow)};
}

int DeployGridHeight(int count) {
    if (count <= 0) return 0;
    const int rows = (count + kPerRow - 1) / kPerRow;
    return rows * kDeployTileHeight + (rows - 1) * kSpacing + 10;
}
