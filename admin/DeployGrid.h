#pragma once
// Where the tiles of the deployment window stand: three a row, 20 pixels apart.

#include "platform/loop/WinTypes.h"

POINT PlaceDeployTile(int index);
// The fixed height of the tiles' container for `count` tiles: what their rows take, so that
// the end of the scroll shows the last row, not an empty stretch below it.
int DeployGridHeight(int count);
