/*
 * Turns terminal requests into JSON bodies, posts them to the broadcast server and reads replies
 * into TerminalInfo lists. Building a body, sending it and parsing the reply are separate steps,
 * which the request functions join. The two queries go through PostForTerminals, which takes the
 * parser as a function pointer; edit and delete hand their body to PostAction and return its
 * result. Search text, device names and positions pass through ConvertedText on the way out,
 * except in the Utf8 variants.
 */
#include "service/TerminalService.h"

#include "service/ReplyReader.h"
#include "service/ServiceEnvelope.h"

using namespace ReplyReader;

namespace {

// Empties the list before posting because the parsers append: a list with 3 old entries holds 0
// after a failed post, not the previous result. False means either that HttpPostReply failed or
// that the parser did, and the caller cannot tell which. The parser must belong to the path, as
// the two replies use different keys.
bool PostForTerminals(const std::string& base, const char* path, const std::string& body,
                      std::list<TerminalInfo>& terminals,
                      bool (*parse)(const std::string&, std::list<TerminalInfo>&)) {
    terminals.clear();
    std::string reply;
    if (!HttpPostReply(ServerUrl(base, path), body, reply)) return false;
    return parse(reply, terminals);
}

}  // namespace

std::string BuildSearchTerminalBody(int buildingId, const std::string& search) {
    Json::Value data(Json::objectValue);
    // The id is sent unchanged: -1 goes out as the number -1, with no special case on this side.
    data["BuildingID"] = buildingId;
    data["Search"] = ConvertedText(search);
    return TokenDataEnvelope(data);
}

std::string BuildGetTerminalInfoByAreaIdBody(int buildingId) {
    Json::Value data(Json::objectValue);
    data["BuildingID"] = buildingId;
    return TokenDataEnvelope(data);
}

// Converts only the name and position, then shares the UTF-8 builder so that both edit requests
// carry the same fields. Text already in UTF-8 must not come this way, or it would be converted a
// second time.
std::string BuildEditDeviceBody(int id, const std::string& deviceName, const std::string& position,
                                const std::string& userId, int type, int extend) {
    return BuildEditDeviceBodyUtf8(id, ConvertedText(deviceName), ConvertedText(position), userId,
                                   type, extend);
}

// All six fields are written on every call, even when empty or 0; a caller cannot leave one out.
std::string BuildEditDeviceBodyUtf8(int id, const std::string& deviceName,
                                    const std::string& position, const std::string& userId,
                                    int type, int extend) {
    Json::Value data(Json::objectValue);
    data["ID"] = id;
    data["DeviceName"] = deviceName;
    data["Position"] = position;
    data["UserID"] = userId;
    data["Type"] = type;
    data["Extend"] = extend;
    return TokenDataEnvelope(data);
}

std::string BuildDeleteDeviceBody(int id, const std::string& userId) {
    Json::Value data(Json::objectValue);
    data["ID"] = id;
    data["UserID"] = userId;
    return TokenDataEnvelope(data);
}

// The lambda fills one TerminalInfo from one array element. Volume is not assigned here; only the
// area reply sets it.
bool ParseSearchTerminal(const std::string& reply, std::list<TerminalInfo>& terminals) {
    return ReadDataArray(reply, ServiceLogTag::ParseSearchTerminal, terminals,
                         [](const Json::Value& e, TerminalInfo& t) {
                             t.ID = Int(e, "ID");
                             t.State = Int(e, "State");
                             t.DeviceName = Text(e, "DeviceName");
                             t.IP = Text(e, "IP");
                             t.Position = Text(e, "Position");
                             // The same key is read twice: the Utf8 copy keeps the server's text,
                             // so that EditDeviceUtf8 can send it back unchanged.
                             t.DeviceNameUtf8 = ServerText(e, "DeviceName");
                             t.PositionUtf8 = ServerText(e, "Position");
                             t.BuildingID = Int(e, "BuildingID");
                             t.BuildingName = Text(e, "BuildingName");
                             t.BuildingAddr = Text(e, "BuildingAddr");
                             t.Name = Text(e, "Name");
                             t.NameUtf8 = ServerText(e, "Name");
                             t.DeviceType = Int(e, "DeviceType");
                             t.Type = Int(e, "Type");
                             t.SystemType = Int(e, "SystemType");
                             t.FloorNumber = Int(e, "FloorNumber");
                             t.IpType = Int(e, "IpType");
                             t.Extend = Int(e, "Extend");
                         });
}

// State, Type, Name, NameUtf8 and the three Building fields are not assigned here, so code that
// accepts records from either query must not rely on them.
bool ParseTerminalInfoByAreaId(const std::string& reply, std::list<TerminalInfo>& terminals) {
    return ReadDataArray(reply, ServiceLogTag::ParseTerminalInfoByAreaId, terminals,
                         [](const Json::Value& e, TerminalInfo& t) {
                             t.ID = Int(e, "ID");
                             t.DeviceName = Text(e, "DeviceName");
                             t.IP = Text(e, "IP");
                             t.Position = Text(e, "Position");
                             t.DeviceNameUtf8 = ServerText(e, "DeviceName");
                             t.PositionUtf8 = ServerText(e, "Position");
                             // This reply's "Type" goes into DeviceType, while a search reads
                             // "DeviceType" and "Type" as two keys. A "Type" of 4 here gives
                             // DeviceType 4 and leaves t.Type as it was.
                             t.DeviceType = Int(e, "Type");
                             t.FloorNumber = Int(e, "FloorNumber");
                             t.SystemType = Int(e, "SystemType");
                             t.Volume = Int(e, "Volume");
                             t.IpType = Int(e, "IpType");
                             t.Extend = Int(e, "Extend");
                         });
}

bool SearchTerminal(const std::string& base, std::list<TerminalInfo>& terminals, int buildingId,
                    const std::string& search) {
    return PostForTerminals(base, "api/broadcast/search",
                            BuildSearchTerminalBody(buildingId, search), terminals,
                            &ParseSearchTerminal);
}

bool GetTerminalInfoByAreaId(const std::string& base, std::list<TerminalInfo>& terminals,
                             int buildingId) {
    return PostForTerminals(base, "api/broadcast/areadevices",
                            BuildGetTerminalInfoByAreaIdBody(buildingId), terminals,
                            &ParseTerminalInfoByAreaId);
}

bool EditDevice(const std::string& base, int id, const std::string& deviceName,
                const std::string& position, const std::string& userId, int type, int extend) {
    return PostAction(base, "api/broadcast/editdevice",
                      BuildEditDeviceBody(id, deviceName, position, userId, type, extend));
}

bool EditDeviceUtf8(const std::string& base, int id, const std::string& deviceName,
                    const std::string& position, const std::string& userId, int type, int extend) {
    // Same path and fields as EditDevice; only the conversion is skipped.
    return PostAction(base, "api/broadcast/editdevice",
                      BuildEditDeviceBodyUtf8(id, deviceName, position, userId, type, extend));
}

bool DeleteDevice(const std::string& base, int id, const std::string& userId) {
    return PostAction(base, "api/broadcast/deletedevice", BuildDeleteDeviceBody(id, userId));
}
