// Management settings and the administrators' device rights.

#include "devserver/BroadcastRoutes.h"
#include "devserver/BroadcastState.h"
#include "devserver/PlatformRoutes.h"

namespace devserver {

namespace {

// Seed has already run this text through the router's Expand, so it is answered as stored.
Response SmsAddr(BroadcastState& s, const Request&) { return DataReply(s.settings["smsaddr"]); }
Response ServerTime(BroadcastState&, const Request&) { return DataReply(NowText()); }
Response Weather(BroadcastState& s, const Request&) { return DataReply(s.settings["weather"]); }

// Addr is read from the top level of the body. An empty or missing one is refused, so the previous
// address stays.
Response UpdateWeather(BroadcastState& s, const Request& r) {
    const std::string addr = TextOf(BodyJson(r)["Addr"]);
    if (addr.empty()) return SuccessReply(false);
    s.settings["weather"] = addr;
    return SuccessReply(true);
}

Response FullScreen(BroadcastState& s, const Request&) {
    return DataReply(IntOf(s.settings["fullScreen"]));
}

// The new value travels in the parameter ID, which is no record id here. HasParam tells a missing
// ID from "0"; a text that is no number is stored as 0.
Response UpdateFullScreen(BroadcastState& s, const Request& r) {
    if (!r.HasParam("ID") || r.Param("UserID").empty()) return SuccessReply(false);
    s.settings["fullScreen"] = std::atoi(r.Param("ID").c_str());
    return SuccessReply(true);
}

Response OnScreen(BroadcastState& s, const Request&) {
    // A copy: the defaults filled in below go into the reply and are not saved.
    Json::Value on = s.settings["onScreen"];
    if (!on.isObject()) {
        on = Json::Value(Json::objectValue);
        on["Config"] = 0;
        on["Start"] = "";
        on["End"] = "";
    }
    return DataReply(on);
}

Response UpdateOnScreen(BroadcastState& s, const Request& r) {
    if (!r.HasParam("Config") || r.Param("UserID").empty()) return SuccessReply(false);
    Json::Value on(Json::objectValue);
    on["Config"] = std::atoi(r.Param("Config").c_str());
    on["Start"] = r.Param("Start");
    on["End"] = r.Param("End");
    // Replaces the whole object, so nothing of the previous Start and End survives an update that
    // sends just Config.
    s.settings["onScreen"] = on;
    return SuccessReply(true);
}

Response Users(BroadcastState& s, const Request&) {
    Json::Value out(Json::arrayValue);
    for (const auto& [id, u] : s.admins) {
        Json::Value row(Json::objectValue);
        row["UserId"] = id;
        row["UserName"] = u["UserName"];
        row["UserType"] = IntOf(u["UserType"]);
        // Stored are bare ids; the names are looked up per request. A terminal deleted since then
        // still appears, with an empty name.
        row["Devices"] = DeviceRefs(s, u["Devices"]);
        row["Extends"] = DeviceRefs(s, u["Extends"]);
        out.append(row);
    }
    return DataReply(out);
}

Response UserAuth(BroadcastState& s, const Request& r) {
    Json::Value out(Json::arrayValue);
    auto it = s.admins.find(TextOf(EnvelopeData(r)["UserId"]));
    // An unknown user gets an empty list, not an error.
    if (it == s.admins.end()) return DataReply(out);
    // Both kinds of right go into one flat list, told apart by Extend: Devices [3] and Extends [8]
    // give 3 with Extend 0, then 8 with Extend 1. An id in both lists appears twice.
    auto add = [&](const Json::Value& ids, int extend) {
        for (const Json::Value& ref : DeviceRefs(s, ids)) {
            Json::Value d = ref;
            d["Extend"] = extend;
            out.append(d);
        }
    };
    add(it->second["Devices"], 0);
    add(it->second["Extends"], 1);
    return DataReply(out);
}

// Serves both adding and updating. An update for an unknown user creates the record; adding is
// refused only when the user already has Devices, so a record with an empty list can still be
// filled.
Response SaveAuth(BroadcastState& s, const Request& r, bool adding) {
    const Json::Value data = EnvelopeData(r);
    const std::string user = TextOf(data["UserId"]);
    auto it = s.admins.find(user);
    if (user.empty() || (adding && it != s.admins.end() && !IdsOf(it->second["Devices"]).empty()))
        return SuccessReply(false);
    // Creates the record when there is none, which is why the checks above use find and come
    // first.
    Json::Value& u = s.admins[user];
    u["UserId"] = user;
    // A new administrator carries the platform's name and type, as the server looks them up.
    PlatformUser known;
    const bool listed = FindPlatformUser(user, known);
    // Filled in only when missing, so later saves keep the name and type. A user "u7" whom the
    // platform does not list is named "u7" with type 0.
    if (!u.isMember("UserName")) u["UserName"] = listed ? known.userName : user;
    if (!u.isMember("UserType")) u["UserType"] = listed ? known.userType : 0;
    // Anything but an array clears the list, so a request that leaves out Devices or Extends takes
    // those rights away.
    u["Devices"] = data["Devices"].isArray() ? data["Devices"] : Json::Value(Json::arrayValue);
    u["Extends"] = data["Extends"].isArray() ? data["Extends"] : Json::Value(Json::arrayValue);
    return SuccessReply(true);
}

Response AddAuth(BroadcastState& s, const Request& r) { return SaveAuth(s, r, true); }
Response UpdateAuth(BroadcastState& s, const Request& r) { return SaveAuth(s, r, false); }

Response DeleteAuth(BroadcastState& s, const Request& r) {
    // Without rights the user is no broadcast administrator: he leaves the list.
    return SuccessReply(s.admins.erase(TextOf(EnvelopeData(r)["UserId"])) == 1);
}

}  // namespace

void RegisterBroadcastManageRoutes(Router& router) {
    AddStateRoute(router, "GET", "/api/manage/smsaddr", SmsAddr);
    AddStateRoute(router, "GET", "/api/manage/getservertime", ServerTime);
    AddStateRoute(router, "GET", "/api/manage/GetWeatherAddr", Weather);
    AddStateRoute(router, "POST", "/api/manage/UpdateWeatherAddr", UpdateWeather);
    AddStateRoute(router, "GET", "/api/manage/GetFullScreen", FullScreen);
    // This and UpdateOnScreen change settings by GET, so their handlers read request parameters,
    // where the POST routes that take input read a JSON body.
    AddStateRoute(router, "GET", "/api/manage/UpdateFullScreen", UpdateFullScreen);
    AddStateRoute(router, "GET", "/api/manage/GetOnScreen", OnScreen);
    AddStateRoute(router, "GET", "/api/manage/UpdateOnScreen", UpdateOnScreen);
    AddStateRoute(router, "POST", "/api/manage/users2", Users);
    AddStateRoute(router, "POST", "/api/manage/userauth2", UserAuth);
    AddStateRoute(router, "POST", "/api/manage/addauth", AddAuth);
    AddStateRoute(router, "POST", "/api/manage/updateauth", UpdateAuth);
    AddStateRoute(router, "POST", "/api/manage/deleteauth", DeleteAuth);
}

}  // namespace devserver
