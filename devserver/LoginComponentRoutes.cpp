/*
 * Answers the login component's requests on the login address: Dispatch picks a handler by the
 * "method" parameter, the handler asks the platform's lookup and token functions, and the answer
 * goes out as short text. The one piece of state kept here maps a machine address to a token;
 * Login and the bindmac action fill it, Logout and a reset empty it. The tokens themselves belong
 * to the platform state, so an entry here can outlive its token and is looked up again before it
 * is answered. A request that names a method but no DataType is declined, which lets the router
 * try the next handler.
 */
#include "devserver/LoginComponentRoutes.h"

#include <iconv.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <openssl/evp.h>
#include <string>
#include <vector>

#include "devserver/PlatformRoutes.h"

namespace devserver {
namespace {

// Machines (MAC address text, upper case) that hold a login, and the token each holds.
struct MachineState {
    // Guards tokenByMac. GetTokenByMac takes the platform's lock while holding this one, so code
    // that holds the platform's lock must not ask for this one.
    std::mutex mutex;
    // Keys go through UpperAscii on writing and on lookup. A machine holds one token; a later
    // login from it replaces the entry.
    std::map<std::string, std::string> tokenByMac;
};

// Built on the first call and kept until the process ends; the language makes that first
// construction happen once even when connections race for it.
MachineState& Machines() {
    static MachineState state;
    return state;
}

// Changes a to z only, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// unaltered.
std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// encodeURIComponent over UTF-8 bytes, upper-case hex, as the platform writes its fields.
std::string EncodeComponent(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that a byte from 0x80 up gives an index of 8 to 15 from c >> 4 and not a
    // negative one. The UTF-8 bytes E4 B8 AD come out as "%E4%B8%AD".
    for (unsigned char c : text) {
        const bool alnum =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // Comma, braces and "|" are not among these marks, so an encoded field cannot be mistaken
        // for the separators of a reply.
        if (alnum || std::string("-_.!~*'()").find(static_cast<char>(c)) != std::string::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// Returns the text unchanged when no converter can be opened. If iconv stops at bytes it cannot
// convert, the result is what was converted up to there.
std::string Utf8ToGbk(const std::string& text) {
    iconv_t cd = iconv_open("CP936", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    // GBK needs no more bytes than UTF-8, so this room suffices. iconv counts room down as it
    // writes: a three-byte character gets 10 bytes, fills 2, leaves room at 8, and the resize
    // below keeps 2.
    std::string out(text.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t left = text.size();
    char* op = &out[0];
    size_t room = out.size();
    iconv(cd, &in, &left, &op, &room);
    iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

// The platform's password hash: MD5 of the GBK bytes as hex, reversed, lower case.
std::string PasswordHash(const std::string& utf8Password) {
    // An empty or all-blank password has the empty hash. Login refuses an empty hash, so a user
    // with such a password cannot log in there.
    if (utf8Password.find_first_not_of(' ') == std::string::npos) return std::string();
    const std::string bytes = Utf8ToGbk(utf8Password);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    // The whole text is turned round, digits within a byte included: a digest whose hex begins
    // "1a2b" gives a hash that ends "b2a1".
    std::reverse(hex.begin(), hex.end());
    return hex;
}

// The raw (still encoded) value of a query member: the component's "params" holds "|"
// separated encoded values that must be split before they are decoded.
std::string RawParam(const Request& r, const std::string& name) {
    // Names match without regard to case and are compared as sent, not decoded. The first match
    // wins; a member without "=" is passed over, and a missing one gives an empty string.
    const std::string wanted = LowerAscii(name);
    size_t start = 0;
    // The last member sets end to the query's length and start one past it, which ends the loop.
    // In "a=1&params=x" the first round ends at 3 and the second starts at 4.
    while (start <= r.query.size()) {
        size_t end = r.query.find('&', start);
        if (end == std::string::npos) end = r.query.size();
        const std::string pair = r.query.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos && LowerAscii(pair.substr(0, eq)) == wanted)
            return pair.substr(eq + 1);
        start = end + 1;
    }
    return std::string();
}

// Empty pieces are kept, so n separators give n + 1 parts: "a||b" gives three, and empty text
// gives one empty part. Login's count of seven relies on this when fields are blank.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

Response Reply(const std::string& text) { return Response::Text(text); }

// The first brace carries 1 where there is nothing to tell. Login's refusals of a user or password
// carry 0 there and put their own code in the second brace.
const char kNoData[] = "{1},{}";

bool GetTokenByMac(const Request& r, Response& out) {
    const std::string mac = UpperAscii(PercentDecode(RawParam(r, "params"), false));
    MachineState& m = Machines();
    std::lock_guard<std::mutex> lock(m.mutex);
    auto it = m.tokenByMac.find(mac);
    PlatformUser user;
    // The entry may name a token that has since been revoked, so it counts only if the platform
    // still knows it. A stale entry stays in the map and is answered like a missing one.
    if (it == m.tokenByMac.end() || !FindPlatformUserByToken(it->second, user)) {
        out = Reply(kNoData);
        return true;
    }
    out = Reply("{0},{" + it->second + "}");
    return true;
}

bool GetUserInfo(const Request& r, Response& out) {
    PlatformUser u;
    if (!FindPlatformUserByToken(PercentDecode(RawParam(r, "Token"), false), u)) {
        out = Reply(kNoData);
        return true;
    }
    // The reply is positional, 22 values long. Empty strings hold the places of values that are
    // not supplied, so adding or dropping one shifts all that follow.
    const std::vector<std::string> fields = {u.userId,
                                             u.userName,
                                             "",
                                             "",
                                             "",
                                             "",
                                             "",
                                             std::to_string(u.userType),
                                             std::to_string(u.userClass),
                                             u.photoPath,
                                             "",
                                             "127.0.0.1",
                                             u.userId,
                                             "Hello World",
                                             u.schoolId,
                                             "",
                                             "",
                                             "",
                                             "K47",
                                             u.schoolName,
                                             "",
                                             "primary"};
    std::string list;
    // Each value is encoded before the commas go in, so a comma inside a user name travels as
    // "%2C" and does not open a new field.
    for (size_t i = 0; i < fields.size(); ++i) list += (i ? "," : "") + EncodeComponent(fields[i]);
    out = Reply("{0},{" + list + "}");
    return true;
}

// Unlike the other lookups, this one answers a bare word without braces.
bool TokenCheck(const Request& r, Response& out) {
    PlatformUser u;
    out = Reply(FindPlatformUserByToken(PercentDecode(RawParam(r, "token"), false), u) ? "true"
                                                                                       : "false");
    return true;
}

// params: user id | password hash | system | kind | local IP | MAC | system text.
bool Login(const Request& r, Response& out) {
    // Split first and decode afterwards: a "%7C" inside a value then becomes a "|" in that value
    // and not an eighth field.
    std::vector<std::string> values = Split(RawParam(r, "params"), '|');
    if (values.size() != 7) {
        out = Reply("{1},{}");
        return true;
    }
    for (std::string& v : values) v = PercentDecode(v, false);
    PlatformUser user;
    if (!FindPlatformUser(values[0], user)) {
        // The number opening the second brace tells the outcome: 1 logged in, 2 unknown user, 3
        // wrong password.
        out = Reply("{0},{2," + EncodeComponent("账号不存在！") + "}");
        return true;
    }
    // The component sends the hash, not the password, and the comparison is exact, so upper-case
    // hex does not match.
    if (values[1].empty() || values[1] != PasswordHash(user.password)) {
        out = Reply("{0},{3," + EncodeComponent("密码错误！") + "}");
        return true;
    }
    const std::string token = IssuePlatformToken(user.userId);
    // A login without a machine address still gets its token; it just leaves nothing for
    // GetTokenByMac to find. The token was issued before this lock is taken, so the two locks are
    // not held together.
    if (!values[5].empty()) {
        MachineState& m = Machines();
        std::lock_guard<std::mutex> lock(m.mutex);
        m.tokenByMac[UpperAscii(values[5])] = token;
    }
    out = Reply("{0},{1," + EncodeComponent(token) + "}");
    return true;
}

bool Logout(const Request& r, Response& out) {
    const std::string token = PercentDecode(RawParam(r, "token"), false);
    PlatformUser u;
    // Asked before the token is revoked, because the reply must tell whether it was valid until
    // now.
    const bool known = FindPlatformUserByToken(token, u);
    if (known) {
        RevokePlatformToken(token);
        MachineState& m = Machines();
        std::lock_guard<std::mutex> lock(m.mutex);
        // Drops every machine that holds the token. erase hands back the following entry, since
        // the iterator to the erased one can no longer be advanced.
        for (auto it = m.tokenByMac.begin(); it != m.tokenByMac.end();)
            it = it->second == token ? m.tokenByMac.erase(it) : std::next(it);
    }
    out = Reply(known ? "true" : "false");
    return true;
}

// Returning true ends the router's search. The platform's TokenCheck declines whatever carries a
// DataType and this one declines a named method without it, so the order in which these two are
// registered does not matter.
bool Dispatch(const Request& r, Response& out) {
    // A bare request is the component's probe of the handler.
    if (!r.HasParam("method")) {
        out = Reply("");
        return true;
    }
    if (!r.HasParam("DataType")) return false;  // the program's JSON dialect
    const std::string method = LowerAscii(r.Param("method"));
    if (method == "gettokenbymac") return GetTokenByMac(r, out);
    if (method == "getuserinfo") return GetUserInfo(r, out);
    if (method == "tokencheck") return TokenCheck(r, out);
    if (method == "login") return Login(r, out);
    if (method == "logout") return Logout(r, out);
    // An unknown method still counts as handled, so the client gets a "no data" reply and not the
    // not-found page.
    out = Reply(kNoData);
    return true;
}

// /__control?action=bindmac&mac=..&userId=..: the machine holds a fresh login of the user
// (its token is the reply). /__control?action=revoketoken&token=..: the token stops being valid.
Response BindMac(const Request& r) {
    // Needs no password. An unknown user yields an empty token, and the map is then left as it
    // was.
    const std::string token = IssuePlatformToken(r.Param("userId"));
    if (token.empty()) return Response::Text("unknown user", 404);
    MachineState& m = Machines();
    std::lock_guard<std::mutex> lock(m.mutex);
    m.tokenByMac[UpperAscii(r.Param("mac"))] = token;
    return Response::Text(token);
}

// Removes the token from the platform only; a machine entry that names it stays and GetTokenByMac
// answers "no data" for it. The reply is "ok" for an unknown token too.
Response RevokeToken(const Request& r) {
    RevokePlatformToken(r.Param("token"));
    return Response::Text("ok");
}

}  // namespace

void RegisterLoginComponentRoutes(Router& router) {
    // A reset rebuilds the platform's tokens from the seed, so the logins remembered for machines
    // are dropped with them.
    router.OnReset([](const Json::Value&) {
        MachineState& m = Machines();
        std::lock_guard<std::mutex> lock(m.mutex);
        m.tokenByMac.clear();
    });
    router.Add("GET", "/UserMgr/Login/Api/Login.ashx", Dispatch);
    router.AddControlAction("bindmac", BindMac);
    router.AddControlAction("revoketoken", RevokeToken);
}

}  // namespace devserver
