#pragma once
// The broadcast server's state in the emulator: areas, terminals, tasks, live broadcasts,
// the media library (files kept on disk in a folder of the emulator's own), deployable
// devices, settings and administrators' rights. Every broadcast route family works on this
// one state under its one mutex, so a change through one call shows in every list.
// Texts are UTF-8 as they travel on the wire.

#include <json/value.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "devserver/Router.h"

namespace devserver {

struct BroadcastData {
    // Keyed by id; each value holds the wire members of the record.
    std::map<int, Json::Value>
        areas;  // BuildingID, BuildingName, BuildingAddr, Schoolid, FloorNumber, Flag
    std::map<int, Json::Value>
        terminals;  // ID, DeviceName, IP, Mac, Position, BuildingID, DeviceType, State, ...
    std::map<int, Json::Value> tasks;    // the detail members plus State, PastState, Time
    std::map<int, Json::Value> folders;  // ID, PID, Name, Level, OrderNo
    std::map<int, Json::Value>
        files;  // ID (number here), Name, State, WebPath, Size, Time, FolderID, UserID, FileType
    std::map<int, std::string> fileDisk;  // file id -> path of its content on disk
    std::vector<Json::Value> deploy;  // ID, Name, Ip, State, Positon, Uid, BuildingId, FloorNumber
    std::map<std::string, Json::Value>
        admins;  // UserId -> UserId, UserName, UserType, Devices [ids], Extends [ids]
    std::map<std::string, Json::Value> lives;   // user id -> LiveID, SMSRelativePath, Time, Devices
    std::map<std::string, Json::Value> relays;  // user id -> Id, SMSRPath, Time, Devices
    Json::Value settings{Json::objectValue};    // smsaddr, weather, fullScreen, onScreen, ...
    bool alarm = false;
    int nextId = 1000;
    std::string storeDir;  // where the library's files lie
};

struct BroadcastState : BroadcastData {
    std::mutex mutex;
    Router* router = nullptr;
    std::set<std::string> servedPaths;  // web paths with a route already (kept over resets)
};

BroadcastState& Broadcast();

// Registers the seeding of the state (the seed's "broadcast" member) with the router.
void RegisterBroadcastState(Router& router);

// ---- Helpers of the broadcast route families ----------------------------------------------

// A route whose handler runs with the state locked and always answers.
using StateHandler = Response (*)(BroadcastState& state, const Request& request);
void AddStateRoute(Router& router, const char* method, const char* path, StateHandler handler);

// A library file as the server writes it; `uploaderKey` is "UserID" or "UserId".
Json::Value FileOut(const BroadcastState& s, int id, const char* uploaderKey = "UserID");
// The ids of a stored array (numbers or number texts).
std::vector<int> IdsOf(const Json::Value& array);
// Stored terminal ids as the server answers them: {ID, DeviceName} each.
Json::Value DeviceRefs(const BroadcastState& s, const Json::Value& ids);

// The request's JSON body; null when it is not JSON.
Json::Value BodyJson(const Request& request);
// The "data" member of a token envelope (null when absent).
Json::Value EnvelopeData(const Request& request);

Response DataReply(const Json::Value& data);
Response SuccessReply(bool success, int content = 0);

// Lenient readers of request members: numbers given as text are accepted as the server does.
int IntOf(const Json::Value& value);
std::string TextOf(const Json::Value& value);

// Local time as "YYYY-MM-DD HH:MM:SS" and today's date as "YYYY-MM-DD".
std::string NowText();
std::string TodayText();

// Adds a library file (content copied from `content`) and serves its web path. Caller holds
// the state's mutex. Returns the new file's record.
Json::Value StoreFile(BroadcastState& s, const std::string& name, int folderId,
                      const std::string& userId, const std::string& content);

}  // namespace devserver
