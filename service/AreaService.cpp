/*
 * Turns area requests into JSON bodies, sends them to the broadcast server and reads the replies
 * into AreaInfo records. Each request function joins three steps: a Build function makes the body,
 * a shared helper posts it, and a Parse function or the helper judges the answer. Names and
 * addresses exist in two encodings: GBK texts pass through ConvertedText on the way out, while the
 * Utf8 variants send what they are given. Area ids arrive as text for update and delete and are
 * checked by ParseAreaId before a request is made.
 */
#include "service/AreaService.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "service/ReplyReader.h"
#include "service/ServiceEnvelope.h"

using namespace ReplyReader;

namespace {

// Name and address in UTF-8, as they go out.
Json::Value AreaData(const std::string& buildingName, const std::string& buildingAddr,
                     int floorNumber, const std::string& schoolId, const std::string& userId,
                     int flag) {
    Json::Value data(Json::objectValue);
    data["BuildingName"] = buildingName;
    data["BuildingAddr"] = buildingAddr;
    data["FloorNumber"] = floorNumber;
    data["Schoolid"] = schoolId;
    data["UserID"] = userId;
    data["Flag"] = flag;
    return data;
}

}  // namespace

// Leaves id untouched whenever it returns false. " +12" gives 12; "12a" stops strtol at the
// letter, short of the end of the text, and is refused.
bool ParseAreaId(const std::string& text, int& id) {
    const char* begin = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    const char* digits = begin + ((*begin == '+' || *begin == '-') ? 1 : 0);
    // Needed for empty or blank text: strtol would convert nothing, leave end at the end of the
    // text and give 0, which the later checks would accept as area 0.
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an ERANGE left by an earlier call
    // would refuse a good id.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // Where long is wider than int, 2147483648 does not raise ERANGE; the comparison with INT_MAX
    // stops it before the cast would change its value.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    if (end != text.c_str() + text.size()) return false;  // trailing letters or a NUL
    id = static_cast<int>(value);
    return true;
}

std::string BuildGetAreasBody() {
    Json::Value data(Json::objectValue);
    // Always empty: the server answers with the areas of the token's school.
    data["Schoolid"] = "";
    return TokenDataEnvelope(data);
}

// Takes GBK name and address and converts them here, unlike BuildUpdateAreaBodyUtf8, which expects
// its caller to have done so. Passing UTF-8 text to this one would convert it twice.
std::string BuildAddAreaBody(const std::string& buildingName, const std::string& buildingAddr,
                             int floorNumber, const std::string& schoolId,
                             const std::string& userId, int flag) {
    return TokenDataEnvelope(AreaData(ConvertedText(buildingName), ConvertedText(buildingAddr),
                                      floorNumber, schoolId, userId, flag));
}

std::string BuildUpdateAreaBodyUtf8(int buildingId, const std::string& buildingName,
                                    const std::string& buildingAddr, int floorNumber,
                                    const std::string& userId, const std::string& schoolId,
                                    int flag) {
    Json::Value data = AreaData(buildingName, buildingAddr, floorNumber, schoolId, userId, flag);
    // An update carries the same members as an add; the id is the one addition that tells the
    // server which area to change.
    data["BuildingID"] = buildingId;
    return TokenDataEnvelope(data);
}

std::string BuildDeleteAreaBody(int buildingId, const std::string& userId) {
    Json::Value data(Json::objectValue);
    data["BuildingID"] = buildingId;
    data["UserID"] = userId;
    return TokenDataEnvelope(data);
}

// Name and address are read twice from the same members: Text fills the fields used as GBK,
// ServerText the ones that keep the server's own bytes for UpdateAreaUtf8 to send back.
bool ParseArea(const std::string& reply, std::list<AreaInfo>& areas) {
    return ReadDataArray(reply, ServiceLogTag::ParseArea, areas,
                         [](const Json::Value& e, AreaInfo& a) {
                             a.BuildingID = Int(e, "BuildingID");
                             a.BuildingName = Text(e, "BuildingName");
                             a.BuildingAddr = Text(e, "BuildingAddr");
                             a.BuildingNameUtf8 = ServerText(e, "BuildingName");
                             a.BuildingAddrUtf8 = ServerText(e, "BuildingAddr");
                             a.Schoolid = Text(e, "Schoolid");
                             a.DeviceNum = Int(e, "DeviceNum");
                             a.FloorNumber = Int(e, "FloorNumber");
                         });
}

// Fills the same record as ParseArea from other member names: ID, Name and Address stand for
// BuildingID, BuildingName and BuildingAddr. Both log under the same tag, so a logged failure does
// not tell which list was being read.
bool ParseGetNotPartArea(const std::string& reply, std::list<AreaInfo>& areas) {
    return ReadDataArray(reply, ServiceLogTag::ParseArea, areas,
                         [](const Json::Value& e, AreaInfo& a) {
                             a.BuildingID = Int(e, "ID");
                             a.BuildingName = Text(e, "Name");
                             a.BuildingAddr = Text(e, "Address");
                             a.BuildingNameUtf8 = ServerText(e, "Name");
                             a.BuildingAddrUtf8 = ServerText(e, "Address");
                             a.Schoolid = Text(e, "Schoolid");
                             a.DeviceNum = Int(e, "Flag");
                             a.FloorNumber = Int(e, "FloorNumber");
                         });
}

int ParseData_Int(const std::string& reply) {
    return ReadDataInt(reply, ServiceLogTag::ParseData_Int, -1);
}

bool GetAreas(const std::string& base, std::list<AreaInfo>& areas) {
    // Cleared before the request, so after a failed one the caller holds an empty list and not the
    // rows of an earlier call.
    areas.clear();
    std::string reply;
    if (!HttpPostReply(ServerUrl(base, "api/broadcast/areas"), BuildGetAreasBody(), reply))
        return false;
    return ParseArea(reply, areas);
}

int AddArea(const std::string& base, const std::string& buildingName,
            const std::string& buildingAddr, int floorNumber, const std::string& schoolId,
            const std::string& userId, int flag) {
    std::string reply;
    // Neither failure value is an id, and -1 counts as true in a condition, so callers have to
    // compare the result with 0 and not just test it.
    if (!HttpPostReply(
            ServerUrl(base, "api/broadcast/addarea"),
            BuildAddAreaBody(buildingName, buildingAddr, floorNumber, schoolId, userId, flag),
            reply))
        return 0;
    return ParseData_Int(reply);
}

bool UpdateArea(const std::string& base, const std::string& buildingId,
                const std::string& buildingName, const std::string& buildingAddr, int floorNumber,
                const std::string& userId, const std::string& schoolId, int flag) {
    return UpdateAreaUtf8(base, buildingId, ConvertedText(buildingName),
                          ConvertedText(buildingAddr), floorNumber, userId, schoolId, flag);
}

bool UpdateAreaUtf8(const std::string& base, const std::string& buildingId,
                    const std::string& buildingName, const std::string& buildingAddr,
                    int floorNumber, const std::string& userId, const std::string& schoolId,
                    int flag) {
    int id = 0;
    // id is still 0 after a failed parse; going on would send an update for area 0.
    if (!ParseAreaId(buildingId, id)) return false;
    return PostAction(base, "api/broadcast/updatearea",
                      BuildUpdateAreaBodyUtf8(id, buildingName, buildingAddr, floorNumber, userId,
                                              schoolId, flag));
}

bool DeleteArea(const std::string& base, const std::string& buildingId, const std::string& userId) {
    int id = 0;
    // The same stop as in UpdateAreaUtf8: a delete must not go out with an id that was not read
    // from the text.
    if (!ParseAreaId(buildingId, id)) return false;
    return PostAction(base, "api/broadcast/deletearea", BuildDeleteAreaBody(id, userId));
}

bool GetNotPartArea(const std::string& base, std::list<AreaInfo>& areas) {
    std::string reply;
    if (!HttpGetReply(ServerUrl(base, "api/manage/notpartarea"), reply)) return false;
    return ParseGetNotPartArea(reply, areas);
}
