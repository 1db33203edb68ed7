#pragma once
// Requests and replies of the platform's login handler "UserMgr/Login/Api/Login.ashx": the
// URL of each method and the reading of its short text answer. Replies have the form
// "{0},{payload}": a status part that ends in "0" on success, then the payload.

#include <string>

#include "silentauth/LoginUserFields.h"

namespace silentauth {

extern const char* const kLoginHandlerPath;  // "UserMgr/Login/Api/Login.ashx"

// base (ending in "/") + handler + "?method=" + method + "&DataType=string&params=" + params.
std::string LoginMethodUrl(const std::wstring& base, const std::string& method,
                           const std::string& params);

// "?rnd=" or "&rnd=" (when the URL already has a "?") and a fresh random decimal number.
std::string AppendCacheBreaker(const std::string& url);

std::string TokenParams(const std::wstring& sysId, const char* tokenKey, const std::wstring& token);

struct LoginRequestValues {
    std::wstring userId;
    std::wstring passwordHash;
    std::wstring sysId;
    std::wstring localIp;
    std::wstring mac;
    std::wstring osText;
};
std::string LoginParams(const LoginRequestValues& values);

// The operating system's name followed directly by the processor architecture.
std::wstring OperatingSystemText();

enum class ReplyResult {
    NoReply,    // empty text: the request failed
    Refused,    // the status part does not end in "0"
    Malformed,  // too short for its grammar, a bad number or a bad escape (see error)
    Ok,
};

// The payload of GetTokenByMac: the token, in the case the server sent it.
ReplyResult ParseTokenReply(const std::string& reply, std::wstring& token, std::wstring& error);

// Reads GetUserInfo into fields. fields comes in with the current values: StudyLevel stays
// when the reply carries none. Nothing is written unless the result is Ok.
ReplyResult ParseUserInfoReply(const std::string& reply, LoginUserFields& fields,
                               std::wstring& error);

// Login's result code (one character) and its decoded text.
ReplyResult ParseLoginReply(const std::string& reply, std::wstring& code, std::wstring& text,
                            std::wstring& error);

// TokenCheck and Logout: true when the reply holds "true" in any case.
bool ReplyIsTrue(const std::string& reply);

}  // namespace silentauth
