/*
 * Turns deployment requests into JSON bodies and reads the server's replies into device and
 * building records. The functions that take a base address send one request and hand the reply
 * text to a Parse function only if the request succeeded, so building and parsing work on plain
 * strings, apart from the network. Names and positions are read twice, through Text and through
 * ServerText, and the second copy is the one preferred when a device is sent back. Nothing is
 * remembered between calls; results leave through the caller's references.
 */
#include "service/DeployService.h"

#include "service/ReplyReader.h"
#include "service/ServiceEnvelope.h"

using namespace ReplyReader;

namespace {

// The UTF-8 copy wins whenever it is filled. Code that changes only Name or Positon on a record
// read from the server therefore sends the old text: change the UTF-8 copy too, or empty it.
std::string OutgoingText(const std::string& utf8, const std::string& gbk) {
    return utf8.empty() ? ConvertedText(gbk) : utf8;
}

}  // namespace

std::string BuildAddDeployBody(const DeployDeviceInfo& device) {
    Json::Value body(Json::objectValue);
    body["Name"] = OutgoingText(device.NameUtf8, device.Name);
    body["Ip"] = device.Ip;
    body["Uid"] = device.Uid;
    body["BuildingId"] = device.BuildingId;
    body["FloorNumber"] = device.FloorNumber;
    body["Position"] = OutgoingText(device.PositonUtf8, device.Positon);
    return FlatBody(body);
}

std::string BuildDeleteDeployBody(const std::vector<int>& ids) {
    Json::Value body;  // stays null when there is nothing to delete
    if (!ids.empty()) {
        // Indexing the null value turns it into an object, so ids 3 and 7 give {"Ids":[3,7]}.
        Json::Value& array = body["Ids"] = Json::Value(Json::arrayValue);
        for (int id : ids) array.append(id);
    }
    return FlatBody(body);
}

int ParseVerifyDeploy(const std::string& reply) {
    // No "data" reads as 0: deployment not available.
    return ReadDataInt(reply, ServiceLogTag::ParseArea, -1, 0);
}

bool ParseGetAllDeploy(const std::string& reply, std::vector<DeployDeviceInfo>& devices) {
    return ReadDataArray(reply, ServiceLogTag::ParseArea, devices,
                         [](const Json::Value& e, DeployDeviceInfo& d) {
                             d.ID = Int(e, "ID");
                             d.Name = Text(e, "Name");
                             d.NameUtf8 = ServerText(e, "Name");
                             d.Ip = Text(e, "Ip");
                             d.State = Int(e, "State");
                             d.Positon = Text(e, "Positon");
                             d.PositonUtf8 = ServerText(e, "Positon");
                             d.Uid = Text(e, "Uid");
                             d.BuildingId = Int(e, "BuildingId");
                             d.FloorNumber = Int(e, "FloorNumber");
                         });
}

// The return value only tells that the reply could be read; whether the server did the work is in
// `result`.
bool ParseDeployResult(const std::string& reply, int& result) {
    const char* tag = ServiceLogTag::ParseArea;
    Json::Value root;
    if (!Read(reply, root, tag)) return false;
    return Guarded(tag, false, [&] {
        // No "data" reads as 0, which the dialogs take like a reply that never came.
        result = Int(root, "data");
        return true;
    });
}

bool ParseGetLiveDevices(const std::string& reply, std::list<LiveBuildingInfo>& buildings) {
    return ReadDataArray(reply, ServiceLogTag::ParseArea, buildings,
                         [](const Json::Value& e, LiveBuildingInfo& b) {
                             b.buildingId = Int(e, "buildingId");
                             b.buildingName = Text(e, "buildingName");
                             b.buildingNameUtf8 = ServerText(e, "buildingName");
                             b.buildingType = Text(e, "buildingType");
                             b.imgUrl = Text(e, "imgUrl");
                             Json::ArrayIndex n = 0;
                             for (const Json::Value& i : Array(e, "infos")) {
                                 // Pairs the element with the entry at the same index of the
                                 // mirrored array, for the ServerText calls below. `n` must
                                 // advance once per element: a `continue` placed above this line
                                 // would shift the names of all later terminals.
                                 const ServerElementScope own(i, ServerMirror(e, "infos", n++));
                                 TerminalInfo t;
                                 // The keys differ from those of the deployed devices: "Id" here,
                                 // "ID" there.
                                 t.ID = Int(i, "Id");
                                 t.DeviceName = Text(i, "Name");
                                 t.State = Int(i, "State");
                                 t.Position = Text(i, "Position");
                                 t.DeviceNameUtf8 = ServerText(i, "Name");
                                 t.PositionUtf8 = ServerText(i, "Position");
                                 t.DeviceType = Int(i, "Type");
                                 t.FloorNumber = Int(i, "FloorNumber");
                                 t.Volume = Int(i, "Volume");
                                 b.infos.push_back(std::move(t));
                             }
                         });
}

// Compare the answer with 1: the -1 of an unreadable reply also counts as true in a plain
// condition.
int VerifyDeploy(const std::string& base) {
    std::string reply;
    if (!HttpGetReply(ServerUrl(base, "api/deploy/verify"), reply)) return 0;
    return ParseVerifyDeploy(reply);
}

// Unlike GetLiveDevices this does not empty the list, so a second call with the same vector adds
// the rows again.
bool GetAllDeploy(const std::string& base, std::vector<DeployDeviceInfo>& devices) {
    std::string reply;
    return HttpGetReply(ServerUrl(base, "api/deploy/getall"), reply) &&
           ParseGetAllDeploy(reply, devices);
}

// On false `result` still holds what the caller put there, so set it before the call.
bool AddDeploy(const std::string& base, const DeployDeviceInfo& device, int& result) {
    std::string reply;
    return HttpPostReply(ServerUrl(base, "api/deploy/add"), BuildAddDeployBody(device), reply) &&
           ParseDeployResult(reply, result);
}

// An empty `ids` is not stopped here: the request still goes out, with the null body.
bool DeleteDeploy(const std::string& base, const std::vector<int>& ids, int& result) {
    std::string reply;
    return HttpPostReply(ServerUrl(base, "api/deploy/delete"), BuildDeleteDeployBody(ids), reply) &&
           ParseDeployResult(reply, result);
}

bool GetLiveDevices(const std::string& base, std::list<LiveBuildingInfo>& buildings) {
    // Cleared before the request, so a failed one leaves an empty list and not the buildings of an
    // earlier call.
    buildings.clear();
    std::string reply;
    return HttpGetReply(ServerUrl(base, "api/device/v2/liveDevice"), reply) &&
           ParseGetLiveDevices(reply, buildings);
}
