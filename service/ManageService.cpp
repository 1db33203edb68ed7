/*
 * Builds the bodies of the management requests, sends them and reads the replies. Settings can be
 * read in two ways: the Get functions fold every failure into an empty text or 0, while the Read
 * functions return false for it and leave the caller's value alone. Administrator rights go
 * through a list, a per-user query and save or delete actions, with the id travelling in UTF-8 and
 * the device lists as bare ids. The parsers work on a reply text alone, so they need no
 * connection; the user list request takes its ids from the login globals.
 */
#include "service/ManageService.h"

#include "service/LoginGlobals.h"
#include "service/ReplyReader.h"
#include "service/ServiceEnvelope.h"
#include "service/ServiceJson.h"
#include "service/UrlEncode.h"

using namespace ReplyReader;

namespace {

// The parser runs only after a successful request, so an empty result may mean no reply, an
// unreadable one or an empty setting. Callers that must tell these apart use the three-argument
// ReadDataText below.
std::string GetDataText(const std::string& base, const char* path,
                        std::string (*parse)(const std::string&)) {
    std::string reply;
    if (!HttpGetReply(ServerUrl(base, path), reply)) return std::string();
    return parse(reply);
}

// A reply that reads as a JSON document with a "data" member.
bool ReadData(const std::string& base, const char* path, Json::Value& data) {
    // The checks run in this order because isMember may only be asked of an object. A "data"
    // member that is null still counts as present, and `data` is assigned only when all checks
    // pass.
    std::string reply;
    Json::Value root;
    std::string error;
    if (!HttpGetReply(ServerUrl(base, path), reply) ||
        !ServiceJson::ReadDocument(reply, root, error) || !root.isObject() ||
        !root.isMember("data"))
        return false;
    data = root["data"];
    return true;
}

// Overloads the two-argument ReadDataText used by the parsers: this one sends the request itself
// and reports failure apart from the value.
bool ReadDataText(const std::string& base, const char* path, std::string& out) {
    Json::Value data;
    if (!ReadData(base, path, data)) return false;
    // A null is a setting with no value, so it succeeds with an empty text.
    if (data.isNull()) {
        out.clear();
        return true;
    }
    // A number is accepted and becomes its decimal text, 5 giving "5"; an array or object is
    // refused here, before asString could throw on it.
    if (!data.isString() && !data.isNumeric()) return false;
    out = data.asString();
    return true;
}

void ReadDeviceMap(const Json::Value& parent, const char* key, std::map<int, std::string>& out,
                   std::map<int, std::string>& utf8) {
    // A repeated id keeps the later name.
    Json::ArrayIndex n = 0;
    for (const Json::Value& e : Array(parent, key)) {
        // `n` must step once per element, so that the mirror handed over is the entry at the same
        // index as `e`. Skipping an element without counting it would pair an id with another
        // device's UTF-8 name.
        const ServerElementScope own(e, ServerMirror(parent, key, n++));
        const int id = Int(e, "ID");
        out[id] = Text(e, "DeviceName");
        utf8[id] = ServerText(e, "DeviceName");
    }
}

// An empty map adds no key at all, rather than an empty array. Otherwise only the ids go out, in
// ascending order: {7: "B", 3: "A"} becomes [3, 7].
void AppendIds(Json::Value& data, const char* key, const std::map<int, std::string>& devices) {
    if (devices.empty()) return;
    Json::Value& array = data[key] = Json::Value(Json::arrayValue);
    for (const auto& entry : devices) array.append(entry.first);
}

}  // namespace

std::string UserIdUtf8Of(const UserRightInfo& user) {
    return user.UserIdUtf8.empty() ? ConvertedText(user.UserId) : user.UserIdUtf8;
}

std::string BuildUpdateWeatherAddrBody(const std::string& addr) {
    Json::Value body(Json::objectValue);
    body["Addr"] = ConvertedText(addr);
    return FlatBody(body);
}

// Reads the globals at the moment of the call, so the login must have filled them.
std::string BuildGetUsersBody() {
    Json::Value data(Json::objectValue);
    data["UserId"] = g_strRMLoginClusterUserID;
    data["SchoolId"] = g_strSchoolID;
    return TokenDataEnvelope(data);
}

// The id goes in unconverted, so the caller must pass UTF-8. Both the rights query and the delete
// use this body.
std::string BuildUserIdBody(const std::string& userId) {
    Json::Value data(Json::objectValue);
    data["UserId"] = userId;
    return TokenDataEnvelope(data);
}

std::string BuildSaveUserAuthBody(const UserRightInfo& user) {
    Json::Value data(Json::objectValue);
    data["UserId"] = UserIdUtf8Of(user);
    AppendIds(data, "Devices", user.Devices);
    AppendIds(data, "Extends", user.Extends);
    return TokenDataEnvelope(data);
}

std::string ParseStreamMediaServerAddr(const std::string& reply) {
    return ReadDataText(reply, ServiceLogTag::ParseStreamMediaServerAddr);
}

std::string ParseServerTime(const std::string& reply) {
    return ReadDataText(reply, ServiceLogTag::ParseServerTime);
}

std::string ParseGetWeatherAddr(const std::string& reply) {
    return ReadDataText(reply, ServiceLogTag::ParseGetWeatherAddr);
}

// A result of 0 means off as well as failed; ReadFullScreen keeps the two apart.
int ParseGetFullScreen(const std::string& reply) {
    return ReadDataInt(reply, ServiceLogTag::ParseGetFullScreen, 0);
}

// The returned Config cannot tell a stored 0 from a failure, as both give 0. A reply whose data
// holds Config 1, Start "08:00" and End "22:00" fills the record and returns 1.
int ParseGetOnScreen(const std::string& reply, OnScreenInfo& info) {
    const char* tag = ServiceLogTag::ParseGetOnScreen;
    Json::Value root;
    if (!Read(reply, root, tag)) return 0;
    return Guarded(tag, 0, [&] {
        const Json::Value& data = Object(root, "data");
        if (!HasAny(data, {"Config", "Start", "End"})) return 0;
        // Filled aside and moved over last, so an exception from a member of the wrong type leaves
        // `info` whole rather than half written.
        OnScreenInfo r;
        r.Config = Int(data, "Config");
        r.Start = Text(data, "Start");
        r.End = Text(data, "End");
        info = std::move(r);
        return info.Config;
    });
}

bool ParseGetUsers(const std::string& reply, std::vector<UserRightInfo>& users) {
    return ReadDataArray(reply, ServiceLogTag::ParseGetUsers, users,
                         [](const Json::Value& e, UserRightInfo& u) {
                             u.UserId = Text(e, "UserId");
                             u.UserType = Int(e, "UserType");
                             u.UserName = Text(e, "UserName");
                             // Each text is kept twice: converted for the program, and as the
                             // server sent it, so that characters GBK cannot hold survive on
                             // screen and in the id sent back.
                             u.UserIdUtf8 = ServerText(e, "UserId");
                             u.UserNameUtf8 = ServerText(e, "UserName");
                             ReadDeviceMap(e, "Devices", u.Devices, u.DevicesUtf8);
                             ReadDeviceMap(e, "Extends", u.Extends, u.ExtendsUtf8);
                         });
}

bool ParseGetUserAuth(const std::string& reply, std::vector<UserAuthDeviceInfo>& devices) {
    return ReadDataArray(reply, ServiceLogTag::ParseGetUsers, devices,
                         [](const Json::Value& e, UserAuthDeviceInfo& d) {
                             d.ID = Int(e, "ID");
                             d.DeviceName = Text(e, "DeviceName");
                             d.Extend = Int(e, "Extend");
                         });
}

std::string GetStreamMediaServerAddr(const std::string& base) {
    return GetDataText(base, "api/manage/smsaddr", &ParseStreamMediaServerAddr);
}

std::string GetServerTime(const std::string& base) {
    return GetDataText(base, "api/manage/getservertime", &ParseServerTime);
}

std::string GetWeatherAddr(const std::string& base) {
    return GetDataText(base, "api/manage/GetWeatherAddr", &ParseGetWeatherAddr);
}

bool ReadStreamMediaServerAddr(const std::string& base, std::string& out) {
    return ReadDataText(base, "api/manage/smsaddr", out);
}

bool ReadServerTime(const std::string& base, std::string& out) {
    return ReadDataText(base, "api/manage/getservertime", out);
}

bool ReadWeatherAddr(const std::string& base, std::string& out) {
    return ReadDataText(base, "api/manage/GetWeatherAddr", out);
}

bool ReadFullScreen(const std::string& base, bool& on) {
    Json::Value data;
    if (!ReadData(base, "api/manage/GetFullScreen", data) || !(data.isNull() || data.isNumeric()))
        return false;
    // Null reads as off and any number but 0 as on: 1 gives true, while 0 and null give false, all
    // three with a successful return.
    on = !data.isNull() && data.asInt() != 0;
    return true;
}

bool ReadOnScreen(const std::string& base, OnScreenInfo& info) {
    std::string reply;
    Json::Value root;
    std::string error;
    // Only the shape is checked here: an absent "data" reads as null, which is no object, and so
    // counts as a failure.
    if (!HttpGetReply(ServerUrl(base, "api/manage/GetOnScreen"), reply) ||
        !ServiceJson::ReadDocument(reply, root, error) || !root.isObject() ||
        !root["data"].isObject())
        return false;
    // The returned Config is dropped because its 0 is ambiguous. When "data" is an object with
    // none of the three members, `info` keeps what the caller put in and the result is still true.
    ParseGetOnScreen(reply, info);
    return true;
}

bool UpdateWeatherAddr(const std::string& base, const std::string& addr) {
    return PostAction(base, "api/manage/UpdateWeatherAddr", BuildUpdateWeatherAddrBody(addr));
}

int GetFullScreen(const std::string& base) {
    std::string reply;
    if (!HttpGetReply(ServerUrl(base, "api/manage/GetFullScreen"), reply)) return 0;
    return ParseGetFullScreen(reply);
}

bool UpdateFullScreen(const std::string& base, int id, const std::string& userId) {
    return GetAction(ServerUrl(base, "api/manage/UpdateFullScreen") + "?ID=" + std::to_string(id) +
                     "&UserID=" + UrlEncodeValue(userId));
}

int GetOnScreen(const std::string& base, OnScreenInfo& info) {
    std::string reply;
    if (!HttpGetReply(ServerUrl(base, "api/manage/GetOnScreen"), reply)) return 0;
    return ParseGetOnScreen(reply, info);
}

bool UpdateOnScreen(const std::string& base, int config, const std::string& start,
                    const std::string& end, const std::string& userId) {
    // The texts are encoded because they stand inside the query: a bare "&" in one of them would
    // otherwise begin a new parameter.
    return GetAction(ServerUrl(base, "api/manage/UpdateOnScreen") +
                     "?Config=" + std::to_string(config) + "&Start=" + UrlEncodeValue(start) +
                     "&End=" + UrlEncodeValue(end) + "&UserID=" + UrlEncodeValue(userId));
}

bool GetUsers(const std::string& base, std::vector<UserRightInfo>& users) {
    users.clear();
    std::string reply;
    // The reply is parsed only if the request succeeded. ParseGetUsers appends, so the clear above
    // is what keeps a second call from doubling the rows.
    return HttpPostReply(ServerUrl(base, "api/manage/users2"), BuildGetUsersBody(), reply) &&
           ParseGetUsers(reply, users);
}

bool GetUserAuth(const std::string& base, const std::string& userId,
                 std::vector<UserAuthDeviceInfo>& devices) {
    std::string reply;
    return HttpPostReply(ServerUrl(base, "api/manage/userauth2"), BuildUserIdBody(userId), reply) &&
           ParseGetUserAuth(reply, devices);
}

bool SaveUserAuth(const std::string& base, UserRightInfo user, int mode) {
    return PostAction(base, mode == 1 ? "api/manage/addauth" : "api/manage/updateauth",
                      BuildSaveUserAuthBody(user));
}

bool DeleteUserAuth(const std::string& base, const std::string& userId) {
    return PostAction(base, "api/manage/deleteauth", BuildUserIdBody(userId));
}
