#pragma once
// Management settings and the rights of the broadcast administrators.

#include <map>
#include <string>

struct OnScreenInfo {
    int Config = 0;
    std::string Start;
    std::string End;
    // Equal settings: a save sends the timed switch-on/off only when it changed.
    bool operator==(const OnScreenInfo& o) const {
        return Config == o.Config && Start == o.Start && End == o.End;
    }
    bool operator!=(const OnScreenInfo& o) const { return !(*this == o); }
};

struct UserRightInfo {
    std::string UserId;
    std::string UserName;
    int UserType = 0;
    std::map<int, std::string> Devices;  // device id -> name
    std::map<int, std::string> Extends;
    // UserId and UserName as the server sent them (UTF-8): shown, and the id sent back as it
    // came. A save sends UserIdUtf8 when it is set.
    std::string UserIdUtf8;
    std::string UserNameUtf8;
    // The devices' names as the server sent them (UTF-8), by id: shown on the row.
    std::map<int, std::string> DevicesUtf8;
    std::map<int, std::string> ExtendsUtf8;
};

struct UserAuthDeviceInfo {
    int ID = 0;
    std::string DeviceName;
    int Extend = 0;
};
