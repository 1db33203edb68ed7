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
};

struct LiveBuildingInfo {
    int buildingId = 0;
    std::string buildingName;
    std::string imgUrl;
    std::string buildingType;
    std::list<TerminalInfo> infos;
    std::string buildingNameUtf8;  // as the server sent it: shown
};
