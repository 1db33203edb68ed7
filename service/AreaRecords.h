#pragma once
// One area (building) of the school.

#include <string>

struct AreaInfo {
    int BuildingID = 0;
    std::string BuildingName;
    std::string BuildingAddr;
    std::string Schoolid;
    int DeviceNum = 0;  // the "Flag" in the not-part area list
    int FloorNumber = 0;
    // BuildingName and BuildingAddr as the server sent them (UTF-8): shown, and sent back
    // unchanged.
    std::string BuildingNameUtf8;
    std::string BuildingAddrUtf8;
};
