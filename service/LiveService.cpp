/*
 * Starts, ends and queries live broadcasts of two kinds, 0 and 1, which differ in request path,
 * key spelling and the way the stream is named. Starting and ending share one body layout and
 * PostLive; the two queries share PostLiving and ReadLiving, with the key names passed in. Bodies
 * carry the global g_strRMLoginClusterUserID, so it must be set before one is built. For kind 1
 * the id comes from the StreamName setting, asked for again with each body, so a setting changed
 * between start and end gives the two requests different ids.
 */
#include "service/LiveService.h"

#include "CommonTools/IniSettings.h"
#include "CommonTools/StringConvert.h"
#include "service/LoginGlobals.h"
#include "service/ReplyReader.h"
#include "service/ServiceEnvelope.h"

using namespace ReplyReader;

namespace {

// The user and id keys are parameters because the kinds spell them differently, "UserID" and "ID"
// against "UserId" and "Id". With no targets "Devices" is left out altogether and not sent as an
// empty array.
Json::Value LiveData(const std::vector<int>& targets, const char* userKey, const char* idKey,
                     const std::string& id, const std::string& path) {
    Json::Value data(Json::objectValue);
    data[userKey] = g_strRMLoginClusterUserID;
    // The stream's name is GBK in memory; the server must read the name it is pushed under.
    data[idKey] = ConvertedText(id);
    data["SMSRPath"] = ConvertedText(path);
    if (!targets.empty()) {
        Json::Value& devices = data["Devices"] = Json::Value(Json::arrayValue);
        for (int target : targets) devices.append(target);
    }
    return data;
}

// Sends a start or an end; `paths` holds the kind-0 and the kind-1 path.
bool PostLive(const std::string& base, const char* const paths[2], int kind,
              const std::vector<int>& targets, const std::string& stream, int* content) {
    // Stays empty for a kind other than 0 and 1. The check below then returns before `paths`,
    // which has two entries, is indexed with that kind.
    std::string body;
    if (kind == 0)
        body = BuildLiveBody(targets, stream);
    else if (kind == 1)
        body = BuildOtherLiveBody(targets, stream);
    LogSentBody("postData :", body);
    if (body.empty()) return false;
    std::string reply;
    if (!HttpPostReply(ServerUrl(base, paths[kind]), body, reply)) return false;
    return ParseLiveResult(reply, content);
}

using DevicesReader = void (*)(const Json::Value& devices, std::vector<int>& out);

bool ReadLiving(const std::string& reply, LiveInfo& info, const char* idKey, const char* pathKey,
                const char* userKey, DevicesReader readDevices) {
    const char* tag = ServiceLogTag::ParseGetLiving;
    Json::Value root;
    if (!Read(reply, root, tag)) return false;
    return Guarded(tag, false, [&] {
        const Json::Value& data = Object(root, "data");
        // One of the five keys is enough to go on, and the absent ones are read as they come. With
        // none of them the reply counts as no answer, which differs from a live whose device list
        // is empty.
        if (!HasAny(data, {idKey, pathKey, "Time", userKey, "Devices"})) return false;
        // Works on a copy, so a value that fails to convert halfway leaves `info` as it was. The
        // copy brings its Devices along and the readers append: {4} before the call and 7 in the
        // reply give {4, 7}, so pass a fresh record.
        LiveInfo r = info;
        r.LiveID = Text(data, idKey);
        r.SMSRelativePath = Text(data, pathKey);
        r.Time = Text(data, "Time");
        r.UserID = Text(data, userKey);
        readDevices(Array(data, "Devices"), r.Devices);
        info = std::move(r);
        return true;
    });
}

bool PostLiving(const std::string& base, const char* path, const std::string& body, LiveInfo& info,
                bool (*parse)(const std::string&, LiveInfo&)) {
    std::string reply;
    if (!HttpPostReply(ServerUrl(base, path), body, reply)) return false;
    return parse(reply, info);
}

// Both tables are indexed by kind, so their entries must stay in the same order.
const char* const kStartPaths[2] = {"api/broadcast/StartLive", "api/broadcast/startotherlive"};
const char* const kEndPaths[2] = {"api/broadcast/EndLive", "api/broadcast/endotherlive"};

}  // namespace

// Here the path is the id with a slash in front: stream "abc" gives "ID" "abc" and "SMSRPath"
// "/abc". Kind 1 sends the path without a slash.
std::string BuildLiveBody(const std::vector<int>& targets, const std::string& stream) {
    return TokenDataEnvelope(LiveData(targets, "UserID", "ID", stream, "/" + stream));
}

std::string BuildOtherLiveBody(const std::vector<int>& targets, const std::string& stream) {
    const std::wstring name = ReadStreamName();
    // `stream` serves only as the path here. Without a StreamName setting the id is built from the
    // user: user id "12" gives "12-666".
    const std::string id =
        name.empty() ? g_strRMLoginClusterUserID + "-666" : CommonTools::WStringToString(name);
    return TokenDataEnvelope(LiveData(targets, "UserId", "Id", id, stream));
}

std::string BuildGetLivingBody() {
    Json::Value data(Json::objectValue);
    data["UserID"] = g_strRMLoginClusterUserID;
    return TokenDataEnvelope(data);
}

std::string BuildGetOtherLivingBody() {
    Json::Value data(Json::objectValue);
    data["UserId"] = g_strRMLoginClusterUserID;
    return TokenDataEnvelope(data);
}

// Gives 1 for success, 0 for a refusal and -1 for a reply that cannot be read. `content` may be
// null; it is written on a refusal as well, but not on -1.
int ReadLiveAnswer(const std::string& reply, int* content) {
    const char* tag = ServiceLogTag::ParseResult;
    Json::Value root;
    if (!Read(reply, root, tag)) return -1;
    return Guarded(tag, -1, [&] {
        // Absent members read as 0 and false: a reply without "data" is a refusal with code 0,
        // never the code of an earlier reply.
        const Json::Value& data = Object(root, "data");
        const int code = Int(data, "Content");
        const bool success = Bool(data, "Success");
        if (content) *content = code;
        return success ? 1 : 0;
    });
}

// Folds a refusal and an unreadable reply into false; use ReadLiveAnswer where the two must be
// told apart.
bool ParseLiveResult(const std::string& reply, int* content) {
    return ReadLiveAnswer(reply, content) == 1;
}

bool ParseGetLiving(const std::string& reply, LiveInfo& info) {
    return ReadLiving(reply, info, "LiveID", "SMSRelativePath", "UserID",
                      [](const Json::Value& devices, std::vector<int>& out) {
                          // Devices are plain numbers in this reply, as in [3,5]; the other kind
                          // sends objects, as in [{"ID":3},{"ID":5}].
                          for (const Json::Value& d : devices) out.push_back(d.asInt());
                      });
}

bool ParseGetOtherLiving(const std::string& reply, LiveInfo& info) {
    return ReadLiving(reply, info, "Id", "SMSRPath", "UserId",
                      [](const Json::Value& devices, std::vector<int>& out) {
                          for (const Json::Value& d : devices) out.push_back(Int(d, "ID"));
                      });
}

// Gives 1 when the switch was read, -1 for an unreadable reply and -2 when the server reports an
// error. `enabled` is written only with 1, so the caller's value stands in the other cases.
int ParseGetotherLiveEnable(const std::string& reply, bool& enabled) {
    const char* tag = ServiceLogTag::ParseGetotherLiveEnable;
    Json::Value root;
    if (!Read(reply, root, tag)) return -1;
    return Guarded(tag, -1, [&] {
        // An absent "error" reads as 0 and an absent Success as false: relays stay off.
        const Json::Value& error = Get(root, "error");
        const Json::Value& data = Object(root, "data");
        // Tested before Success is looked at: error 7 with Success true still gives -2.
        if (error.asInt() != 0) return -2;
        enabled = Bool(data, "Success");
        return 1;
    });
}

bool StartLive(const std::string& base, const std::string& stream, const std::string& unused,
               const std::vector<int>& targets, int kind, int* content) {
    return PostLive(base, kStartPaths, kind, targets, stream, content);
}

bool EndLive(const std::string& base, const std::vector<int>& targets, int kind,
             const std::string& stream, const std::string& unused) {
    // The server's code is read and thrown away; callers of EndLive learn only whether the end
    // succeeded.
    int dropped = 0;
    return PostLive(base, kEndPaths, kind, targets, stream, &dropped);
}

// Keeps apart what EndLive folds together: 1 for ended, 0 for refused, -1 when the outcome is
// unknown, which includes a failed request.
int EndLiveAnswer(const std::string& base, const std::vector<int>& targets, int kind,
                  const std::string& stream) {
    // Must stay first: the choice below would treat a kind such as 2 as kind 1, and kEndPaths
    // would be read past its end. Nothing is sent, hence 0 and not -1.
    if (kind != 0 && kind != 1) return 0;
    const std::string body =
        kind == 0 ? BuildLiveBody(targets, stream) : BuildOtherLiveBody(targets, stream);
    LogSentBody("postData :", body);
    std::string reply;
    if (!HttpPostReply(ServerUrl(base, kEndPaths[kind]), body, reply)) return -1;
    // A reply that cannot be read is no answer: the server may have ended the live or not.
    int dropped = 0;
    return ReadLiveAnswer(reply, &dropped);
}

bool GetLiving(const std::string& base, LiveInfo& info) {
    return PostLiving(base, "api/broadcast/live", BuildGetLivingBody(), info, &ParseGetLiving);
}

bool GetOtherLiving(const std::string& base, LiveInfo& info) {
    return PostLiving(base, "api/broadcast/otherlive", BuildGetOtherLivingBody(), info,
                      &ParseGetOtherLiving);
}

// A failed request and an unreadable reply both give -1; -2 means that the server did answer.
int GetOtherLiveEnable(const std::string& base, bool& enabled) {
    std::string reply;
    if (!HttpGetReply(ServerUrl(base, "api/broadcast/otherLiveEnable"), reply)) return -1;
    return ParseGetotherLiveEnable(reply, enabled);
}

// An empty result is a normal answer: it makes BuildOtherLiveBody fall back on the user's id.
std::wstring ReadStreamName() { return CommonTools::ReadBasicSetting(L"StreamName"); }
