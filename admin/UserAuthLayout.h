#pragma once
// Sizes and numbering of the administrators' list: how tall a row is for its number of
// device tiles, where its buttons sit, and which users a search shows.

#include <string>
#include <vector>

#include "service/ManageRecords.h"

// Columns of the device tiles: 4 on screens narrower than 1667 pixels, else 7.
int IconsPerLineFor(int screenWidth);

struct UserAuthRowLayout {
    int height = 50;
    int tileRows = 1;
    int buttonPadTop = -1;  // -1: no padding attribute
};
UserAuthRowLayout RowLayoutFor(int devices, int iconsPerLine);

// The indexes into `users` of the users shown for the search (letter case aside; empty: all).
// A row's number is its index + 1, so numbers count hidden users too.
std::vector<int> ShownUserIndexes(const std::vector<UserRightInfo>& users,
                                  const std::wstring& search);

// An administrator's id as the server sent it: shown, and the rows' buttons carry it.
std::wstring ShownUserId(const UserRightInfo& user);

// The width of the device column in a page this wide (never below 0).
int DeviceColumnWidth(int pageWidth);
