/*
 * Asks the user platform about sub-system addresses, tokens, the logo, identities, class hours and
 * users, and turns its XML or JSON replies into records and codes. The request functions build a
 * URL and hand the reply to a parser, which works on the text alone; negative codes mean failure.
 * The login globals (token, user id, school id, platform address) must be set before the calls
 * that use them. Class hours need two requests, the first finding the server for the second, and
 * end up in g_listScheduleHours. User lists are also matched with the thread's last UTF-8 reply,
 * so they should be parsed before another request is sent.
 */
#include "service/PlatformService.h"

#include <cstring>
#include <tinyxml2.h>

#include "CommonTools/CodePage.h"
#include "CommonTools/HttpHelper.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/UrlText.h"
#include "CommonTools/log_helper.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/PlatformAddress.h"
#include "service/ReplyReader.h"
#include "service/RequestOutcome.h"
#include "service/ServerAddress.h"
#include "service/ServiceEnvelope.h"
#include "service/ServiceJson.h"
#include "service/UrlEncode.h"

using ServiceJson::IsMissing;
using namespace ReplyReader;

namespace {

// The program's own system code on the platform, and that of the platform's base services.
const char kOwnSystemCode[] = "K47";
const char kBaseSystemCode[] = "K01";
const char kNotFoundPage[] = "404\xB4\xED\xCE\xF3";  // "404错误" in GBK

// The platform's XML replies, read up to the first NUL like every reply.
bool LoadXml(const std::string& reply, tinyxml2::XMLDocument& doc) {
    if (reply.c_str()[0] == '\0') return false;
    return doc.Parse(reply.c_str()) == tinyxml2::XML_SUCCESS;
}

// A list reply is the web service's array element; an error page (HTML or some other XML
// document, often with status 500) is no list, not an empty one.
bool HasRoot(const tinyxml2::XMLDocument& doc, const char* name) {
    // A document without any element has no root, hence the null test. The name must match
    // exactly, letter case included.
    const tinyxml2::XMLElement* root = doc.RootElement();
    return root && std::strcmp(root->Name(), name) == 0;
}

// A missing child, an empty one and one that does not begin with text all read as "", so callers
// cannot tell them apart. `parent` must not be null.
std::string ChildText(const tinyxml2::XMLElement* parent, const char* name) {
    const tinyxml2::XMLElement* child = parent->FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    return text ? text : "";
}

// Only the platform's not-found page means "no identity service": a JSON reply that merely
// carries those words (a name, a message) is read as JSON.
bool IsNotFoundPage(const std::string& reply) {
    return !ServiceJson::IsJsonDocument(reply) && std::strstr(reply.c_str(), kNotFoundPage);
}

std::wstring Wide(const std::string& gbk) {
    return CommonTools::GbkToWide(gbk, CommonTools::BadChar::Skip);
}

// The reply as the platform sent it (UTF-8), when `reply` is this thread's last one in GBK:
// names GBK cannot hold are read from there.
bool LoadSentXml(const std::string& reply, tinyxml2::XMLDocument& doc) {
    // The last reply may belong to another request, so it is converted to GBK the same way and
    // compared whole. On any difference the caller goes on with the GBK text alone.
    const std::string& sent = CommonTools::HttpHelper::LastReplyUtf8();
    if (sent.empty() || CommonTools::Utf8ToGbk(sent, CommonTools::BadChar::Skip) != reply)
        return false;
    return LoadXml(sent, doc);
}

// A child's text whole: from `own`, the platform's copy of `parent`, when that reads as the
// same text in GBK; else the GBK text.
std::wstring ServerWide(const tinyxml2::XMLElement* parent, const tinyxml2::XMLElement* own,
                        const char* name) {
    const std::string text = ChildText(parent, name);
    if (own) {
        // Checked field by field, so a wrongly paired element cannot lend its text. If the
        // platform's name has a character GBK lacks, the GBK text is short of it, but the
        // converted copy is short of it too; the two agree and the full name is returned.
        const std::string sent = ChildText(own, name);
        if (CommonTools::Utf8ToGbk(sent, CommonTools::BadChar::Skip) == text)
            return platform::Utf8ToWide(sent);
    }
    return Wide(text);
}

// The platform's JSON parsers log nothing: a reader error or a member of the wrong type is -1.
template <typename Body>
int PlatformParse(const std::string& reply, Body body) {
    // An exception thrown inside `body`, such as asBool on a text, also ends as -1. Codes returned
    // by `body` pass through unchanged, which is how the parsers add their own -2.
    Json::Value root;
    if (!Read(reply, root, nullptr)) return -1;
    return Guarded(nullptr, -1, [&] { return body(root); });
}

// A bare host and port is asked over http; an origin led by its scheme goes as it stands.
std::string SubSystemOrigin(const std::string& host) {
    if (host.compare(0, 7, "http://") == 0 || host.compare(0, 8, "https://") == 0) return host;
    return "http://" + host;
}

}  // namespace

// ---- Sub-system server information ---------------------------------------------------------

bool ParseGetSubSystemServerInfo(const std::string& reply, std::string& item3, std::string& item4) {
    try {
        tinyxml2::XMLDocument doc;
        if (!LoadXml(reply, doc)) return false;
        const tinyxml2::XMLElement* root = doc.RootElement();
        // A root without child elements is false here although it may be a proper empty array;
        // ReadSubSystemServerInfo looks at the reply again to tell.
        if (!root || !root->FirstChildElement()) return false;
        std::string third, fourth;
        int index = 0;
        // Counts from 0, so only the third and fourth elements are used: "a", "b", "c", "d" gives
        // item3 "c" and item4 "d". With just two elements both come out empty and the result is
        // still true.
        for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e && index <= 3;
             e = e->NextSiblingElement(), ++index) {
            if (index != 2 && index != 3) continue;
            const tinyxml2::XMLNode* first = e->FirstChild();
            // An empty element has no child node and leaves its text empty.
            if (first && first->ToText() && first->Value())
                (index == 2 ? third : fourth) = first->Value();
        }
        // Handed over only after the whole walk, so a false result leaves the caller's texts
        // untouched.
        item3 = third;
        item4 = fourth;
        return true;
    } catch (...) {
        return false;
    }
}

// Three outcomes: Read with both texts set, Empty when the service answered with an empty array,
// Failed for no reply or an unusable one. The last two leave item3 and item4 as they were.
SubSystemAnswer ReadSubSystemServerInfo(std::string& item3, std::string& item4,
                                        const std::string& code, const std::string& host) {
    const std::string url = SubSystemOrigin(host) + "/Base/WS/Service_Basic.asmx" +
                            "/WS_G_GetSubSystemServerInfo" + "?sysID=" + UrlEncodeValue(code) +
                            "&subjectID=";
    std::string reply;
    if (!HttpGetReply(url, reply)) return SubSystemAnswer::Failed;
    std::string third, fourth;
    if (!ParseGetSubSystemServerInfo(reply, third, fourth)) {
        // The web service's array with nothing in it: an answer, not a broken one.
        tinyxml2::XMLDocument doc;
        return LoadXml(reply, doc) && HasRoot(doc, "ArrayOfString") &&
                       !doc.RootElement()->FirstChildElement()
                   ? SubSystemAnswer::Empty
                   : SubSystemAnswer::Failed;
    }
    item3 = third;
    item4 = fourth;
    return SubSystemAnswer::Read;
}

// Folds Empty and Failed into false, for callers that only need to know whether the texts were
// set.
bool GetSubSystemServerInfo(std::string& item3, std::string& item4, const std::string& code,
                            const std::string& host) {
    return ReadSubSystemServerInfo(item3, item4, code, host) == SubSystemAnswer::Read;
}

std::string GetSubSystemAddress(const std::string& host) {
    std::string item3, item4;
    // The result can be ignored: on failure item4 is still empty, and the next line then returns
    // an empty text whichever way its test goes.
    GetSubSystemServerInfo(item3, item4, kOwnSystemCode, host);
    return IsWellFormedBaseAddress(item4) ? item4 : std::string();
}

// ---- Token check ---------------------------------------------------------------------------

int ParseCheckUserToken(const std::string& reply, bool& valid) {
    // `valid` is written only on the way to 0. A missing member or an error other than "0" gives
    // -2, and a reply that cannot be read gives -1.
    return PlatformParse(reply, [&](const Json::Value& root) {
        const Json::Value& error = Get(root, "error");
        if (IsMissing(error)) return -2;
        // Compared as text, so the platform may send the code as "0" or as the number 0.
        if (error.asString() != "0") return -2;
        const Json::Value& data = Get(root, "data");
        if (IsMissing(data)) return -2;
        const Json::Value& result = Get(data, "result");
        if (IsMissing(result)) return -2;
        valid = result.asBool();
        return 0;
    });
}

// 1 means the platform accepts the token, 0 that it refuses it, -1 that there was no usable
// answer. Callers should not treat -1 as a refusal.
int CheckUserToken(const std::string& token) {
    const std::string url = PlatformUrl("/UserMgr/Login/Api/Login.ashx") +
                            "?token=" + UrlEncodeValue(token) + "&method=TokenCheck" +
                            "&params=" + kOwnSystemCode;
    std::string reply;
    if (!HttpGetReply(url, reply)) return -1;
    bool valid = false;
    if (ParseCheckUserToken(reply, valid) < 0) return -1;
    return valid ? 1 : 0;
}

// ---- School logo ---------------------------------------------------------------------------

std::string ProductAccessToken() {
    return CommonTools::WideToGbk(CommonTools::ReadBasicSetting(L"ProductAccessToken"),
                                  CommonTools::BadChar::Skip);
}

int ParseGetSchoolLogoUrl(const std::string& reply, std::string& rootUrl) {
    return PlatformParse(reply, [&](const Json::Value& root) {
        const Json::Value& data = Get(root, "Data");
        if (IsMissing(data)) return -2;
        const Json::Value& url = Get(data, "ResHttpRootUrl");
        // A missing address is no error: the result is 0 and rootUrl stays as it was, so
        // GetSchoolLogoUrl must also test it for being empty.
        if (IsMissing(url)) return 0;
        rootUrl = url.asString();
        return 0;
    });
}

// Returns the address of the picture without fetching it. Without a ProductAccessToken no request
// is sent and the reason is logged; the other failures give an empty text silently.
std::string GetSchoolLogoUrl() {
    const std::string token = ProductAccessToken();
    if (token.empty()) {
        CommonTools::log_helper::instance()->write(
            CommonTools::LOG_ERROR,
            CommonTools::Utf8ToGbk(
                u8"学校标志未获取：BasicSet.ini [Setting] ProductAccessToken 未设置"));
        return {};
    }
    const std::string url =
        PlatformUrl("/BaseApi/Global/GetBaseProductsInfo?appid=K01&access_token=") +
        UrlEncodeValue(token);
    std::string reply, rootUrl;
    if (!HttpGetReply(url, reply) || ParseGetSchoolLogoUrl(reply, rootUrl) < 0 || rootUrl.empty())
        return {};
    return CommonTools::JoinUrl(rootUrl, "Base/Product/SchoolLogo.png");
}

// ---- Identities ----------------------------------------------------------------------------

int ParseGetIdentityTypes(const std::string& reply, IdentityInfoList& list) {
    // Cleared before anything can fail, so the list holds entries only when the result is 0. A
    // result of 1 says that the platform has no identity service, which is not a failure.
    list.clear();
    if (IsNotFoundPage(reply)) return 1;
    return PlatformParse(reply, [&](const Json::Value& root) {
        if (UInt(root, "StatusCode") != 200) return -1;
        // Collected aside: an exception at a later element drops the earlier ones too, instead of
        // leaving a partial list.
        IdentityInfoList read;
        for (const Json::Value& e : Array(root, "Data")) {
            IdentityInfo info;
            info.IconUrl = Text(e, "IconUrl");
            info.IdentityCode = Text(e, "IdentityCode");
            info.IdentityName = Text(e, "IdentityName");
            info.IsPreset = Bool(e, "IsPreset");
            read.push_back(info);
        }
        list.swap(read);
        return 0;
    });
}

int GetIdentityTypes(IdentityInfoList& list) {
    const std::string url = PlatformUrl("/UserMgr/PowerMgr/GetIdentityTypeByUserID") +
                            "?UserID=" + UrlEncodeValue(g_strRMLoginClusterUserID);
    std::string reply;
    int status = 0;
    // Takes replies with an error status too, because the not-found page has to reach the parser
    // to become 1. A request accepting only good statuses would turn that case into -1.
    if (!HttpGetAnyStatus(url, reply, status, XTokenHeader(XTokenContent::Form))) return -1;
    // The not-found page comes with its error status; any other error reply is no list.
    if (IsErrorStatus(status) && !IsNotFoundPage(reply)) return -1;
    return ParseGetIdentityTypes(reply, list);
}

std::string BuildValidateIdentityBody(const std::string& identityCode,
                                      const std::string& moduleId) {
    Json::Value body(Json::objectValue);
    body["IdentityCode"] = identityCode;
    body["ModuleID"] = moduleId;
    body["UserID"] = g_strRMLoginClusterUserID;
    return StyledFlatBody(body);
}

int ParseValidateIdentity(const std::string& reply, bool& valid) {
    // Set first, so every failure path leaves the answer at "no".
    valid = false;
    return PlatformParse(reply, [&](const Json::Value& root) {
        StatusCodeReply status;
        if (!ReadStatusCodeReply(root, status) || status.StatusCode != 200) return -1;
        // A successful status without Data is an answer, and it counts as not valid.
        if (IsMissing(status.Data)) return 0;
        valid = status.Data.asBool();
        return 0;
    });
}

bool ValidateIdentity(const std::string& identityCode, const std::string& moduleId) {
    const std::string url = PlatformUrl("/UserMgr/PowerMgr/ValidateIdentity");
    std::string reply;
    if (!HttpPostReply(url, BuildValidateIdentityBody(identityCode, moduleId), reply,
                       XTokenHeader(XTokenContent::Json)))
        return false;
    bool valid = false;
    // The code is not needed: `valid` becomes true only when the platform said so, and a failed
    // parse reads as a refusal.
    ParseValidateIdentity(reply, valid);
    return valid;
}

// ---- Class hours ---------------------------------------------------------------------------

int ParseGetScheduleHours(const std::string& reply, ScheduleHourInfoList& list) {
    try {
        tinyxml2::XMLDocument doc;
        // Another root gives -2, whereas the right root with no entries gives 0 and adds nothing.
        if (!LoadXml(reply, doc) || !HasRoot(doc, "ArrayOfScheduleHoursInfo")) return -2;
        for (const tinyxml2::XMLElement* e =
                 doc.RootElement()->FirstChildElement("ScheduleHoursInfo");
             e; e = e->NextSiblingElement("ScheduleHoursInfo")) {
            ScheduleHourInfo hour;
            hour.ClassHourID = ServiceJson::DecimalToInt(ChildText(e, "ClassHourID"));
            hour.ClassHourName = ChildText(e, "ClassHourName");
            hour.StartTime = ChildText(e, "StartTime");
            hour.EndTime = ChildText(e, "EndTime");
            // Appends to the caller's list, and rows read before an exception stay in it;
            // GetScheduleHours therefore passes a fresh list.
            list.push_back(hour);
        }
        return 0;
    } catch (...) {
        return -2;
    }
}

int GetScheduleHours() {
    // Emptied before the requests, so after a failure no hours of an earlier call remain. The
    // result is 0 when read, -1 without a usable server address or reply, and -2 for a reply that
    // is no timetable.
    g_listScheduleHours.clear();
    // The platform's scheme stays: an https platform is asked over TLS.
    std::string item3, item4;
    // PlatformOrigin drops the closing "/", since the query path appended to it begins with one.
    GetSubSystemServerInfo(item3, item4, kBaseSystemCode, PlatformOrigin(g_strBasicAddr));
    // The path below is joined directly to item4, so the address has to bring its own closing "/".
    if (!IsWellFormedBaseAddress(item4)) return -1;
    const std::string url = item4 + "WebService/Mgr_Classroom_PC.asmx" +
                            "/WS_VKSP_GetScheduleHours" + "?token=" + UrlEncodeValue(g_strToken) +
                            "&schoolId=" + UrlEncodeValue(g_strSchoolID);
    std::string reply;
    if (!HttpGetReply(url, reply)) return -1;
    ScheduleHourInfoList hours;
    const int result = ParseGetScheduleHours(reply, hours);
    // The global changes only after a complete read.
    if (result == 0) g_listScheduleHours.swap(hours);
    return result;
}

// ---- Administrators and teachers -----------------------------------------------------------

int ParseGetPlatformUsers(const std::string& reply, PlatformUserMap& users, int kind) {
    try {
        tinyxml2::XMLDocument doc;
        if (!LoadXml(reply, doc) || !HasRoot(doc, "ArrayOfAnyType")) return -2;
        // Walked beside the reply, element for element: ids and names go on screen and the
        // id back to the broadcast server, both as the platform wrote them.
        tinyxml2::XMLDocument sentDoc;
        // Points into sentDoc, which must therefore outlive the loop. Null means no matching UTF-8
        // copy, and the texts then come from the GBK reply.
        const tinyxml2::XMLElement* own =
            LoadSentXml(reply, sentDoc) && HasRoot(sentDoc, "ArrayOfAnyType")
                ? sentDoc.RootElement()->FirstChildElement("anyType")
                : nullptr;
        for (const tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement("anyType"); e;
             e = e->NextSiblingElement("anyType")) {
            PlatformUserInfo user;
            user.UserID = ServerWide(e, own, "UserID");
            user.UserClass = ServiceJson::DecimalToInt(ChildText(e, "UserClass"));
            user.UserName = ServerWide(e, own, "UserName");
            user.Kind = kind;
            // The map is not cleared, and a repeated id replaces the earlier record: a person
            // listed under kind 1 and then read again under kind 2 ends with Kind 2.
            users[user.UserID] = user;
            // Moves in step with `e`, so both stand at the same position; once it runs out, the
            // remaining users are read from GBK.
            if (own) own = own->NextSiblingElement("anyType");
        }
        return 0;
    } catch (...) {
        return -2;
    }
}

// Adds one kind of user to what the map holds, so two calls can fill one map. Any kind but 1 and 2
// returns -1 without a request.
int GetPlatformUsers(PlatformUserMap& users, int kind) {
    const char* method = nullptr;
    const char* rest = nullptr;
    if (kind == 1) {
        method = "WS_UserMgr_G_GetAdmin?Token=";
        rest = "&UserID=&UserName=&SchoolID=&UserType=&UpdateTime=&DataModel=all";
    } else if (kind == 2) {
        method = "WS_UserMgr_G_GetTeacher?Token=";
        rest = "&UserID=&UserName=&GroupID=&SchoolID=&UserClass=&UpdateTime=&DataModel=base";
    } else {
        return -1;
    }
    // The query is split in two because the encoded token stands between its name and the
    // remaining parameters.
    const std::string url = PlatformUrl("UserMgr/UserInfoMgr/WS/Service_UserInfo.asmx/") + method +
                            UrlEncodeValue(g_strToken) + rest;
    std::string reply;
    if (!HttpGetReply(url, reply)) return -1;
    return ParseGetPlatformUsers(reply, users, kind);
}
