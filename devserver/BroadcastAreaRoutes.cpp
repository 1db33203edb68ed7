// Areas, terminals, device deployment and the live-device list.

#include "devserver/BroadcastRoutes.h"
#include "devserver/BroadcastState.h"

namespace devserver {

namespace {

// Walks the whole terminal map on each call, so no stored count has to follow every add, move or
// delete. IntOf makes a BuildingID kept as the text "5" match area 5 too; a missing one reads as
// 0.
int DeviceCount(const BroadcastState& s, int area) {
    int n = 0;
    for (const auto& [id, t] : s.terminals) n += IntOf(t["BuildingID"]) == area ? 1 : 0;
    return n;
}

// What the terminal is broadcasting: the first broadcasting task that names it.
std::string PlayingName(const BroadcastState& s, int terminal) {
    // The map is ordered by task id, so when tasks 12 and 40 both broadcast to a terminal, the
    // name of task 12 is returned.
    for (const auto& [id, task] : s.tasks) {
        if (IntOf(task["State"]) != 3) continue;
        for (int d : IdsOf(task["Devices"]))
            if (d == terminal) return TextOf(task["Name"]);
    }
    // Also the answer for an idle terminal: Search then sends an empty Name, not null.
    return "";
}

Response Areas(BroadcastState& s, const Request&) {
    Json::Value out(Json::arrayValue);
    for (const auto& [id, a] : s.areas) {
        Json::Value row(Json::objectValue);
        for (const char* key :
             {"BuildingID", "BuildingName", "BuildingAddr", "Schoolid", "FloorNumber"})
            row[key] = a[key];
        // Worked out per request from the terminals; the area record itself holds no such key.
        row["DeviceNum"] = DeviceCount(s, id);
        out.append(row);
    }
    return DataReply(out);
}

// Shared by AddArea and UpdateArea. All five fields are overwritten, so one that is left out of an
// update turns into "" or 0 and does not keep its old value. Other keys of the record, such as
// BuildingID and the imgUrl that LiveDevices reads, are not touched.
void SetArea(Json::Value& a, const Json::Value& data) {
    a["BuildingName"] = TextOf(data["BuildingName"]);
    a["BuildingAddr"] = TextOf(data["BuildingAddr"]);
    a["FloorNumber"] = IntOf(data["FloorNumber"]);
    a["Schoolid"] = TextOf(data["Schoolid"]);
    a["Flag"] = IntOf(data["Flag"]);
}

Response AddArea(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    // Refused before an id is drawn. The reply is the new id, so 0 stands for failure.
    if (TextOf(data["BuildingName"]).empty()) return DataReply(0);
    // The counter is shared with terminals, folders and files, so a new area never gets a number
    // that one of those drew since the last seeding.
    const int id = s.nextId++;
    Json::Value a(Json::objectValue);
    a["BuildingID"] = id;
    SetArea(a, data);
    s.areas[id] = a;
    return DataReply(id);
}

Response UpdateArea(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    auto it = s.areas.find(IntOf(data["BuildingID"]));
    // Both checks come before SetArea, so a refused update leaves the record as it was.
    if (it == s.areas.end() || TextOf(data["BuildingName"]).empty()) return SuccessReply(false);
    SetArea(it->second, data);
    return SuccessReply(true);
}

Response DeleteArea(BroadcastState& s, const Request& r) {
    const int id = IntOf(EnvelopeData(r)["BuildingID"]);
    // An unknown id stops here, before the loop below can touch a terminal.
    if (!s.areas.erase(id)) return SuccessReply(false);
    // Its terminals stay, without an area.
    for (auto& [tid, t] : s.terminals)
        if (IntOf(t["BuildingID"]) == id) t["BuildingID"] = 0;
    return SuccessReply(true);
}

// Lists every area, as Areas does, but under the keys ID, Name and Address and without a device
// count. Flag passes through IntOf, so an area that has none answers 0; the other fields go out as
// stored.
Response NotPartArea(BroadcastState& s, const Request&) {
    Json::Value out(Json::arrayValue);
    for (const auto& [id, a] : s.areas) {
        Json::Value row(Json::objectValue);
        row["ID"] = id;
        row["Name"] = a["BuildingName"];
        row["Address"] = a["BuildingAddr"];
        row["Schoolid"] = a["Schoolid"];
        row["Flag"] = IntOf(a["Flag"]);
        row["FloorNumber"] = a["FloorNumber"];
        out.append(row);
    }
    return DataReply(out);
}

// A case-sensitive substring test over three fields, one hit being enough: "hall" finds "Main
// hall" but not "Hall 2". An empty search lets every terminal through.
bool Matches(const Json::Value& t, const std::string& search) {
    if (search.empty()) return true;
    for (const char* key : {"DeviceName", "Position", "IP"})
        if (TextOf(t[key]).find(search) != std::string::npos) return true;
    return false;
}

Response Search(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    // A missing BuildingID becomes -1, and both -1 and 0 switch the area filter off below.
    // Terminals without an area therefore cannot be asked for alone here; AreaDevices with 0 does
    // that.
    const int area = data.isMember("BuildingID") ? IntOf(data["BuildingID"]) : -1;
    const std::string search = TextOf(data["Search"]);
    Json::Value out(Json::arrayValue);
    for (const auto& [id, t] : s.terminals) {
        const int building = IntOf(t["BuildingID"]);
        if ((area != -1 && area != 0 && building != area) || !Matches(t, search)) continue;
        Json::Value row(Json::objectValue);
        for (const char* key : {"ID", "State", "DeviceName", "IP", "Position", "BuildingID",
                                "DeviceType", "SystemType", "FloorNumber", "IpType", "Extend"})
            row[key] = t[key];
        auto a = s.areas.find(building);
        // A terminal whose area is 0 or no longer exists stays in the result, with empty texts for
        // the area.
        row["BuildingName"] = a == s.areas.end() ? "" : a->second["BuildingName"];
        row["BuildingAddr"] = a == s.areas.end() ? "" : a->second["BuildingAddr"];
        row["Name"] = PlayingName(s, id);
        // This is the terminal's own Type, while AreaDevices fills the same key from DeviceType.
        row["Type"] = IntOf(t["Type"]);
        out.append(row);
    }
    return DataReply(out);
}

Response AreaDevices(BroadcastState& s, const Request& r) {
    // A missing BuildingID reads as 0 and lists the terminals that have no area, such as those
    // DeleteArea left behind.
    const int area = IntOf(EnvelopeData(r)["BuildingID"]);
    Json::Value out(Json::arrayValue);
    for (const auto& [id, t] : s.terminals) {
        if (IntOf(t["BuildingID"]) != area) continue;
        Json::Value row(Json::objectValue);
        for (const char* key : {"ID", "DeviceName", "IP", "Position", "FloorNumber", "SystemType",
                                "Volume", "IpType", "Extend"})
            row[key] = t[key];
        row["Type"] = t["DeviceType"];
        out.append(row);
    }
    return DataReply(out);
}

// Writes four fields at once, so a caller has to send them all: a missing Position is stored as ""
// and a missing Type or Extend as 0. The request's Type lands in DeviceType, and a value of 0
// there takes the terminal out of LiveDevices.
Response EditDevice(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    auto it = s.terminals.find(IntOf(data["ID"]));
    if (it == s.terminals.end() || TextOf(data["DeviceName"]).empty()) return SuccessReply(false);
    it->second["DeviceName"] = TextOf(data["DeviceName"]);
    it->second["Position"] = TextOf(data["Position"]);
    it->second["DeviceType"] = IntOf(data["Type"]);
    it->second["Extend"] = IntOf(data["Extend"]);
    return SuccessReply(true);
}

Response DeleteDevice(BroadcastState& s, const Request& r) {
    return SuccessReply(s.terminals.erase(IntOf(EnvelopeData(r)["ID"])) == 1);
}

// ---- Deployment ---------------------------------------------------------------------------

Response Verify(BroadcastState& s, const Request&) {
    // Without a "deploy" setting the answer is 1; a stored value, 0 included, is passed on as a
    // number.
    return DataReply(s.settings.isMember("deploy") ? IntOf(s.settings["deploy"]) : 1);
}

// Sends the records whole, deployed or not; an ID of 0 marks one that is not deployed. With no
// records the reply is still an array.
Response GetAll(BroadcastState& s, const Request&) {
    Json::Value out(Json::arrayValue);
    for (const Json::Value& d : s.deploy) out.append(d);
    return DataReply(out);
}

Response AddDeploy(BroadcastState& s, const Request& r) {
    // The deployment requests carry their fields at the top level of the body, not under "data" as
    // the area requests do.
    const Json::Value body = BodyJson(r);
    const std::string uid = TextOf(body["Uid"]);
    const int area = IntOf(body["BuildingId"]);
    // Devices may share a Uid: the undeployed one of that Uid with the same address first.
    Json::Value* target = nullptr;
    // Example: two free records share a Uid, with addresses A and B. A request for B first keeps A
    // as the fallback, then replaces it with B and stops. A request for a third address ends the
    // loop with A. Records that already have an ID are passed over.
    for (Json::Value& d : s.deploy) {
        if (TextOf(d["Uid"]) != uid || IntOf(d["ID"]) != 0) continue;
        if (!target) target = &d;
        if (TextOf(d["Ip"]) == TextOf(body["Ip"])) {
            target = &d;
            break;
        }
    }
    if (target) {
        Json::Value& d = *target;
        // Checked before the id is drawn and before any write, so an unknown area changes nothing.
        if (!s.areas.count(area)) return DataReply(0);
        // A deployed device becomes a terminal of the area.
        const int id = s.nextId++;
        Json::Value t(Json::objectValue);
        t["ID"] = id;
        t["DeviceName"] = TextOf(body["Name"]);
        t["IP"] = TextOf(body["Ip"]);
        t["Mac"] = "";
        t["Position"] = TextOf(body["Position"]);
        t["BuildingID"] = area;
        t["FloorNumber"] = IntOf(body["FloorNumber"]);
        t["DeviceType"] = 2;
        t["State"] = 1;
        t["SystemType"] = 0;
        t["Volume"] = 50;
        t["IpType"] = 0;
        t["Extend"] = 0;
        t["Type"] = 0;
        s.terminals[id] = t;
        // This ID ties the record to its terminal and marks it as deployed: the search above skips
        // it until DeleteDeploy sets it back to 0.
        d["ID"] = id;
        d["Name"] = t["DeviceName"];
        d["Ip"] = t["IP"];
        d["Positon"] = t["Position"];
        d["BuildingId"] = area;
        d["FloorNumber"] = t["FloorNumber"];
        d["State"] = 1;
        return DataReply(1);
    }
    return DataReply(0);
}

// Ids are the terminal ids that AddDeploy wrote into the records. Each match loses its terminal
// and becomes free for another AddDeploy, keeping its name, address and area.
Response DeleteDeploy(BroadcastState& s, const Request& r) {
    const std::vector<int> ids = IdsOf(BodyJson(r)["Ids"]);
    int removed = 0;
    // Zero is excluded because every free record carries it and IntOf yields it for unreadable
    // entries. [0, 1005] thus frees just the record of terminal 1005, and a repeated 1005 finds
    // nothing the second time.
    for (int id : ids)
        for (Json::Value& d : s.deploy)
            if (IntOf(d["ID"]) == id && id != 0) {
                s.terminals.erase(id);
                d["ID"] = 0;
                d["State"] = 0;
                ++removed;
            }
    // One freed record is enough for 1, even when other ids matched nothing.
    return DataReply(removed > 0 ? 1 : 0);
}

Response LiveDevices(BroadcastState& s, const Request&) {
    Json::Value out(Json::arrayValue);
    for (const auto& [id, a] : s.areas) {
        Json::Value b(Json::objectValue);
        b["buildingId"] = id;
        b["buildingName"] = a["BuildingName"];
        b["imgUrl"] = a.isMember("imgUrl") ? a["imgUrl"] : Json::Value("");
        // Sent as text, so a missing Flag goes out as "0".
        b["buildingType"] = std::to_string(IntOf(a["Flag"]));
        Json::Value infos(Json::arrayValue);
        for (const auto& [tid, t] : s.terminals) {
            // Only terminals that show video can take a live broadcast.
            if (IntOf(t["BuildingID"]) != id || IntOf(t["DeviceType"]) == 0) continue;
            Json::Value i(Json::objectValue);
            i["Id"] = tid;
            i["Name"] = t["DeviceName"];
            i["State"] = t["State"];
            i["Position"] = t["Position"];
            i["Type"] = t["DeviceType"];
            i["FloorNumber"] = t["FloorNumber"];
            i["Volume"] = t["Volume"];
            infos.append(i);
        }
        // An area without a suitable terminal is still listed, but its infos is null and not an
        // empty array.
        b["infos"] = infos.empty() ? Json::Value() : infos;
        out.append(b);
    }
    return DataReply(out);
}

}  // namespace

// Each handler is wrapped by AddStateRoute, which holds the state's mutex around the call. The
// handlers above rely on that and must not lock it themselves.
void RegisterBroadcastAreaRoutes(Router& router) {
    AddStateRoute(router, "POST", "/api/broadcast/areas", Areas);
    AddStateRoute(router, "POST", "/api/broadcast/addarea", AddArea);
    AddStateRoute(router, "POST", "/api/broadcast/updatearea", UpdateArea);
    AddStateRoute(router, "POST", "/api/broadcast/deletearea", DeleteArea);
    AddStateRoute(router, "GET", "/api/manage/notpartarea", NotPartArea);
    AddStateRoute(router, "POST", "/api/broadcast/search", Search);
    AddStateRoute(router, "POST", "/api/broadcast/areadevices", AreaDevices);
    AddStateRoute(router, "POST", "/api/broadcast/editdevice", EditDevice);
    AddStateRoute(router, "POST", "/api/broadcast/deletedevice", DeleteDevice);
    AddStateRoute(router, "GET", "/api/deploy/verify", Verify);
    AddStateRoute(router, "GET", "/api/deploy/getall", GetAll);
    AddStateRoute(router, "POST", "/api/deploy/add", AddDeploy);
    AddStateRoute(router, "POST", "/api/deploy/delete", DeleteDeploy);
    AddStateRoute(router, "GET", "/api/device/v2/liveDevice", LiveDevices);
}

}  // namespace devserver
