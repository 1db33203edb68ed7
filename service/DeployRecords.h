#pragma once
// Deployable devices and the buildings of the live-device list.

#include <list>
#include <string>

#include "service/TerminalRecords.h"

struct DeployDeviceInfo {
    int ID = 0;  // 0 for a device that is not deployed
    std::string Name;
    std::string Ip;
    int State = 0;
    std::string Positon;  // spelled so by the server's list; sent as "Position"
    std::string Uid;
    int BuildingId = 0;
    int FloorNumber = 0;
    // Name and Positon in UTF-8: as the server sent them (shown, and sent back unchanged), or
    // as the deploy dialog sends them. When empty, the GBK text is converted.
    std::string NameUtf8;
    std::string PositonUtf8;
};

struct LiveBuildingInfo {
    int buildingId = 0;
    std::string buildingName;
    std::string imgUrl;
    std::string buildingType;
    std::list<TerminalInfo> infos;
    std::string buildingNameUtf8;  // as the server sent it: shown
};
