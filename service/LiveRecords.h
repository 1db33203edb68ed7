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
