/*
 * Holds a thread's login session: the token, the user fields that belong to it and the timer that
 * watches both. InitDLL has to come first, as it sets the address and system id the requests
 * carry. Requests are built by LoginMethodUrl, sent by HttpGet and sorted by the Parse functions
 * into a ReplyResult. A new token is stored with SetToken before RequestUserInfo, which sends it
 * and drops it again on failure. The timer starts for a new session only once the user fields have
 * arrived.
 */
#include "silentauth/LoginBase.h"

#include "platform/host/HostHooks.h"
#include "platform/loop/LogSink.h"
#include "platform/loop/LoopApi.h"
#include "platform/strings/CaseFold.h"
#include "platform/strings/Utf8Wide.h"
#include "silentauth/LoginInfoFile.h"
#include "silentauth/LoginProtocol.h"
#include "silentauth/LoginTransport.h"
#include "silentauth/MD5Helper.h"
#include "silentauth/MacAddrHelper.h"
#include "silentauth/UriCodec.h"

namespace silentauth {
namespace {

const wchar_t* const kComponentTitle = L"QbRiDiderNowin";

void Log(platform::LogLevel level, const std::string& text) {
    platform::WriteLog(level, "[Silentauth] " + text);
}

// For log lines only: a character outside ASCII becomes "?".
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += (c < 0x80) ? static_cast<char>(c) : '?';
    return out;
}

bool SameUserId(const std::wstring& a, const std::wstring& b) {
    return platform::SameCaseBlind(a, b);
}

// Removes spaces only, not tabs or line ends. A text of nothing but spaces returns early, because
// the substr below needs a valid start.
std::wstring Trimmed(const std::wstring& text) {
    size_t begin = text.find_first_not_of(L' ');
    if (begin == std::wstring::npos) return std::wstring();
    return text.substr(begin, text.find_last_not_of(L' ') - begin + 1);
}

const char* Outcome(ReplyResult result) {
    switch (result) {
    case ReplyResult::NoReply: return "no reply";
    case ReplyResult::Refused: return "refused";
    case ReplyResult::Malformed: return "malformed reply";
    case ReplyResult::Ok: return "ok";
    }
    return "?";
}

}  // namespace

// Each thread gets its own session on its first call, so a login made on one thread is not seen on
// another.
LoginBase& LoginBase::ForThisThread() {
    static thread_local LoginBase session;
    return session;
}

LoginBase::LoginBase() : timer_([this] { OnSessionTimer(); }) {}

void LoginBase::SetToken(const std::wstring& token) {
    // The comparison needs the old token, so it comes before the assignment. Setting the same
    // token again keeps the user fields.
    if (token != token_) user_ = LoginUserFields();
    token_ = token;
}

// True means that the handler answered, not that somebody is logged in. A failed probe keeps the
// earlier address and system id, though the trimmed text has already gone back to the caller.
bool LoginBase::InitDLL(std::wstring& wsServerAddr, const std::wstring& sysId) {
    wsServerAddr = Trimmed(wsServerAddr);
    if (wsServerAddr.empty()) return false;
    // The handler is appended as it stands: an address without its closing "/" fails here.
    std::string probe = platform::WideToUtf8(wsServerAddr) + kLoginHandlerPath;
    if (!ProbeServerUrl(probe)) {
        Log(platform::LogLevel::Warning, "login handler did not answer the probe");
        return false;
    }
    wsServerAddr_ = wsServerAddr;
    if (wsServerAddr_.back() != L'/') wsServerAddr_ += L'/';
    sysId_ = sysId;
    // A session that already has a token gets the same one back, so a second InitDLL keeps its
    // user.
    SetToken(RequestTokenByMac());
    if (RequestUserInfo()) {
        BroadcastLoginSuccess();
        timer_.Start();
    }
    return true;
}

// Returns the current token if there is one and asks the platform only otherwise. An unknown MAC
// address or a reply that is not Ok gives an empty text; the session itself is not changed here.
std::wstring LoginBase::RequestTokenByMac() {
    if (!token_.empty()) return token_;
    const std::wstring mac = GetMacAddress();
    if (mac.empty()) return std::wstring();
    const std::string reply =
        HttpGet(LoginMethodUrl(wsServerAddr_, "GetTokenByMac", EncodeParam(mac)));
    std::wstring token, error;
    ReplyResult result = ParseTokenReply(reply, token, error);
    if (result != ReplyResult::Ok) {
        Log(platform::LogLevel::Normal, std::string("GetTokenByMac: ") + Outcome(result));
        return std::wstring();
    }
    return token;
}

// Any failure, a missing reply included, ends the session: the token is emptied and SetToken
// clears the user fields with it. Callers can take false to mean that nobody is online.
bool LoginBase::RequestUserInfo() {
    if (token_.empty()) return false;
    const std::string reply = HttpGet(
        LoginMethodUrl(wsServerAddr_, "GetUserInfo", TokenParams(sysId_, "&Token=", token_)));
    std::wstring error;
    // Starts from the present fields because the parser keeps the old StudyLevel when the reply
    // brings none.
    LoginUserFields fields = user_;
    ReplyResult result = ParseUserInfoReply(reply, fields, error);
    if (result == ReplyResult::Ok) {
        user_ = fields;
        return true;
    }
    Log(platform::LogLevel::Warning, std::string("GetUserInfo: ") + Outcome(result));
    SetToken(std::wstring());
    // Only a malformed reply fills error, so only that case has a text to show.
    if (result == ReplyResult::Malformed) platform::ShowHostMessageBox(error, kComponentTitle);
    return false;
}

// Asks about a token without touching the session, so it can test a foreign one. An empty reply
// counts as invalid.
bool LoginBase::TokenIsValid(const std::wstring& token) {
    if (token.empty()) return false;
    return ReplyIsTrue(HttpGet(
        LoginMethodUrl(wsServerAddr_, "TokenCheck", TokenParams(sysId_, "&token=", token))));
}

// Looks for a token by MAC address when there is none, has it confirmed, and fetches the user
// fields if they are still empty. On each path that returns false the token is empty afterwards.
bool LoginBase::CheckOnline() {
    if (token_.empty()) SetToken(RequestTokenByMac());
    if (token_.empty()) return false;
    if (TokenIsValid(token_)) return !user_.UserID.empty() || RequestUserInfo();
    SetToken(std::wstring());
    return false;
}

bool LoginBase::CheckTokenByBS(const std::wstring& token) {
    const bool online = CheckOnline();
    // An empty token asks only whether somebody is online; the session's own token needs no change
    // either.
    if (online && (token.empty() || token == token_)) {
        BroadcastLoginSuccess();
        return true;
    }
    if (token.empty()) return false;
    if (online) {
        // Another login's token while a user is online: it replaces the session only once
        // the platform confirms it; a refused one leaves the online user as it was.
        if (!TokenIsValid(token)) return false;
        timer_.Stop();
    }
    // With nobody online the token was not checked beforehand; RequestUserInfo decides. If it
    // fails, no session is left, not even the one that was just replaced.
    SetToken(token);
    if (!RequestUserInfo()) return false;
    BroadcastLoginSuccess();
    timer_.Start();
    return true;
}

std::wstring LoginBase::DoNoWinLogin(const std::wstring& userId, std::wstring& password,
                                     bool hashed) {
    // An empty user id matches whoever is online. The password then stays as it was passed,
    // without being replaced by its hash.
    if (CheckOnline() && (userId.empty() || SameUserId(userId, user_.UserID))) {
        BroadcastLoginSuccess();
        return L"1|" + token_;
    }
    // Nobody online, or another account: a real login. A refused one keeps the user who is
    // online (and the watch on the token).
    const bool wasOnline = !token_.empty() && !user_.UserID.empty();
    // Stopped before the request, so that no tick checks the session while the login is under way.
    timer_.Stop();
    std::wstring result = RequestLogin(userId, password, hashed);
    // rfind at position 0 tests for the prefix "1|". After a success RequestLogin has seen to the
    // timer itself, so only the kept session needs its watch back.
    if (wasOnline && result.rfind(L"1|", 0) != 0 && !token_.empty()) timer_.Start();
    return result;
}

std::wstring LoginBase::RequestLogin(const std::wstring& userId, std::wstring& password,
                                     bool hashed) {
    if (userId.empty()) return L"-1|登录账号不可为空！";
    if (password.empty()) return L"-2|登录密码不可为空！";
    // Written into the caller's string, which from here on holds the hash; the two checks above
    // leave it untouched.
    if (!hashed) password = PasswordHash(password);
    std::wstring code, text;
    std::wstring failure = SendLogin(userId, password, code, text);
    if (!failure.empty()) return failure;
    // Only with code 1 is text the token; with other codes it is the server's message and must not
    // reach SetToken.
    if (code == L"1") {
        SetToken(text);
        if (RequestUserInfo()) {
            timer_.Start();
            SaveLoginInfo();
        }
    }
    return code + L"|" + text;
}

// Returns an empty text once the reply could be read, even if its code refuses the login, so
// callers must also look at code. Otherwise it returns a finished "0|message". Token and user
// fields stay as they are; the timer is left stopped for the caller to restart.
std::wstring LoginBase::SendLogin(const std::wstring& userId, const std::wstring& passwordHash,
                                  std::wstring& code, std::wstring& text) {
    LoginRequestValues values{userId,       passwordHash,    sysId_,
                              GetLocalIp(), GetMacAddress(), OperatingSystemText()};
    timer_.Stop();
    const std::string reply = HttpGet(LoginMethodUrl(wsServerAddr_, "Login", LoginParams(values)));
    std::wstring error;
    ReplyResult result = ParseLoginReply(reply, code, text, error);
    if (result != ReplyResult::Ok)
        Log(platform::LogLevel::Warning, std::string("Login: ") + Outcome(result));
    switch (result) {
    case ReplyResult::NoReply: {
        // The cause, when the transport knows it: a server that answered with an error is no
        // network trouble.
        const std::wstring why = LastRequestFailureText();
        // The failure text itself tells the cases apart: one that begins with this prefix is
        // reported as a server error, any other as a network error.
        if (why.rfind(L"云平台出错", 0) == 0) return L"0|服务器异常：" + why + L"！";
        return why.empty() ? L"0|网络异常！" : L"0|网络异常：" + why + L"！";
    }
    case ReplyResult::Refused:
        // Not even the form of a reply (an error page, say): that is not the server's "no".
        if (reply.find("},{") == std::string::npos) return L"0|服务器异常：云平台的应答无法识别！";
        return L"0|服务器异常！";
    case ReplyResult::Malformed: return L"0|" + error;
    case ReplyResult::Ok: break;
    }
    if (code != L"1") Log(platform::LogLevel::Normal, "Login refused with code " + Narrow(code));
    return std::wstring();
}

bool LoginBase::ReLogin() {
    if (CheckOnline()) return true;
    return ReLoginFromFile();
}

bool LoginBase::ReLoginFromFile() {
    if (!token_.empty()) return false;
    // The stored password is sent as it stands, without PasswordHash, so the file has to hold the
    // hash. A record from SaveLoginInfo has no password and ends at the next check.
    const LoginInfoRecord record = ReadLoginInfo(LoginInfoPath());
    if (record.userId.empty() || record.password.empty()) return false;
    timer_.Stop();
    std::wstring code, text;
    if (!SendLogin(record.userId, record.password, code, text).empty() || code != L"1")
        return false;
    SetToken(text);
    if (!RequestUserInfo()) return false;
    timer_.Start();
    return true;
}

bool LoginBase::Logout() {
    timer_.Stop();
    return LogoutSession();
}

// The token is dropped whatever the server answers; the result only tells whether the server
// confirmed. The request comes first because it carries the token.
bool LoginBase::LogoutSession() {
    if (token_.empty()) return false;
    const std::string reply =
        HttpGet(LoginMethodUrl(wsServerAddr_, "Logout", TokenParams(sysId_, "&token=", token_)));
    SetToken(std::wstring());
    return ReplyIsTrue(reply);
}

bool LoginBase::SaveLoginInfo() {
    // Who logged in last, never a password.
    return WriteLoginInfo(LoginInfoPath(), LoginInfoRecord{user_.UserID, std::wstring(), 0});
}

void LoginBase::OnSessionTimer() {
    // A tick that arrives while a request of this session waits would nest a request in it.
    if (RequestInFlight()) return;
    if (CheckOnline()) {
        // With a tick a minute this refreshes the user fields about once an hour. If that fails
        // the token is gone, and the next tick's CheckOnline looks for another.
        if (CurrentMinuteOfHour() == 3) RequestUserInfo();
        return;
    }
    // Reached only after CheckOnline has emptied the token. Stopping the timer then keeps the
    // message from being repeated every minute.
    BroadcastTokenExpired();
    timer_.Stop();
}

void LoginBase::BroadcastLoginSuccess() {
    // Both parameters are 0: the message tells that a login stands, not whose it is.
    platform::BroadcastMessage(platform::RegisterWindowMessage(L"LoginSuccess"), 0, 0);
}

void LoginBase::BroadcastTokenExpired() {
    platform::BroadcastMessage(platform::RegisterWindowMessage(L"TokenExpired"), 0, 0);
}

}  // namespace silentauth
