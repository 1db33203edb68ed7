/*
 * Loads users, identities, tokens, class hours and addresses from the seed and serves them as JSON
 * or XML. All of it sits in one state object behind one mutex: Seed, run as a reset hook, replaces
 * the contents whole, and each route handler holds the lock while it reads them. Handlers that act
 * for a user turn a token into a User through UserByToken and UserById. The lookup and token
 * functions at the end serve the login routes; they take the same non-recursive lock, so code
 * already holding it must use the internal helpers instead.
 */
#include "devserver/PlatformRoutes.h"

#include <json/reader.h>
#include <map>
#include <memory>
#include <mutex>
#include <random>

#include "devserver/MarkupEscape.h"

namespace devserver {

namespace {

struct Identity {
    std::string code, name, iconUrl;
    bool isPreset = false;
    std::vector<std::string> modules;  // module codes the identity may use
};

// base.token is only the token written in the seed. Tokens issued later are found in
// PlatformData::tokens alone.
struct User {
    PlatformUser base;
    std::vector<Identity> identities;
};

// The values are passed on as the seed spells them; the times are not parsed or checked.
struct ClassHour {
    std::string id, name, start, end;
};

struct PlatformData {
    // While this is empty, ProductsInfo refuses every request.
    std::string productAccessToken;
    std::string resHttpRootUrl;
    // When false, both identity routes decline, so the client meets the router's not-found page.
    bool identityService = true;
    std::map<std::string, std::vector<std::string>> subSystems;  // code -> root's children
    // UserById returns pointers into this vector, good only while the lock is held.
    std::vector<User> users;                                     // seed order
    // One user may hold several tokens at once; a token is valid for as long as it has an entry
    // here.
    std::map<std::string, std::string> tokens;                   // token -> user id
    std::vector<ClassHour> classHours;
};

// The mutex stands apart from the data because it cannot be assigned. Seed can thus overwrite the
// PlatformData part and leave the lock it is holding alone.
struct PlatformState : PlatformData {
    std::mutex mutex;
};

PlatformState& State() {
    static PlatformState state;
    return state;
}

// Numbers and booleans become text, 7 giving "7"; a missing member, null, array or object gives an
// empty string. The value indexed must be an object or null, as jsoncpp accepts no other kind for
// lookup by name.
std::string Text(const Json::Value& v, const char* key) {
    const Json::Value& m = v[key];
    return m.isString() || m.isNumeric() || m.isBool() ? m.asString() : std::string();
}

// Gives 0 for a missing member and for a number written as text, such as "1".
int Int(const Json::Value& v, const char* key) {
    const Json::Value& m = v[key];
    return m.isInt() ? m.asInt() : 0;
}

void Seed(const Router& router, const Json::Value& all) {
    // A seed that is not an object is treated as one without a "platform" member.
    const Json::Value& seed = all.isObject() ? all["platform"] : Json::Value::nullSingleton();
    PlatformState& s = State();
    // Held to the end, so a request sees either the old state or the complete new one.
    // router.Expand takes the router's lock inside it, which works because Router::Reset calls the
    // hooks with its own lock free.
    std::lock_guard<std::mutex> lock(s.mutex);
    // Comes before the check below, so a seed without platform data leaves an empty state and not
    // the previous one. Tokens issued since the last reset go here as well.
    static_cast<PlatformData&>(s) = PlatformData{};
    if (!seed.isObject()) return;
    s.productAccessToken = Text(seed, "productAccessToken");
    s.resHttpRootUrl = router.Expand(Text(seed, "resHttpRootUrl"));
    // The service is on unless the seed says otherwise; a missing member counts as true.
    s.identityService = !seed.isMember("identityService") || seed["identityService"].asBool();
    // A code with an empty list gets no entry, which SubSystemInfo answers just like an unknown
    // code.
    const Json::Value& subs = seed["subSystems"];
    if (subs.isObject())
        for (const std::string& code : subs.getMemberNames())
            for (const Json::Value& item : subs[code])
                s.subSystems[code].push_back(router.Expand(item.asString()));
    const std::string schoolId = Text(seed["school"], "id");
    const std::string schoolName = Text(seed["school"], "name");
    for (const Json::Value& u : seed["users"]) {
        User user;
        user.base.userId = Text(u, "userId");
        user.base.userName = Text(u, "userName");
        user.base.password = Text(u, "password");
        user.base.token = Text(u, "token");
        // Tests for presence, not content: a user with an explicitly empty schoolId keeps it and
        // does not fall back to the school's id. The school name has no such override.
        user.base.schoolId = u.isMember("schoolId") ? Text(u, "schoolId") : schoolId;
        user.base.schoolName = schoolName;
        user.base.photoPath = router.Expand(Text(u, "photoPath"));
        // UserList reads 0 as administrator, and 0 is also what a missing userType gives.
        user.base.userType = Int(u, "userType");
        user.base.userClass = Int(u, "userClass");
        for (const Json::Value& i : u["identities"]) {
            Identity id;
            id.code = Text(i, "IdentityCode");
            id.name = Text(i, "IdentityName");
            id.iconUrl = router.Expand(Text(i, "IconUrl"));
            // Only a JSON true counts; 1 or "true" leaves the identity not preset.
            id.isPreset = i["IsPreset"].isBool() && i["IsPreset"].asBool();
            for (const Json::Value& m : i["modules"]) id.modules.push_back(m.asString());
            user.identities.push_back(id);
        }
        // An empty token is not entered, so a user without one starts with no login. If two users
        // share a token, the later one in the seed gets it.
        if (!user.base.token.empty()) s.tokens[user.base.token] = user.base.userId;
        s.users.push_back(user);
    }
    for (const Json::Value& h : seed["classHours"])
        s.classHours.push_back(ClassHour{Text(h, "ClassHourID"), Text(h, "ClassHourName"),
                                         Text(h, "StartTime"), Text(h, "EndTime")});
}

// Callers hold the state's lock.
const User* UserById(const PlatformState& s, const std::string& userId) {
    // Ids match without regard to case, and the first match in seed order wins.
    for (const User& u : s.users)
        if (LowerAscii(u.base.userId) == LowerAscii(userId)) return &u;
    return nullptr;
}

// Tokens, unlike ids, must match exactly. Null means an empty or unknown token, or one whose user
// is not in the list.
const User* UserByToken(const PlatformState& s, const std::string& token) {
    auto it = s.tokens.find(token);
    return it == s.tokens.end() || token.empty() ? nullptr : UserById(s, it->second);
}

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
// The xsi prefix declared here is what the xsi:type attribute in UserList refers to; without it
// that reply would not be well-formed for a namespace-aware parser.
const char kXmlNs[] =
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"http://tempuri.org/\"";

// Only the text is escaped. The name is written as it stands, so callers pass fixed element names.
std::string XmlElement(const std::string& name, const std::string& text) {
    return "<" + name + ">" + MarkupEscape(text) + "</" + name + ">";
}

// The identity services take the token from "Authorization: X-Token=...".
std::string XToken(const Request& r) {
    // A missing header or another scheme gives an empty token, which UserByToken answers with
    // null. The prefix is matched case by case, and a value shorter than it simply differs.
    const std::string value = r.HeaderValue("Authorization");
    const std::string prefix = "X-Token=";
    return value.compare(0, prefix.size(), prefix) == 0 ? value.substr(prefix.size())
                                                        : std::string();
}

// The code goes into the JSON body, where the client finds it next to the message; Data is null.
Json::Value Refused(int code, const char* message) {
    Json::Value v(Json::objectValue);
    v["StatusCode"] = code;
    v["Msg"] = message;
    v["Data"] = Json::Value();
    return v;
}

bool SubSystemInfo(const Request& r, Response& out) {
    PlatformState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    const std::string code = r.Param("sysID");
    std::string xml = std::string(kXmlHead) + "<ArrayOfString" + kXmlNs + ">\r\n";
    // The code must match exactly. An unknown one is no error: the reply is an array without
    // elements.
    auto it = s.subSystems.find(code);
    if (it != s.subSystems.end())
        for (const std::string& item : it->second)
            xml += "  " + XmlElement("string", item) + "\r\n";
    xml += "</ArrayOfString>";
    out = Response::Xml(xml);
    return true;
}

bool TokenCheck(const Request& r, Response& out) {
    // The login component's dialect names a DataType; that one is not ours.
    if (r.HasParam("DataType") || LowerAscii(r.Param("method")) != "tokencheck") return false;
    PlatformState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Json::Value v(Json::objectValue);
    const std::string token = r.Param("token");
    // Only a missing or empty token is an error. An unknown token gives error "0" with result
    // false, so a client has to read both members.
    if (token.empty()) {
        v["error"] = "1";
        v["data"] = Json::Value();
    } else {
        v["error"] = "0";
        v["data"]["result"] = UserByToken(s, token) != nullptr;
    }
    out = Response::Json(v);
    return true;
}

bool ProductsInfo(const Router& router, const Request& r, Response& out) {
    PlatformState& s = State();
    // AsSeenBy below takes the router's lock while this one is held. The router runs handlers with
    // its lock free, so the order is always this lock first, then the router's.
    std::lock_guard<std::mutex> lock(s.mutex);
    // The check for an empty configured token matters: without it a request lacking access_token
    // would compare equal to it.
    if (r.Param("appid") != "K01" || s.productAccessToken.empty() ||
        r.Param("access_token") != s.productAccessToken) {
        out = Response::Json(Refused(401, "access_token无效"));
        return true;
    }
    Json::Value v(Json::objectValue);
    v["StatusCode"] = 200;
    v["Data"]["ProductName"] = "基础平台";
    // Reached over https, the platform names its resources (the school logo) over https.
    v["Data"]["ResHttpRootUrl"] = router.AsSeenBy(r, s.resHttpRootUrl);
    out = Response::Json(v);
    return true;
}

bool IdentityTypes(const Request& r, Response& out) {
    PlatformState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.identityService) return false;  // the platform's not-found page
    const User* user = UserByToken(s, XToken(r));
    // A valid token is not enough: it must belong to the user the request asks about.
    if (!user || LowerAscii(user->base.userId) != LowerAscii(r.Param("UserID"))) {
        out = Response::Json(Refused(401, "token无效"));
        return true;
    }
    Json::Value v(Json::objectValue);
    v["StatusCode"] = 200;
    v["Msg"] = "";
    // Set to an array up front, so a user without identities gets [] and not null.
    v["Data"] = Json::Value(Json::arrayValue);
    for (const Identity& id : user->identities) {
        Json::Value e(Json::objectValue);
        e["IdentityCode"] = id.code;
        e["IdentityName"] = id.name;
        e["IconUrl"] = id.iconUrl;
        e["IsPreset"] = id.isPreset;
        v["Data"].append(e);
    }
    out = Response::Json(v);
    return true;
}

bool ValidateIdentity(const Request& r, Response& out) {
    PlatformState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.identityService) return false;
    Json::Value body;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // The body is read before the token is checked because the user id to compare comes from it.
    // Valid JSON that is not an object is refused too, as Text looks members up by name.
    if (!reader->parse(r.body.data(), r.body.data() + r.body.size(), &body, nullptr) ||
        !body.isObject()) {
        // The 400 appears in the body only; the HTTP status is 200.
        out = Response::Json(Refused(400, "参数错误"), 200);
        return true;
    }
    const User* user = UserByToken(s, XToken(r));
    if (!user || LowerAscii(user->base.userId) != LowerAscii(Text(body, "UserID"))) {
        out = Response::Json(Refused(401, "token无效"));
        return true;
    }
    bool valid = false;
    // True when an identity with that code lists the module. The code ignores case, the module
    // does not: with code "T" and modules M1 and M2, "t" with "M2" is valid and "t" with "m2" is
    // not.
    for (const Identity& id : user->identities)
        if (LowerAscii(id.code) == LowerAscii(Text(body, "IdentityCode")))
            for (const std::string& m : id.modules) valid = valid || m == Text(body, "ModuleID");
    Json::Value v(Json::objectValue);
    v["StatusCode"] = 200;
    v["Msg"] = "";
    v["Data"] = valid;
    out = Response::Json(v);
    return true;
}

bool ScheduleHours(const Request& r, Response& out) {
    PlatformState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An unknown token, or a school other than the user's own, gets an empty list and no error.
    const User* user = UserByToken(s, r.Param("token"));
    std::string xml = std::string(kXmlHead) + "<ArrayOfScheduleHoursInfo" + kXmlNs + ">\r\n";
    if (user && user->base.schoolId == r.Param("schoolId"))
        for (const ClassHour& h : s.classHours)
            xml += "  <ScheduleHoursInfo>" + XmlElement("ClassHourID", h.id) +
                   XmlElement("ClassHourName", h.name) + XmlElement("StartTime", h.start) +
                   XmlElement("EndTime", h.end) + "</ScheduleHoursInfo>\r\n";
    xml += "</ArrayOfScheduleHoursInfo>";
    out = Response::Xml(xml);
    return true;
}

// Administrators are the users of type 0, teachers those of type 1.
Handler UserList(int userType) {
    // The type is captured by value because the handler is called long after UserList has
    // returned.
    return [userType](const Request& r, Response& out) {
        PlatformState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        const User* caller = UserByToken(s, r.Param("Token"));
        std::string xml = std::string(kXmlHead) + "<ArrayOfAnyType" + kXmlNs + ">\r\n";
        // Without a valid caller the list stays empty; with one it holds only users of the
        // caller's own school.
        if (caller)
            for (const User& u : s.users)
                if (u.base.userType == userType && u.base.schoolId == caller->base.schoolId)
                    xml += "  <anyType xsi:type=\"UserInfo\">" +
                           XmlElement("UserID", u.base.userId) +
                           XmlElement("UserName", u.base.userName) +
                           XmlElement("UserClass", std::to_string(u.base.userClass)) +
                           XmlElement("SchoolID", u.base.schoolId) + "</anyType>\r\n";
        xml += "</ArrayOfAnyType>";
        out = Response::Xml(xml);
        return true;
    };
}

}  // namespace

void RegisterPlatformRoutes(Router& router) {
    // Nothing is loaded here; the state stays empty until Router::Reset runs the hook. The
    // captured router is the one that stores the hook and the handlers, so the reference lasts as
    // long as they do.
    router.OnReset([&router](const Json::Value& seed) { Seed(router, seed); });
    router.Add("GET", "/Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo", SubSystemInfo);
    router.Add("GET", "/UserMgr/Login/Api/Login.ashx", TokenCheck);
    router.Add("GET", "/BaseApi/Global/GetBaseProductsInfo",
               [&router](const Request& r, Response& out) { return ProductsInfo(router, r, out); });
    router.Add("GET", "/UserMgr/PowerMgr/GetIdentityTypeByUserID", IdentityTypes);
    router.Add("POST", "/UserMgr/PowerMgr/ValidateIdentity", ValidateIdentity);
    router.Add("GET", "/WebService/Mgr_Classroom_PC.asmx/WS_VKSP_GetScheduleHours", ScheduleHours);
    router.Add("GET", "/UserMgr/UserInfoMgr/WS/Service_UserInfo.asmx/WS_UserMgr_G_GetAdmin",
               UserList(0));
    router.Add("GET", "/UserMgr/UserInfoMgr/WS/Service_UserInfo.asmx/WS_UserMgr_G_GetTeacher",
               UserList(1));
}

// Copies the user out, so the result stays usable once the lock is released. out is left untouched
// when nobody is found, and its token is the seed's, not necessarily a valid one.
bool FindPlatformUser(const std::string& userId, PlatformUser& out) {
    PlatformState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    const User* u = UserById(s, userId);
    if (u) out = u->base;
    return u != nullptr;
}

bool FindPlatformUserByToken(const std::string& token, PlatformUser& out) {
    PlatformState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    const User* u = UserByToken(s, token);
    if (u) {
        out = u->base;
        // base holds the seed's token, so the one that was asked about is put in its place.
        out.token = token;
    }
    return u != nullptr;
}

std::string IssuePlatformToken(const std::string& userId) {
    PlatformState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    const User* u = UserById(s, userId);
    if (!u) return {};
    // Shared by all callers and not synchronized itself: it may be used only under the lock taken
    // above.
    static std::mt19937_64 random{std::random_device{}()};
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    // Each round keeps four bits as one hex digit, so a token has 32 characters.
    for (int i = 0; i < 32; ++i) token += kHex[random() & 0x0F];
    // Stores the id as the seed spells it, not as the caller typed it. Tokens the user already
    // holds remain valid.
    s.tokens[token] = u->base.userId;
    return token;
}

void RevokePlatformToken(const std::string& token) {
    PlatformState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Unknown tokens are ignored, and other tokens of the same user are unaffected.
    s.tokens.erase(token);
}

}  // namespace devserver
