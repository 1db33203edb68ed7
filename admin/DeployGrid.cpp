#include "admin/DeployGrid.h"

#include <algorithm>

#include "admin/CDeployDevicePanelUI.h"

namespace {

constexpr int kPerRow = 3;
constexpr int kSpacing = 20;

}  // namespace

CardPlace PlaceDeployTile(int index) {
    return CardPlace{(kDeployTileWidth + kSpacing) * (index % kPerRow),
                     (kDeployTileHeight + kSpacing) * (index / kPerRow)};
}

int DeployGridHeight(int screenWidth, int count) {
    if (count <= 0) return 0;
    const int rows = (count + kPerRow - 1) / kPerRow;
    const int gap = (screenWidth - 450) / 2 - kDeployTileWidth;
    const int spread = std::max(rows * kDeployTileHeight + (rows - 1) * gap + 10, 0) - 200;
    // On narrow screens the spread would cut the lower rows off.
    const int tiles = rows * kDeployTileHeight + (rows - 1) * kSpacing + 10;
    return std::max(spread, tiles);
}
