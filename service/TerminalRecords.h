#pragma once
// One terminal (broadcast device). Members a parser does not read keep these values.

#include <string>

struct TerminalInfo {
    int ID = 0;
    int State = 0;
    std::string DeviceName;
    std::string IP;
    std::string Position;
    // DeviceName and Position as the server sent them (UTF-8): shown, and sent back unchanged.
    std::string DeviceNameUtf8;
    std::string PositionUtf8;
    int BuildingID = 0;
    std::string BuildingName;
    std::string BuildingAddr;
    int DeviceType = 0;
    std::string Name;  // what the terminal is broadcasting
    std::string NameUtf8;  // the same as the server sent it: shown
    int FloorNumber = 0;
    int SystemType = 0;
    int Volume = 0;
    int IpType = 0;
    int Extend = 0;
    int Type = 0;
};
