/*
 * Builds the query strings for the login handler and takes its replies apart. A reply looks like
 * "{0},{payload}": SplitReply checks the status and cuts out the payload, and the parsers for
 * token, user info and login read that further. Results reach the caller's variables only when the
 * whole reply is good, apart from the error text. ReplyIsTrue serves the calls that answer with a
 * plain yes or no.
 */
#include "silentauth/LoginProtocol.h"

#include <sys/utsname.h>

#include <climits>
#include <cstdlib>
#include <cwctype>
#include <random>
#include <vector>

#include "platform/strings/Utf8Wide.h"
#include "silentauth/UriCodec.h"

namespace silentauth {

const char* const kLoginHandlerPath = "UserMgr/Login/Api/Login.ashx";

namespace {

// The indexes 0 to 18 are read without a further check, so 19 fields must be there.
constexpr size_t kMinUserFields = 19;

std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }

std::wstring Wide(const std::string& text) { return platform::Utf8ToWide(text); }

// Returns at least one part, even for an empty text, so parts[0] can be read without a check.
// "a,,b" gives "a", "" and "b".
std::vector<std::string> SplitAll(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) break;
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The status and payload of "{0},{payload}". Only the status is read case-blind: a digit
// does not change with case, so the payload keeps the case the server sent.
ReplyResult SplitReply(const std::string& reply, std::string& payload, std::wstring& error) {
    if (reply.empty()) return ReplyResult::NoReply;
    std::vector<std::string> parts = SplitAll(reply, "},{");
    // "{0},{abc}" splits into "{0" and "abc}", so the status is the last character of the first
    // part.
    if (parts[0].empty() || parts[0].back() != '0') return ReplyResult::Refused;
    if (parts.size() < 2 || parts[1].empty()) {
        error = L"应答格式错误：缺少数据部分";
        return ReplyResult::Malformed;
    }
    // Drops the closing "}". "{0},{}" therefore gives an empty payload and still counts as Ok.
    payload = parts[1].substr(0, parts[1].size() - 1);
    return ReplyResult::Ok;
}

// Accepts a whole number with an optional sign and spaces around it: " -5 " gives -5, while "+" or
// "4a" fails. On failure value keeps what it had.
bool ReadInteger(const std::string& field, long min, long max, long& value) {
    size_t begin = field.find_first_not_of(' ');
    size_t end = field.find_last_not_of(' ');
    if (begin == std::string::npos) return false;
    std::string digits = field.substr(begin, end - begin + 1);
    size_t i = (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
    if (i == digits.size()) return false;
    for (size_t k = i; k < digits.size(); ++k)
        if (digits[k] < '0' || digits[k] > '9') return false;
    // At most 12 characters, sign included, so strtoll cannot overflow before the range check.
    if (digits.size() > 12) return false;
    long long number = std::strtoll(digits.c_str(), nullptr, 10);
    if (number < min || number > max) return false;
    value = static_cast<long>(number);
    return true;
}

}  // namespace

// params goes in as it stands; encoding is up to the functions that build it.
std::string LoginMethodUrl(const std::wstring& base, const std::string& method,
                           const std::string& params) {
    return Utf8(base) + kLoginHandlerPath + "?method=" + method +
           "&DataType=string&params=" + params;
}

// Adds a random number such as "&rnd=7.512" so that a cache sees a new address each time. The
// generator is kept per thread and needs no lock.
std::string AppendCacheBreaker(const std::string& url) {
    static thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<unsigned> draw(0, 999999999);
    const std::string number =
        std::to_string(draw(generator) % 10) + "." + std::to_string(draw(generator));
    return url + (url.find('?') == std::string::npos ? "?rnd=" : "&rnd=") + number;
}

// The caller supplies the key because its case differs: "&Token=" for GetUserInfo, "&token=" for
// the other calls.
std::string TokenParams(const std::wstring& sysId, const char* tokenKey,
                        const std::wstring& token) {
    return Utf8(sysId) + tokenKey + EncodeParam(token);
}

// Seven parts joined by "|", told apart by position alone. The system id is the one value that
// goes in unencoded.
std::string LoginParams(const LoginRequestValues& v) {
    return EncodeParam(v.userId) + "|" + EncodeParam(v.passwordHash) + "|" + Utf8(v.sysId) + "|2|" +
           EncodeParam(v.localIp) + "|" + EncodeParam(v.mac) + "|" + EncodeParam(v.osText);
}

std::wstring OperatingSystemText() {
    // The variables a Windows host sets; elsewhere the kernel's name and machine type.
    const char* os = std::getenv("OS");
    const char* arch = std::getenv("PROCESSOR_ARCHITECTURE");
    std::string text;
    utsname names{};
    const bool haveNames = uname(&names) == 0;
    text += os ? os : (haveNames ? names.sysname : "");
    text += arch ? arch : (haveNames ? names.machine : "");
    return Wide(text);
}

ReplyResult ParseTokenReply(const std::string& reply, std::wstring& token, std::wstring& error) {
    std::string payload;
    ReplyResult result = SplitReply(reply, payload, error);
    if (result == ReplyResult::Ok) token = Wide(payload);
    return result;
}

ReplyResult ParseUserInfoReply(const std::string& reply, LoginUserFields& fields,
                               std::wstring& error) {
    std::string payload;
    ReplyResult result = SplitReply(reply, payload, error);
    if (result != ReplyResult::Ok) return result;
    // Split before decoding, so a comma that decoding brings out cannot shift the later fields.
    const std::vector<std::string> raw = SplitAll(payload, ",");
    if (raw.size() < kMinUserFields) {
        error = L"用户信息字段不足：" + std::to_wstring(raw.size());
        return ReplyResult::Malformed;
    }
    std::vector<std::wstring> f(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (!DecodeParam(raw[i], f[i])) {
            error = L"用户信息第" + std::to_wstring(i) + L"项编码错误";
            return ReplyResult::Malformed;
        }
    }
    // Works on a copy: a bad number below leaves the caller's fields as they were.
    LoginUserFields next = fields;
    long number = 0;
    if (!ReadInteger(raw[7], SHRT_MIN, SHRT_MAX, number)) {
        error = L"用户类型不是数字";
        return ReplyResult::Malformed;
    }
    next.UserType = number;
    if (!ReadInteger(raw[8], INT32_MIN, INT32_MAX, number)) {
        error = L"用户级别不是数字";
        return ReplyResult::Malformed;
    }
    next.UserClass = number;
    next.UserID = f[0];
    next.UserName = f[1];
    next.Gender = f[2];
    next.GradeID = f[3];
    next.GradeName = f[4];
    next.GroupID = f[5];
    next.GroupName = f[6];
    next.PhotoPath = f[9];
    next.PreLoginTime = f[10];
    next.PreLoginIP = f[11];
    next.ShortName = f[12];
    next.Sign = f[13];
    next.SchoolID = f[14];
    next.UpdateTime = f[15];
    next.SubjectIDs = f[16];
    next.SubjectNames = f[17];
    next.LoginInfo = f[18];
    // Fields 19 and 20 are optional and become empty when missing, so no old value stays behind.
    next.SchoolName = f.size() > 19 ? f[19] : std::wstring();
    next.GlobalGrade = f.size() > 20 ? f[20] : std::wstring();
    // Unlike those two, StudyLevel keeps its earlier value when the field is missing or empty.
    if (f.size() > 21 && !f[21].empty()) {
        std::wstring level = f[21];
        for (wchar_t& c : level) c = static_cast<wchar_t>(std::towupper(c));
        next.StudyLevel = level;
    }
    fields = next;
    return ReplyResult::Ok;
}

ReplyResult ParseLoginReply(const std::string& reply, std::wstring& code, std::wstring& text,
                            std::wstring& error) {
    std::string payload;
    ReplyResult result = SplitReply(reply, payload, error);
    if (result != ReplyResult::Ok) return result;
    // payload is part 1 without its closing "}": code, separator, encoded text.
    if (payload.empty()) {
        error = L"登录应答格式错误";
        return ReplyResult::Malformed;
    }
    std::wstring decoded;
    // For "1|abc" the code is "1" and the text starts at index 2, "abc". A payload of one or two
    // characters gives an empty text.
    if (!DecodeParam(payload.size() > 2 ? payload.substr(2) : std::string(), decoded)) {
        error = L"登录应答编码错误";
        return ReplyResult::Malformed;
    }
    code = Wide(payload.substr(0, 1));
    text = decoded;
    return ReplyResult::Ok;
}

// Looks for "true" anywhere in the reply and in any ASCII case, so "{0},{True}" counts and an
// empty reply does not.
bool ReplyIsTrue(const std::string& reply) {
    std::string lower = reply;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower.find("true") != std::string::npos;
}

}  // namespace silentauth
