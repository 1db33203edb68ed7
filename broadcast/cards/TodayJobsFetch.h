#pragma once
// The jobs of the day of terminal cards, fetched one card after the other on one detached
// worker, so that a slow or dead server never holds the page. Each result reaches its card
// on the user-interface thread as it arrives; a card destroyed meanwhile is skipped.

#include <string>
#include <vector>

class CTerminalPanelUI2;

// User-interface thread. Cards that need no jobs are left out; `base` is the server address.
void FetchTodayJobs(const std::vector<CTerminalPanelUI2*>& cards, const std::string& base);
