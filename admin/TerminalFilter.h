#pragma once
// Which terminals the settings page's terminal tab shows.

#include <string>

#include "service/TerminalRecords.h"

// Whether a terminal is shown for the area filter (-1 all, 0 none, else an area id) and the
// search text on its name (letter case aside).
bool TerminalPassesFilter(const TerminalInfo& terminal, int areaId, const std::wstring& search);
