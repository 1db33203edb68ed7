#pragma once
// What the terminal dialog decides without its window: which item of the type combo stands
// for a device type, what a save sends for the type, and the card key it is opened with.

#include <string>

// The combo's items: 0 audio, 1 video, 2 IP network, 3 every other type.
int DeviceTypeItem(int deviceType);
// The type a save sends for the chosen item: the item's own type, and for "other" (or no
// choice) the terminal's type when it is none of the first three, else 9. A type the combo
// cannot show thus survives a save.
int DeviceTypeToSave(int item, int deviceType);

// A card's key "<terminal id>_<extend>": false when it is not two decimal numbers.
bool ParseTerminalKey(const std::wstring& key, int& id, int& extend);
// The name of a terminal whose extend is 1 cannot be changed.
inline bool IsTerminalNameLocked(int extend) { return extend == 1; }
