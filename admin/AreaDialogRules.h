#pragma once
// What the area dialog decides without its window: the floor field and the two fixed areas
// whose names stay.

#include <string>

constexpr int kMaxFloors = 30;

// True when every character is a digit 0 to 9; also for the empty text.
bool IsDigitsOnly(const std::string& text);
// The floor count after the field's text became `text`: digits give their value (empty 0),
// at most kMaxFloors however many digits were pasted; anything else keeps `current`.
int NextFloorCount(const std::string& text, int current);
// Area 1 "图书馆" and area 2 "其他" keep their names.
bool IsAreaNameLocked(int areaId, const std::wstring& name);
