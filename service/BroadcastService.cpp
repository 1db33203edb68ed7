/*
 * Carries broadcast tasks, their states, the alarm and terminal jobs between the program's records
 * and the server. Request functions build a body, post it or make a plain GET, and hand the reply
 * to a parser that reports success by its return value. The larger parsers read into local copies
 * and write the caller's records last, so a bad reply changes nothing. Texts that are shown are
 * read a second time from the server's own UTF-8 copy, which the ServerElementScope objects pair
 * with the element being read.
 */
#include "service/BroadcastService.h"

#include <json/value.h>

#include "CommonTools/HttpHelper.h"
#include "service/LoginGlobals.h"
#include "service/ReplyReader.h"
#include "service/RequestOutcome.h"
#include "service/ResourceService.h"
#include "service/ServiceEnvelope.h"

using namespace ReplyReader;

namespace {

Json::Value IntArray(const std::list<int>& ids) {
    Json::Value array(Json::arrayValue);
    for (int id : ids) array.append(id);
    return array;
}

// The UTF-8 text when the editor gave one, else the GBK text converted.
std::string OutgoingText(const std::string& utf8, const std::string& gbk) {
    // An empty UTF-8 text means "not given", not "send nothing": to send an empty name or title,
    // the GBK field must be empty as well.
    return utf8.empty() ? ConvertedText(gbk) : utf8;
}

// Shared by add and edit, so both send the same members; BuildEditBroadcastBody only adds the ID.
// The order matters at one point: the block for TimeType 1 overwrites members set earlier and has
// to stay last.
Json::Value SaveData(const BroadcastSaveInfo& info) {
    Json::Value data(Json::objectValue);
    data["UserID"] = info.UserID;
    data["Name"] = OutgoingText(info.NameUtf8, info.Name);
    data["Type"] = info.Type;
    data["PLevel"] = info.PLevel;
    data["TimeType"] = info.TimeType;
    data["PlayMode"] = info.PlayMode;
    data["StartDay"] = info.StartDay;
    data["EndDay"] = info.EndDay;
    data["Pattern"] = info.Pattern;
    data["PeriodicDay"] = info.PeriodicDay;
    data["SelectDay"] = info.SelectDay;
    data["ReSelectDay"] = info.ReSelectDay;
    data["SMSRPath"] = info.SMSRPath;
    Json::Value rich(Json::objectValue);
    rich["Title"] = OutgoingText(info.TitleUtf8, info.Title);
    rich["Content"] = OutgoingText(info.ContentUtf8, info.Content);
    data["Rich"] = rich;
    // The member goes out empty whatever info.Url holds.
    data["Url"] = "";
    data["Volume"] = info.Volume;
    // An empty list leaves its member out: the server reads an absent list as none.
    if (!info.JobTimes.empty()) {
        // times refers to the member stored inside data, so the slots are appended in place.
        Json::Value& times = data["JobTimes"] = Json::Value(Json::arrayValue);
        for (const JobTimeInfo& t : info.JobTimes) {
            Json::Value slot(Json::objectValue);
            slot["BootTime"] = t.BootTime;
            slot["StopTime"] = t.StopTime;
            times.append(slot);
        }
    }
    if (!info.Devices.empty()) data["Devices"] = IntArray(info.Devices);
    if (!info.Files.empty()) {
        Json::Value& files = data["Files"] = Json::Value(Json::arrayValue);
        for (const std::string& id : info.Files) files.append(id);
    }
    if (!info.Musics.empty()) {
        Json::Value& musics = data["Musics"] = Json::Value(Json::arrayValue);
        // Only the ids of the music records are sent; name, size and the other fields serve the
        // display.
        for (const MusicInfo& m : info.Musics) musics.append(m.ID);
    }
    if (!info.Extends.empty()) data["Extends"] = IntArray(info.Extends);
    data["SwitchingTime"] = info.SwitchingTime;
    // Overwrites what the record still holds from another time type: Pattern 2 and PeriodicDay 3
    // both go out as 0. JobTimes is not touched, so slots in the record are still sent.
    if (info.TimeType == 1) {
        // A task that runs now carries no days and no repetition.
        data["StartDay"] = "";
        data["EndDay"] = "";
        data["SelectDay"] = "";
        data["ReSelectDay"] = "";
        data["Pattern"] = 0;
        data["PeriodicDay"] = 0;
        data["BootTime"] = "";
    }
    return data;
}

// Needs no pairing with the server's copy, unlike the other nested readers, because it reads no
// text through ServerText. New rows are added behind those already in out.
void ReadJobTimes(const Json::Value& parent, std::list<JobTimeInfo>& out) {
    for (const Json::Value& e : Array(parent, "JobTimes")) {
        JobTimeInfo t;
        t.BootTime = Text(e, "BootTime");
        t.StopTime = Text(e, "StopTime");
        out.push_back(std::move(t));
    }
}

// Nested lists read their texts from the server's copy of `parent` (see ServerMirror).
void ReadDeviceRefs(const Json::Value& parent, const char* key, std::list<DeviceRefInfo>& out) {
    // Counts in step with the loop: the element at index n of the server's copy has to be the
    // counterpart of e. Skipping an element without raising n would give the later terminals each
    // other's shown names.
    Json::ArrayIndex n = 0;
    for (const Json::Value& e : Array(parent, key)) {
        // Lives until the end of this pass of the loop, which covers the ServerText call below;
        // the next element gets its own scope.
        const ServerElementScope own(e, ServerMirror(parent, key, n++));
        DeviceRefInfo d;
        d.ID = Int(e, "ID");
        d.DeviceName = Text(e, "DeviceName");
        d.DeviceNameUtf8 = ServerText(e, "DeviceName");
        out.push_back(std::move(d));
    }
}

void ReadFiles(const Json::Value& parent, std::list<ResourceFileInfo>& out) {
    Json::ArrayIndex n = 0;
    for (const Json::Value& e : Array(parent, "Files")) {
        const ServerElementScope own(e, ServerMirror(parent, "Files", n++));
        ResourceFileInfo f;
        ReadResourceFile(e, f, ResourceFileReading::LooseState, "UserID");
        out.push_back(std::move(f));
    }
}

// Posts and hands the reply to the given parser. When no reply comes, out keeps what it held;
// nothing here clears it, even on success.
template <class Item>
bool PostForList(const std::string& url, const std::string& body, std::vector<Item>& out,
                 bool (*parse)(const std::string&, std::vector<Item>&)) {
    std::string reply;
    if (!HttpPostReply(url, body, reply)) return false;
    return parse(reply, out);
}

// Terminal jobs and extend jobs differ only in the request path; body and reply format are the
// same, so a change to either affects both requests.
bool ParseDeviceJobReply(const std::string& base, const char* path, int id,
                         const std::string& today, std::vector<DeviceJobInfo>& jobs,
                         LiveJobInfo& liveJob) {
    std::string reply;
    if (!HttpPostReply(ServerUrl(base, path), BuildDeviceJobBody(id, today), reply)) return false;
    return ParseGetDeviceJob(reply, jobs, liveJob);
}

}  // namespace

// ---- Whole tasks --------------------------------------------------------------------------

std::string BuildBroadIdBody(int id) {
    Json::Value data(Json::objectValue);
    data["ID"] = id;
    return TokenDataEnvelope(data);
}

std::string BuildAddBroadcastBody(const BroadcastSaveInfo& info) {
    return TokenDataEnvelope(SaveData(info));
}

// Starts from the body of an add, so a field added to SaveData reaches the server on both ways
// without further work here.
std::string BuildEditBroadcastBody(int id, const BroadcastSaveInfo& info) {
    Json::Value data = SaveData(info);
    data["ID"] = id;
    return TokenDataEnvelope(data);
}

std::string BuildSearchBroadcastBody(int level, int type, int state, int timeType) {
    Json::Value data(Json::objectValue);
    data["Level"] = level;
    data["State"] = state;
    data["TimeType"] = timeType;
    data["Type"] = type;
    return TokenDataEnvelope(data);
}

// On false, info is unchanged. On success the nested lists are appended to those already in info,
// because the working copy starts from it: 2 terminals held before and 3 in the reply make 5. Pass
// a fresh record to get only the server's task.
bool ParseBroadDetailByBroadId(const std::string& reply, BroadcastInfo& info) {
    const char* tag = ServiceLogTag::ParseBroadDetailByBroadId;
    Json::Value root;
    if (!Read(reply, root, tag)) return false;
    // A second reading of the same reply that keeps the server's texts for ServerText. It is
    // declared outside the lambda so that it outlasts the scopes made from it.
    const ServerReply server(reply);
    return Guarded(tag, false, [&] {
        const Json::Value& data = Object(root, "data");
        const ServerElementScope mirror(data, server.Object({"data"}));
        // Without this test an empty "data" object, or none at all, would pass as a task made of
        // default values. One known member is enough, even if its value is null.
        if (!HasAny(
                data,
                {"ID",          "UserID",   "Name",     "Type",          "State",       "PlayMode",
                 "TimeType",    "StartDay", "EndDay",   "Pattern",       "PeriodicDay", "SelectDay",
                 "ReSelectDay", "SMSRPath", "PLevel",   "SwitchingTime", "Volume",      "Rich",
                 "Extends",     "Musics",   "JobTimes", "Devices",       "Files"}))
            return false;
        // Read into a copy: a reply that fails half-way must not leave a half-filled task
        // that the caller would take for a detail.
        BroadcastInfo r = info;
        r.ID = Int(data, "ID");
        r.UserID = Text(data, "UserID");
        r.Name = Text(data, "Name");
        r.NameUtf8 = ServerText(data, "Name");
        r.Type = Int(data, "Type");
        r.State = Int(data, "State");
        r.PlayMode = Int(data, "PlayMode");
        r.TimeType = Int(data, "TimeType");
        r.StartDay = Text(data, "StartDay");
        r.EndDay = Text(data, "EndDay");
        r.Pattern = Int(data, "Pattern");
        r.PeriodicDay = Int(data, "PeriodicDay");
        r.SelectDay = Text(data, "SelectDay");
        r.ReSelectDay = Text(data, "ReSelectDay");
        r.SMSRPath = Text(data, "SMSRPath");
        r.PLevel = Int(data, "PLevel");
        r.SwitchingTime = Int(data, "SwitchingTime");
        r.Volume = Int(data, "Volume");
        const Json::Value& rich = Object(data, "Rich");
        {
            // Held in a block of its own so that the pairing for the rich text ends before the
            // lists below are read from data.
            const ServerElementScope own(rich, ServerMirror(data, "Rich"));
            r.Title = Text(rich, "Title");
            r.Content = Text(rich, "Content");
            r.TitleUtf8 = ServerText(rich, "Title");
            r.ContentUtf8 = ServerText(rich, "Content");
        }
        ReadDeviceRefs(data, "Extends", r.Extends);
        Json::ArrayIndex n = 0;
        for (const Json::Value& e : Array(data, "Musics")) {
            const ServerElementScope own(e, ServerMirror(data, "Musics", n++));
            MusicInfo m;
            m.ID = Text(e, "ID");
            m.Name = Text(e, "Name");
            m.NameUtf8 = ServerText(e, "Name");
            m.State = Text(e, "State");
            m.WebPath = Text(e, "WebPath");
            m.Size = Real(e, "Size");
            m.Time = Text(e, "Time");
            m.FolderID = Text(e, "FolderID");
            m.UserID = Text(e, "UserID");
            r.Musics.push_back(std::move(m));
        }
        ReadJobTimes(data, r.JobTimes);
        ReadDeviceRefs(data, "Devices", r.Devices);
        ReadFiles(data, r.Files);
        // The only write to the caller's record, reached after the last member has been read; an
        // exception on the way here leaves info as it was.
        info = std::move(r);
        return true;
    });
}

int ParseAddBroadcast(const std::string& reply) {
    return ReadDataInt(reply, ServiceLogTag::ParseAddBroadcast, -1);
}

bool ParseEditBroadcast(const std::string& reply) {
    return ParseResultTagged(reply, ServiceLogTag::ParseEditBroadcast);
}

bool ParseSearchBroadcast(const std::string& reply, std::list<BroadcastItemInfo>& items) {
    return ReadDataArray(reply, ServiceLogTag::ParseSearchBroadcast, items,
                         [](const Json::Value& e, BroadcastItemInfo& item) {
                             item.ID = Int(e, "ID");
                             item.Name = Text(e, "Name");
                             item.NameUtf8 = ServerText(e, "Name");
                             item.Type = Int(e, "Type");
                             item.PLevel = Int(e, "PLevel");
                             item.TimeType = Int(e, "TimeType");
                             item.UserID = Text(e, "UserID");
                             item.Time = Text(e, "Time");
                             item.DeviceNum = Int(e, "DeviceNum");
                             item.State = Int(e, "State");
                             item.PastState = Int(e, "PastState");
                             item.OffAirtime = Text(e, "OffAirtime");
                             item.Volume = Int(e, "Volume");
                             // The nested lists belong to the row: the same helpers that fill a
                             // task's detail fill them here from the row element instead of from
                             // "data".
                             ReadJobTimes(e, item.JobTimes);
                             ReadFiles(e, item.Files);
                             item.StartDay = Text(e, "StartDay");
                             item.EndDay = Text(e, "EndDay");
                             item.Pattern = Int(e, "Pattern");
                         });
}

bool GetBroadDetailByBroadId(const std::string& base, int id, BroadcastInfo& info) {
    std::string reply;
    if (!HttpPostReply(ServerUrl(base, "api/broadcast/detail"), BuildBroadIdBody(id), reply))
        return false;
    return ParseBroadDetailByBroadId(reply, info);
}

// Gives 0 when no usable reply came and -1 when the reply held no readable id, so only a result
// above 0 names a new task.
int AddBroadcast(const std::string& base, BroadcastSaveInfo info) {
    std::string reply;
    if (!HttpPostReply(ServerUrl(base, "api/broadcast/add"), BuildAddBroadcastBody(info), reply))
        return 0;
    return ParseAddBroadcast(reply);
}

bool EditBroadcast(const std::string& base, int id, BroadcastSaveInfo info) {
    std::string url = ServerUrl(base, "api/broadcast/update");
    const std::string body = BuildEditBroadcastBody(id, info);
    std::string reply;
    // Called directly: both log records are written whatever the result, the second with the
    // client's failure text when no reply came. An error status is no answer here either.
    int status = 0;
    // Two separate outcomes: result tells whether the exchange itself worked, status holds the
    // HTTP status. A completed exchange can still carry an error status, so both are tested below.
    const int result = CommonTools::HttpHelper::Instance()->Post(url, body, reply, "", &status);
    // Done by hand because this path does not go through HttpPostReply. It comes before the
    // checks, so failed edits are recorded too.
    RecordExchange(result, status, reply);
    // LogSentBody replaces the token by "***" in the logged text only; the body was posted with
    // the real one.
    LogSentBody("编辑广播发送数据：", body);
    LogSentBody("编辑广播返回数据：", reply);
    // The parser runs last and only after a good exchange, because reply may hold the client's
    // failure text, which is no answer of the server.
    return result == 0 && !IsErrorStatus(status) && ParseEditBroadcast(reply);
}

bool SearchBroadcast(const std::string& base, int level, int type, int state, int timeType,
                     std::list<BroadcastItemInfo>& items) {
    // Emptied before the request, so a failed search leaves no rows from the previous filter.
    items.clear();
    std::string reply;
    if (!HttpPostReply(ServerUrl(base, "api/broadcast/page"),
                       BuildSearchBroadcastBody(level, type, state, timeType), reply))
        return false;
    return ParseSearchBroadcast(reply, items);
}

// ---- States, alarm and device jobs --------------------------------------------------------

std::string BuildChangeBroadcastStateBody(int id, int state, const std::string& userId) {
    Json::Value data(Json::objectValue);
    data["ID"] = id;
    data["State"] = state;
    data["UserID"] = userId;
    return TokenDataEnvelope(data);
}

std::string BuildChangeBroadcastStatesBody(const std::vector<int>& ids, int state) {
    Json::Value data(Json::objectValue);
    // With no ids the "IDs" member is left out, not sent as an empty array; the state and the user
    // still go out, so callers with nothing selected should not call.
    if (!ids.empty()) {
        Json::Value& array = data["IDs"] = Json::Value(Json::arrayValue);
        for (int id : ids) array.append(id);
    }
    data["State"] = state;
    // The user comes from the login global, read at the moment the body is built, whereas the body
    // for a single task takes the user from its caller.
    data["UserID"] = g_strRMLoginClusterUserID;
    return TokenDataEnvelope(data);
}

std::string BuildDeleteBroadcastBody(int id, const std::string& userId) {
    Json::Value data(Json::objectValue);
    data["ID"] = id;
    data["UserID"] = userId;
    return TokenDataEnvelope(data);
}

std::string BuildOnOffScreenBody(const std::vector<int>& ids, int config) {
    std::string joined;
    for (size_t i = 0; i < ids.size(); ++i) {
        // The separator goes before each id but the first: 3, 7 and 12 become "3|7|12", and an
        // empty list gives an empty text. The server gets one string here, not a JSON array.
        if (i) joined += '|';
        joined += std::to_string(ids[i]);
    }
    Json::Value data(Json::objectValue);
    data["Config"] = config;
    data["ID"] = joined;
    data["UserID"] = g_strRMLoginClusterUserID;
    return TokenDataEnvelope(data);
}

// Uses FlatBody where the other bodies built here use TokenDataEnvelope; moving it to the envelope
// would change what the two job requests send.
std::string BuildDeviceJobBody(int id, const std::string& today) {
    Json::Value body(Json::objectValue);
    body["ID"] = id;
    body["Today"] = today;
    return FlatBody(body);
}

bool ParseOnekeyAlarm(const std::string& reply) {
    const char* tag = ServiceLogTag::ParseOnekeyAlarm;
    Json::Value root;
    if (!Read(reply, root, tag)) return false;
    return Guarded(tag, false, [&] {
        // The server answers a raise that sounds with {"data":0}: only an "error" other than 0
        // refuses it, whatever "data" says.
        if (!root.isObject()) return false;
        const Json::Value& error = Get(root, "error");
        // A missing or null "error" counts as success, so {} and {"data":0} both pass while
        // {"error":5} fails. An "error" that cannot be read as a number throws and ends as false
        // through Guarded.
        return error.isNull() || error.asInt() == 0;
    });
}

// Judges the opposite way from the raise: "data" has to be 1, so {"data":0}, which is a success
// for ParseOnekeyAlarm, is a failure here. The two parsers cannot be merged. They log under the
// same tag.
bool ParseOnekeyAlarmStop(const std::string& reply) {
    const char* tag = ServiceLogTag::ParseOnekeyAlarm;
    Json::Value root;
    if (!Read(reply, root, tag)) return false;
    return Guarded(tag, false, [&] { return Int(root, "data") == 1; });
}

// Reads today's jobs and the live job from one reply. Either both outputs are updated or, on
// false, neither is.
bool ParseGetDeviceJob(const std::string& reply, std::vector<DeviceJobInfo>& jobs,
                       LiveJobInfo& liveJob) {
    const char* tag = ServiceLogTag::ParseGetDeviceJob;
    Json::Value root;
    if (!Read(reply, root, tag)) return false;
    const ServerReply server(reply);
    return Guarded(tag, false, [&] {
        const Json::Value& data = Object(root, "data");
        const ServerElementScope mirror(data, server.Object({"data"}));
        // One of the two members is enough: a terminal with no live job still has a valid reply,
        // while a reply with neither is refused.
        if (!HasAny(data, {"TodayJob", "LiveJob"})) return false;
        const Json::Value& today = Array(data, "TodayJob");
        const Json::Value& live = Object(data, "LiveJob");
        // Starts from the caller's record, so a reply without a live job leaves it as passed in.
        // Callers that reuse the record have to reset it themselves, or an earlier job stays in
        // it.
        LiveJobInfo l = liveJob;
        if (!live.isNull()) {
            l.ID = Text(live, "ID");
            l.Type = Int(live, "Type");
            l.Level = Int(live, "Level");
            l.SMSRPath = Text(live, "SMSRPath");
        }
        // Jobs are gathered here first: if the fourth row cannot be read, the three before it do
        // not end up in the caller's list.
        std::vector<DeviceJobInfo> read;
        Json::ArrayIndex n = 0;
        for (const Json::Value& e : today) {
            const ServerElementScope own(e, ServerMirror(data, "TodayJob", n++));
            DeviceJobInfo j;
            j.OrderNO = Int(e, "OrderNO");
            j.ID = Int(e, "ID");
            j.BootTime = Text(e, "BootTime");
            j.StopTime = Text(e, "StopTime");
            j.Name = Text(e, "Name");
            j.NameUtf8 = ServerText(e, "Name");
            j.State = Int(e, "State");
            read.push_back(std::move(j));
        }
        // Both outputs are written together once nothing is left to read. The jobs are added
        // behind those already in the list, the live job replaces the old one.
        liveJob = std::move(l);
        AppendAll(jobs, read);
        return true;
    });
}

// Logs under the tag of ParseGetDeviceJob, so an entry with that tag may come from either reader.
bool ParseGetRunningDevices(const std::string& reply, std::vector<RunningDeviceInfo>& devices) {
    return ReadDataArray(reply, ServiceLogTag::ParseGetDeviceJob, devices,
                         [](const Json::Value& e, RunningDeviceInfo& d) {
                             d.ID = Int(e, "ID");
                             d.DeviceName = Text(e, "DeviceName");
                             d.IP = Text(e, "IP");
                             d.Mac = Text(e, "Mac");
                             d.State = Int(e, "State");
                             d.Position = Text(e, "Position");
                             d.VKSPDevice = Int(e, "VKSPDevice");
                             d.BuildingID = Int(e, "BuildingID");
                             d.BuildingName = Text(e, "BuildingName");
                             d.DeviceNameUtf8 = ServerText(e, "DeviceName");
                             d.PositionUtf8 = ServerText(e, "Position");
                             d.BuildingNameUtf8 = ServerText(e, "BuildingName");
                             d.Type = Int(e, "Type");
                             d.Extend = Int(e, "Extend");
                         });
}

bool ChangeBroadcastState(const std::string& base, int id, int state, const std::string& userId) {
    return PostAction(base, "api/broadcast/statechange",
                      BuildChangeBroadcastStateBody(id, state, userId));
}

bool ChangeBroadcastStates(const std::string& base, const std::vector<int>& ids, int state) {
    return PostAction(base, "api/broadcast/statechanges",
                      BuildChangeBroadcastStatesBody(ids, state));
}

bool DeleteBroadcast(const std::string& base, int id, const std::string& userId) {
    return PostAction(base, "api/broadcast/delete", BuildDeleteBroadcastBody(id, userId));
}

bool SetOnOffScreen(const std::string& base, const std::vector<int>& ids, int config) {
    return PostAction(base, "api/manage/OnOffScreen", BuildOnOffScreenBody(ids, config));
}

bool OnekeyAlarm(const std::string& base) {
    std::string reply;
    // Raising the alarm is a GET without a body, so there is nothing to build; the reply is judged
    // by its "error" member, not by "data".
    return HttpGetReply(ServerUrl(base, "api/broadcast/alarm"), reply) && ParseOnekeyAlarm(reply);
}

bool OnekeyAlarmStop(const std::string& base) {
    std::string reply;
    return HttpGetReply(ServerUrl(base, "api/broadcast/alarmstop"), reply) &&
           ParseOnekeyAlarmStop(reply);
}

bool IsDisplaySwitch(const std::string& base) {
    // False stands for a request without a reply as well as for a result that is not accepted, so
    // callers cannot tell "no" from "not reached".
    return GetAction(ServerUrl(base, "api/manage/IsDisplaySwitch"));
}

bool GetDeviceJob(const std::string& base, int id, const std::string& today,
                  std::vector<DeviceJobInfo>& jobs, LiveJobInfo& liveJob) {
    // Results are added to jobs, so a caller that asks again for the same terminal has to clear
    // the list first or it holds the jobs twice.
    return ParseDeviceJobReply(base, "api/broadcast/devicejob", id, today, jobs, liveJob);
}

bool GetExtendJob(const std::string& base, int id, const std::string& today,
                  std::vector<DeviceJobInfo>& jobs, LiveJobInfo& liveJob) {
    return ParseDeviceJobReply(base, "api/broadcast/extendjob", id, today, jobs, liveJob);
}

bool GetRunningDevices(const std::string& base, int id, std::vector<RunningDeviceInfo>& devices) {
    // Sends the same body as the detail request, so id is the task's id, not a terminal's. Rows go
    // into devices without clearing it.
    return PostForList(ServerUrl(base, "api/broadcast/runing"), BuildBroadIdBody(id), devices,
                       &ParseGetRunningDevices);
}
