#pragma once
// Terminal keys of the rights editor: a terminal's ID, "_" and its Extend flag in decimal.
// Two kinds of terminal share IDs; the flag tells them apart (0 Devices, else Extends).

#include <set>
#include <string>
#include <vector>

#include "service/ManageRecords.h"

std::wstring TerminalKey(int id, int extend);

// Splits at the first "_". False when there is none (an area's user data).
bool SplitTerminalKey(const std::wstring& key, int& id, int& extend);

// The rights a save sends: every selected key, plus every initial right whose terminal the
// picker never loaded (its area failed to load, or it has no area): those are kept as they
// were. Names stay empty; the maps order the ids.
UserRightInfo RightsFromKeys(const std::string& userId, const std::set<std::wstring>& selected,
                             const std::set<std::wstring>& loaded,
                             const std::vector<int>& initialDevices,
                             const std::vector<int>& initialExtends);
