// Tasks, their states, the one-key alarm, terminals' jobs of a day, screen switching and
// live broadcasts.

#include <algorithm>
#include <cstdlib>

#include "devserver/BroadcastRoutes.h"
#include "devserver/BroadcastState.h"
#include "devserver/MarkupEscape.h"

namespace devserver {

namespace {

// The members a caller may set on a task. ID, State, PastState and Time are left out on purpose,
// so neither Add nor Update can take them from a request. A new wire member must be listed here to
// be stored at all, and again in the lists of Detail or Page to be answered.
const char* const kTaskMembers[] = {
    "UserID", "Name",     "Type",        "PLevel",    "TimeType",    "PlayMode", "StartDay",
    "EndDay", "Pattern",  "PeriodicDay", "SelectDay", "ReSelectDay", "SMSRPath", "Rich",
    "Volume", "JobTimes", "Devices",     "Files",     "Musics",      "Extends",  "SwitchingTime"};

// Expands stored file ids into library records, keeping their order. An id whose file is no longer
// in the library is dropped, so the answer can be shorter than the stored list.
Json::Value Files(const BroadcastState& s, const Json::Value& ids) {
    Json::Value out(Json::arrayValue);
    for (int id : IdsOf(ids)) {
        Json::Value f = FileOut(s, id);
        if (!f.isNull()) out.append(f);
    }
    return out;
}

// Like Files, but for the music list. The record from FileOut is a copy, so turning its folder
// number into a text (12 becomes "12") leaves the library's own record a number.
Json::Value Musics(const BroadcastState& s, const Json::Value& ids) {
    Json::Value out(Json::arrayValue);
    for (int id : IdsOf(ids)) {
        Json::Value f = FileOut(s, id);
        if (f.isNull()) continue;
        f["FolderID"] = f["FolderID"].asString();  // a text in the music record
        out.append(f);
    }
    return out;
}

// Goes through IdsOf, so a stored "12" matches the id 12 just as a stored number does.
bool Contains(const Json::Value& ids, int id) {
    const std::vector<int> all = IdsOf(ids);
    return std::find(all.begin(), all.end(), id) != all.end();
}

// Copies just the members that are present: one the request leaves out keeps its value in the
// target. The source must be a JSON object or null, as isMember accepts nothing else.
void CopyTaskMembers(const Json::Value& from, Json::Value& to) {
    for (const char* key : kTaskMembers)
        if (from.isMember(key)) to[key] = from[key];
}

// Answers null data for an unknown id. Plain members the task lacks are left out of the answer,
// whereas Page sends them as null. The four id lists are not sent as stored but resolved against
// the current terminals and files, so a renamed terminal shows its new name here.
Response Detail(BroadcastState& s, const Request& r) {
    auto it = s.tasks.find(IntOf(EnvelopeData(r)["ID"]));
    if (it == s.tasks.end()) return DataReply(Json::Value());
    const Json::Value& t = it->second;
    Json::Value d(Json::objectValue);
    for (const char* key :
         {"ID", "UserID", "Name", "Type", "State", "PlayMode", "TimeType", "StartDay", "EndDay",
          "Pattern", "PeriodicDay", "SelectDay", "ReSelectDay", "SMSRPath", "PLevel",
          "SwitchingTime", "Volume", "Rich", "JobTimes"})
        if (t.isMember(key)) d[key] = t[key];
    d["Devices"] = DeviceRefs(s, t["Devices"]);
    d["Extends"] = DeviceRefs(s, t["Extends"]);
    d["Files"] = Files(s, t["Files"]);
    d["Musics"] = Musics(s, t["Musics"]);
    return DataReply(d);
}

// The server's display page of a task's rich text: its title and its markup drawn as a page.
Response DisplayRich(BroadcastState& s, const Request& r) {
    // Text that is no number reads as 0 with atoi. An id without a task still gets a whole page,
    // with a fixed notice where the content would stand.
    const auto it = s.tasks.find(std::atoi(r.Param("id").c_str()));
    const Json::Value rich = it == s.tasks.end() ? Json::Value() : it->second["Rich"];
    const std::string content = it == s.tasks.end() ? "<p id=\"missing\">没有这个广播</p>"
                                                    : TextOf(rich["Content"]);
    Response out;
    out.contentType = "text/html; charset=utf-8";
    out.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>广播内容</title>"
               "<style>body{font-family:'Noto Sans CJK SC',sans-serif;margin:0;padding:8px 12px;"
               "background:#fff;color:#333;font-size:14px}h1{font-size:15px;margin:0 0 4px}"
               "p{margin:0 0 4px}</style></head><body><h1 id=\"title\">" +
               MarkupEscape(TextOf(rich["Title"])) + "</h1><div id=\"content\">" + content +
               "</div></body></html>";
    return out;
}

// Answers the new task's id, or 0 when the data is no object or has no name. The ids count up from
// 1000 unless the state is set otherwise, so 0 stays free to mean a refusal. The check comes
// before nextId is raised, so a refused request uses up no id.
Response Add(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    if (!data.isObject() || TextOf(data["Name"]).empty()) return DataReply(0);
    const int id = s.nextId++;
    Json::Value t(Json::objectValue);
    CopyTaskMembers(data, t);
    // Set after the copy, so these values are the server's own: a new task begins in State 1 with
    // PastState 0, which JobState reports as 2.
    t["ID"] = id;
    t["State"] = 1;
    t["PastState"] = 0;
    t["Time"] = NowText();
    s.tasks[id] = t;
    return DataReply(id);
}

// Changes the stored task in place and keeps its ID, State, PastState and Time. Scalar members
// behave differently from the lists: a Name or Volume left out of the request keeps its old value,
// while a list left out is gone.
Response Update(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    auto it = s.tasks.find(IntOf(data["ID"]));
    if (it == s.tasks.end()) return SuccessReply(false);
    // The update replaces the task's lists: a list left out means none.
    for (const char* key : {"JobTimes", "Devices", "Files", "Musics", "Extends"})
        it->second.removeMember(key);
    // Must follow the removal above, or the lists just sent would be deleted again.
    CopyTaskMembers(data, it->second);
    return SuccessReply(true);
}

// Lists the tasks in ascending id order. Each filter is a number, and 0 switches it off; the ones
// that are set must all match. Level 2 with Type 0, for example, gives the tasks of PLevel 2
// whatever their type. Despite the route's name the rows are not cut into pages.
Response Page(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    const int level = IntOf(data["Level"]), type = IntOf(data["Type"]);
    const int state = IntOf(data["State"]), timeType = IntOf(data["TimeType"]);
    Json::Value rows(Json::arrayValue);
    for (const auto& [id, t] : s.tasks) {
        if ((level && IntOf(t["PLevel"]) != level) || (type && IntOf(t["Type"]) != type) ||
            (state && IntOf(t["State"]) != state) || (timeType && IntOf(t["TimeType"]) != timeType))
            continue;
        Json::Value row(Json::objectValue);
        for (const char* key :
             {"ID", "Name", "Type", "PLevel", "TimeType", "UserID", "Time", "State", "PastState",
              "OffAirtime", "Volume", "JobTimes", "StartDay", "EndDay", "Pattern"})
            row[key] = t.isMember(key) ? t[key] : Json::Value();
        // Counts both lists together: two Devices and one Extends give 3. A terminal named in both
        // counts twice, and ids are not checked against the known terminals.
        row["DeviceNum"] =
            static_cast<int>(IdsOf(t["Devices"]).size() + IdsOf(t["Extends"]).size());
        row["Files"] = Files(s, t["Files"]);
        rows.append(row);
    }
    return DataReply(rows);
}

// Shared by the single and the batch route. Only states 1 to 3 are accepted; an unknown task or
// another state gives false and changes nothing.
bool SetState(BroadcastState& s, int id, int state) {
    auto it = s.tasks.find(id);
    if (it == s.tasks.end() || state < 1 || state > 3) return false;
    it->second["State"] = state;
    return true;
}

Response StateChange(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    return SuccessReply(SetState(s, IntOf(data["ID"]), IntOf(data["State"])));
}

// Succeeds only if every id could be changed, and an empty list counts as a failure. A failure
// undoes nothing: with ids 1000, 9999 and 1001, where 9999 is unknown, the other two change and
// the answer is still false.
Response StateChanges(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    const std::vector<int> ids = IdsOf(data["IDs"]);
    bool all = !ids.empty();
    // SetState stands to the left of && so that it runs for each id; the other way round, the
    // first failure would stop the remaining changes.
    for (int id : ids) all = SetState(s, id, IntOf(data["State"])) && all;
    return SuccessReply(all);
}

Response Delete(BroadcastState& s, const Request& r) {
    // The map's erase gives the number of records removed, 0 or 1, so deleting an unknown task
    // answers false.
    return SuccessReply(s.tasks.erase(IntOf(EnvelopeData(r)["ID"])) == 1);
}

// Here ID is a text of terminal ids joined by bars. Unknown ids are skipped, and one known id is
// enough for success.
Response OnOffScreen(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    const std::string ids = TextOf(data["ID"]);
    const int config = IntOf(data["Config"]);
    bool any = false;
    size_t start = 0;
    // For "3|7" the first pass takes "3" and moves start to 2; the second finds no bar, takes "7"
    // up to the end and moves start to 4, past the size of 3, which ends the loop. An empty text
    // makes one pass with an empty piece, read as id 0.
    while (start <= ids.size()) {
        size_t bar = ids.find('|', start);
        if (bar == std::string::npos) bar = ids.size();
        auto it = s.terminals.find(std::atoi(ids.substr(start, bar - start).c_str()));
        if (it != s.terminals.end()) {
            // Config 1 switches off (the terminal closes), 0 switches on (it is idle).
            it->second["State"] = config == 1 ? 4 : 1;
            any = true;
        }
        start = bar + 1;
    }
    return SuccessReply(any);
}

Response Alarm(BroadcastState& s, const Request&) {
    s.alarm = true;
    Json::Value root(Json::objectValue);
    root["data"] = 0;
    root["error"] = 0;
    return Response::Json(root);
}

// Answers 1 only if the alarm was on, so a second stop in a row answers 0. The old value has to be
// read before it is cleared.
Response AlarmStop(BroadcastState& s, const Request&) {
    const bool was = s.alarm;
    s.alarm = false;
    return DataReply(was ? 1 : 0);
}

Response DisplaySwitch(BroadcastState& s, const Request&) {
    // A setting that was not stored reads as null and answers false, the opposite of the default
    // in OtherLiveEnable.
    return SuccessReply(s.settings["displaySwitch"].asBool());
}

// State 3 wins over PastState; otherwise a PastState of 1 gives 1 and anything else 2.
int JobState(const Json::Value& task) {
    if (IntOf(task["State"]) == 3) return 3;
    return IntOf(task["PastState"]) == 1 ? 1 : 2;
}

// TimeType 1 runs on any day. Otherwise both ends of the range are included, and an empty end
// leaves that side open. The first ten characters drop a time of day after the date; the rest
// compares as plain text, which is right only because year, month and day are padded to fixed
// widths.
bool RunsOn(const Json::Value& task, const std::string& day) {
    if (IntOf(task["TimeType"]) == 1) return true;
    const std::string from = TextOf(task["StartDay"]), to = TextOf(task["EndDay"]);
    return (from.empty() || from.substr(0, 10) <= day) && (to.empty() || day <= to.substr(0, 10));
}

// Reads the asked day as the callers write it ("%d-%02d-%02d") into "YYYY-MM-DD".
std::string DayOf(const std::string& text) {
    // Text that does not hold three numbers falls back to today. The padding matters to RunsOn:
    // unpadded, month 10 would sort before month 3.
    int y = 0, m = 0, d = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d", &y, &m, &d) != 3) return TodayText();
    char day[16];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", y, m, d);
    return day;
}

// Builds the day's queue of one terminal for both job routes. The list named by listKey decides
// which tasks count, and extend 0 also looks for a live broadcast. Jobs follow task id and then
// slot order, not their start times.
Response Jobs(BroadcastState& s, const Request& r, const char* listKey, int extend) {
    const Json::Value body = BodyJson(r);
    const int terminal = IntOf(body["ID"]);
    const std::string day = DayOf(TextOf(body["Today"]));
    Json::Value today(Json::arrayValue);
    int order = 0;  // as the server: the first job is 0, the queue shows OrderNO + 1
    for (const auto& [id, t] : s.tasks) {
        if (!Contains(t[listKey], terminal) || !RunsOn(t, day)) continue;
        for (const Json::Value& slot : t["JobTimes"]) {
            Json::Value job(Json::objectValue);
            // The number runs on across tasks: two slots in the first task and one in the second
            // give 0, 1 and 2. A task without JobTimes adds no job.
            job["OrderNO"] = order++;
            job["ID"] = id;
            job["BootTime"] = slot["BootTime"];
            job["StopTime"] = slot["StopTime"];
            job["Name"] = t["Name"];
            job["State"] = JobState(t);
            today.append(job);
        }
    }
    // Stays null when no live broadcast covers the terminal, or when the extend list is asked. If
    // several users' broadcasts do, the last one in user id order is the one answered.
    Json::Value live;
    if (extend == 0)
        for (const auto& [user, l] : s.lives)
            if (Contains(l["Devices"], terminal)) {
                live = Json::Value(Json::objectValue);
                live["ID"] = l["LiveID"];
                live["Type"] = 0;
                live["Level"] = 1;
                live["SMSRPath"] = l["SMSRelativePath"];
            }
    Json::Value data(Json::objectValue);
    data["TodayJob"] = today;
    data["LiveJob"] = live;
    return DataReply(data);
}

Response DeviceJob(BroadcastState& s, const Request& r) { return Jobs(s, r, "Devices", 0); }
Response ExtendJob(BroadcastState& s, const Request& r) { return Jobs(s, r, "Extends", 1); }

// Lists the terminals of a task in State 3; any other state or an unknown id gives an empty array,
// not an error. Terminals that no longer exist are skipped.
Response Running(BroadcastState& s, const Request& r) {
    Json::Value out(Json::arrayValue);
    auto it = s.tasks.find(IntOf(EnvelopeData(r)["ID"]));
    if (it == s.tasks.end() || IntOf(it->second["State"]) != 3) return DataReply(out);
    auto add = [&](const Json::Value& ids, int extend) {
        for (int id : IdsOf(ids)) {
            auto t = s.terminals.find(id);
            if (t == s.terminals.end()) continue;
            const Json::Value& term = t->second;
            Json::Value d(Json::objectValue);
            for (const char* key :
                 {"ID", "DeviceName", "IP", "Mac", "State", "Position", "BuildingID"})
                d[key] = term[key];
            d["VKSPDevice"] = IntOf(term["SystemType"]);
            auto a = s.areas.find(IntOf(term["BuildingID"]));
            // A terminal whose area is unknown is still listed, with an empty building name.
            d["BuildingName"] = a == s.areas.end() ? "" : a->second["BuildingName"];
            d["Type"] = term["DeviceType"];
            d["Extend"] = extend;
            out.append(d);
        }
    };
    // Extend tells the caller which list a terminal came from: 0 for Devices, 1 for Extends. One
    // that stands in both is listed twice.
    add(it->second["Devices"], 0);
    add(it->second["Extends"], 1);
    return DataReply(out);
}

// ---- Live broadcasts ----------------------------------------------------------------------

Response StartOwn(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    const std::string user = TextOf(data["UserID"]);
    // The content number tells the refusals apart: -1 for no user, -4 for no terminals. Both
    // checks come before the state is touched.
    if (user.empty()) return SuccessReply(false, -1);
    if (IdsOf(data["Devices"]).empty()) return SuccessReply(false, -4);  // no terminals
    Json::Value l(Json::objectValue);
    l["LiveID"] = TextOf(data["ID"]);
    l["SMSRelativePath"] = TextOf(data["SMSRPath"]);
    l["Time"] = NowText();
    l["UserID"] = user;
    l["Devices"] = data["Devices"];
    // One live broadcast per user: starting again replaces the former one without an EndLive.
    s.lives[user] = l;
    return SuccessReply(true, 0);
}

Response EndOwn(BroadcastState& s, const Request& r) {
    return SuccessReply(s.lives.erase(TextOf(EnvelopeData(r)["UserID"])) == 1);
}

// Works as StartOwn does but keeps its records in relays, so a user can have a live broadcast and
// a relay at once. The members here are spelled UserId and Id, and the readers of relays depend on
// that.
Response StartRelay(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    const std::string user = TextOf(data["UserId"]);
    if (user.empty()) return SuccessReply(false, -1);
    if (IdsOf(data["Devices"]).empty()) return SuccessReply(false, -4);
    Json::Value l(Json::objectValue);
    l["Id"] = TextOf(data["Id"]);
    l["SMSRPath"] = TextOf(data["SMSRPath"]);
    l["Time"] = NowText();
    l["UserId"] = user;
    l["Devices"] = data["Devices"];
    s.relays[user] = l;
    return SuccessReply(true, 0);
}

// A relay is ended by the address it pulls: another address names no relay of this user.
Response EndRelay(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    auto it = s.relays.find(TextOf(data["UserId"]));
    // An unknown user and a wrong address get the same refusal, and the relay stays as it was.
    if (it == s.relays.end() || TextOf(it->second["SMSRPath"]) != TextOf(data["SMSRPath"]))
        return SuccessReply(false);
    s.relays.erase(it);
    return SuccessReply(true);
}

// Without a live broadcast the answer is an object with an empty Devices array, so callers can
// read the list either way. With one, the stored record goes out as it is.
Response Living(BroadcastState& s, const Request& r) {
    auto it = s.lives.find(TextOf(EnvelopeData(r)["UserID"]));
    Json::Value d(Json::objectValue);
    d["Devices"] = Json::Value(Json::arrayValue);
    if (it != s.lives.end()) d = it->second;
    return DataReply(d);
}

Response OtherLiving(BroadcastState& s, const Request& r) {
    auto it = s.relays.find(TextOf(EnvelopeData(r)["UserId"]));
    Json::Value d(Json::objectValue);
    d["Devices"] = Json::Value(Json::arrayValue);
    if (it == s.relays.end()) return DataReply(d);
    d = it->second;
    // Unlike Living, the stored ids are rewrapped as objects: 12 becomes {ID: 12}. This works on a
    // copy, so the stored relay keeps its plain list for the next call.
    Json::Value devices(Json::arrayValue);
    for (int id : IdsOf(it->second["Devices"])) {
        Json::Value e(Json::objectValue);
        e["ID"] = id;
        devices.append(e);
    }
    d["Devices"] = devices;
    return DataReply(d);
}

Response OtherLiveEnable(BroadcastState& s, const Request&) {
    Json::Value root(Json::objectValue);
    root["error"] = 0;
    Json::Value data(Json::objectValue);
    // Enabled unless the setting says otherwise. The isMember test is what makes an absent setting
    // true, as a null would read as false.
    data["Success"] =
        !s.settings.isMember("otherLiveEnable") || s.settings["otherLiveEnable"].asBool();
    root["data"] = data;
    return Response::Json(root);
}

}  // namespace

// AddStateRoute runs each handler with the state's mutex held, which is why none of them locks. A
// handler that locked it again would block itself, as std::mutex is not recursive.
void RegisterBroadcastTaskRoutes(Router& router) {
    AddStateRoute(router, "POST", "/api/broadcast/detail", Detail);
    AddStateRoute(router, "GET", "/editor/display_green.html", DisplayRich);
    AddStateRoute(router, "POST", "/api/broadcast/add", Add);
    AddStateRoute(router, "POST", "/api/broadcast/update", Update);
    AddStateRoute(router, "POST", "/api/broadcast/page", Page);
    AddStateRoute(router, "POST", "/api/broadcast/statechange", StateChange);
    AddStateRoute(router, "POST", "/api/broadcast/statechanges", StateChanges);
    AddStateRoute(router, "POST", "/api/broadcast/delete", Delete);
    AddStateRoute(router, "POST", "/api/manage/OnOffScreen", OnOffScreen);
    AddStateRoute(router, "GET", "/api/broadcast/alarm", Alarm);
    AddStateRoute(router, "GET", "/api/broadcast/alarmstop", AlarmStop);
    AddStateRoute(router, "GET", "/api/manage/IsDisplaySwitch", DisplaySwitch);
    AddStateRoute(router, "POST", "/api/broadcast/devicejob", DeviceJob);
    AddStateRoute(router, "POST", "/api/broadcast/extendjob", ExtendJob);
    AddStateRoute(router, "POST", "/api/broadcast/runing", Running);
    AddStateRoute(router, "POST", "/api/broadcast/StartLive", StartOwn);
    AddStateRoute(router, "POST", "/api/broadcast/EndLive", EndOwn);
    AddStateRoute(router, "POST", "/api/broadcast/startotherlive", StartRelay);
    AddStateRoute(router, "POST", "/api/broadcast/endotherlive", EndRelay);
    AddStateRoute(router, "POST", "/api/broadcast/live", Living);
    AddStateRoute(router, "POST", "/api/broadcast/otherlive", OtherLiving);
    AddStateRoute(router, "GET", "/api/broadcast/otherLiveEnable", OtherLiveEnable);
}

// Registers the state's seeding and the route families on one router, so a caller needs only this
// function to set up the broadcast server.
void RegisterBroadcastRoutes(Router& router) {
    RegisterBroadcastState(router);
    RegisterBroadcastTaskRoutes(router);
    RegisterBroadcastResourceRoutes(router);
    RegisterBroadcastAreaRoutes(router);
    RegisterBroadcastManageRoutes(router);
}

}  // namespace devserver
