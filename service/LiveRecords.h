#pragma once
// A running live broadcast as the broadcast server reports it.

#include <string>
#include <vector>

struct LiveInfo {
    std::string LiveID;
    std::string SMSRelativePath;
    std::string Time;
    std::string UserID;
    std::vector<int> Devices;  // empty: no live broadcast of the user runs
};

// The server may name a live's id and stream path with a leading "/"; streams are named
// without it.
inline void StripLeadingSlash(std::string& text) {
    if (!text.empty() && text[0] == '/') text.erase(0, 1);
}
