#pragma once
// Records of broadcast tasks, terminal jobs and the terminals that run a task.

#include <list>
#include <string>

#include "service/ResourceRecords.h"

struct JobTimeInfo {
    std::string BootTime;
    std::string StopTime;
};

struct DeviceRefInfo {
    int ID = 0;
    std::string DeviceName;
    std::string DeviceNameUtf8;  // as the server sent it: shown
};

struct MusicInfo {
    std::string ID;
    std::string Name;
    std::string State;
    std::string WebPath;
    float Size = 0.0f;
    std::string Time;
    std::string FolderID;  // a text here, unlike the file record
    std::string UserID;
    std::string NameUtf8;  // as the server sent it: shown
};

// A task as the detail service returns it and the editor edits it.
struct BroadcastInfo {
    int ID = 0;
    std::string UserID;
    std::string Name;
    int Type = 0;
    int PLevel = 0;
    int State = 0;
    int PlayMode = 0;
    int TimeType = 0;
    std::string StartDay;
    std::string EndDay;
    std::list<JobTimeInfo> JobTimes;
    int Pattern = 0;
    int PeriodicDay = 0;
    std::string SelectDay;
    std::string ReSelectDay;
    std::string SMSRPath;
    std::list<DeviceRefInfo> Devices;
    std::list<ResourceFileInfo> Files;
    int Volume = 0;
    std::list<MusicInfo> Musics;
    std::list<DeviceRefInfo> Extends;
    std::string Title;    // of the rich text
    std::string Content;  // of the rich text
    int SwitchingTime = 0;
    // Name, Title and Content as the server sent them (UTF-8): shown, and sent back unchanged.
    std::string NameUtf8;
    std::string TitleUtf8;
    std::string ContentUtf8;
};

// One row of the task list.
struct BroadcastItemInfo {
    int ID = 0;
    std::string UserID;
    std::string Name;
    int Type = 0;
    int State = 0;
    int TimeType = 0;
    std::string Time;
    int DeviceNum = 0;
    int PLevel = 0;
    int PastState = 0;
    std::string OffAirtime;
    int Volume = 0;
    std::list<ResourceFileInfo> Files;
    std::list<JobTimeInfo> JobTimes;
    std::string StartDay;
    std::string EndDay;
    int Pattern = 0;
    std::string NameUtf8;  // as the server sent it: shown
};

// A task as add and update send it.
struct BroadcastSaveInfo {
    std::string Name;
    int Type = 0;
    std::string UserID;
    int PLevel = 0;
    int TimeType = 0;
    int PlayMode = 0;
    std::string StartDay;
    std::string EndDay;
    std::list<JobTimeInfo> JobTimes;
    int Pattern = 0;
    int PeriodicDay = 0;
    std::string SelectDay;
    std::string Title;
    std::string Content;
    std::string ReSelectDay;
    std::string SMSRPath;
    std::list<int> Devices;        // terminal ids
    std::list<std::string> Files;  // file ids
    std::list<MusicInfo> Musics;
    int Volume = 0;
    std::string SysID;  // not sent
    std::string Url;    // not sent
    std::list<int> Extends;
    int SwitchingTime = 0;
    // Name, Title and Content in UTF-8 as they go out; when empty, the GBK text above is
    // converted. The editor sets them from what its fields show, so a name the server sent,
    // left unchanged, goes back byte for byte.
    std::string NameUtf8;
    std::string TitleUtf8;
    std::string ContentUtf8;
};

// One job in a terminal's day.
struct DeviceJobInfo {
    int OrderNO = 0;
    int ID = 0;
    std::string BootTime;
    std::string StopTime;
    std::string Name;
    int State = 0;
    std::string NameUtf8;  // as the server sent it: shown
};

struct LiveJobInfo {
    std::string ID;
    int Type = 0;
    int Level = 0;
    std::string SMSRPath;
};

// A terminal that runs a task.
struct RunningDeviceInfo {
    int ID = 0;
    std::string DeviceName;
    std::string IP;
    std::string Mac;
    int State = 0;
    std::string Position;
    int VKSPDevice = 0;
    int BuildingID = 0;
    std::string BuildingName;
    int Type = 0;
    int Extend = 0;
    // As the server sent them (UTF-8): shown.
    std::string DeviceNameUtf8;
    std::string PositionUtf8;
    std::string BuildingNameUtf8;
};
