#pragma once
// Where the tiles of the deployment window stand: three a row, 20 pixels apart.

#include "admin/CardGrid.h"

CardPlace PlaceDeployTile(int index);
// The fixed height of the tiles' container for `count` tiles on a screen `screenWidth` wide;
// never less than the rows of tiles take.
int DeployGridHeight(int screenWidth, int count);
