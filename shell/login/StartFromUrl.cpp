#include "shell/login/StartFromUrl.h"

#include <cctype>
#include <vector>

#include "CommonTools/HostResolve.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/RegistrySettings.h"
#include "CommonTools/StringConvert.h"
#include "platform/protect/Protect.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/PlatformService.h"
#include "shell/login/CLoginMethod.h"
#include "shell/login/LoginGlobalsHelpers.h"
#include "shell/login/LoginLog.h"
#include "shell/login/PlatformAddressCheck.h"
#include "shell/login/StartFromUrlCommandLine.h"

namespace {

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

std::string PlatformHost(std::string field) {
    while (!field.empty() && field.back() == '"') field.pop_back();
    while (!field.empty() && field.back() == '/') field.pop_back();
    if (field.compare(0, 7, "http://") == 0) field.erase(0, 7);
    return field;
}

}  // namespace

std::wstring ReadAdminPassword() {
    const std::wstring stored = CommonTools::ReadBasicSetting(L"AdminPassword");
    if (stored.empty()) return stored;
    const std::string value = platform::WideToUtf8(stored);
    std::string plain;
    if (platform::IsProtectedValue(value)) {
        if (platform::UnprotectForCurrentUser(value, plain)) return platform::Utf8ToWide(plain);
        LoginLog(
            L"[StartFromPlatformUrl] the administrator password (BasicSet.ini [Setting] "
            L"AdminPassword) cannot be read by this user");
        return std::wstring();
    }
    // A value typed in plain text is taken once and stored protected from then on.
    std::string sealed;
    if (platform::ProtectForCurrentUser(value, sealed))
        CommonTools::WriteBasicSetting(L"AdminPassword", platform::Utf8ToWide(sealed));
    return stored;
}

const wchar_t* const kStartLinkMalformed = L"启动链接不完整，无法登录！";
const wchar_t* const kStartServerUnreachable = L"无法连接服务器，请检查网络后重试！";
const wchar_t* const kStartNoBroadcastServer = L"云平台未提供广播服务器地址，无法登录！";
const wchar_t* const kStartComponentFailed = L"登录组件无法启动，无法登录！";
const wchar_t* const kStartLoginRefused = L"登录信息已失效，请从平台重新进入！";
const wchar_t* const kStartSettingsFailed = L"无法保存服务器地址，无法登录！";

namespace {

bool Fail(std::wstring* why, const wchar_t* text) {
    if (why) *why = text;
    return false;
}

}  // namespace

bool StartFromPlatformUrl(const std::wstring& payload, std::wstring* why) {
    const std::vector<std::string> fields =
        SplitPayloadFields(CommonTools::WStringToString(payload));
    if (fields.size() < 2) return Fail(why, kStartLinkMalformed);
    if (fields.size() > 2) g_strUserIC = UpperAscii(fields[2]);

    const std::string host = PlatformHost(fields[1]);
    const std::string platformAddr = "http://" + host + "/";
    g_strBasicAddr = platformAddr;

    std::string serverAddr = CommonTools::ReadRegServerIP();
    if (serverAddr.empty()) {
        if (!IsWellFormedPlatformHost(host)) return Fail(why, kStartLinkMalformed);
        const PlatformAddressProblem problem = LookUpBroadcastServer(host, serverAddr);
        if (problem == PlatformAddressProblem::Unreachable) {
            LoginLog(L"[StartFromPlatformUrl] 无法连接云平台：", host);
            return Fail(why, kStartServerUnreachable);
        }
    }
    if (!CommonTools::ResolveUrlHost(serverAddr)) {
        LoginLog(L"域名解析失败！，传入的地址为:", serverAddr);
        return Fail(why, serverAddr.empty() ? kStartNoBroadcastServer : kStartServerUnreachable);
    }
    g_strServerAddr = serverAddr;

    std::wstring userId, password;
    std::string token = fields[0];
    if (fields[0].find('&') != std::string::npos) {
        const std::size_t name = fields[0].find_first_not_of('&');
        userId = L"admin_" + CommonTools::StringToWString(name == std::string::npos
                                                              ? std::string()
                                                              : fields[0].substr(name));
        password = ReadAdminPassword();
        if (password.empty()) {
            LoginLog(
                L"[StartFromPlatformUrl] no administrator password configured (BasicSet.ini "
                L"[Setting] AdminPassword)");
            return Fail(why, kStartLoginRefused);
        }
    }

    CLoginMethod* login = CLoginMethod::GetInstance();
    // A platform that stopped answering fails the same steps as a refused login: ask it.
    auto refused = [&] {
        return Fail(why, PlatformAnswers(host) ? kStartLoginRefused : kStartServerUnreachable);
    };
    if (!login->InitializeDll()) {
        if (!PlatformAnswers(host)) return Fail(why, kStartServerUnreachable);
        return Fail(why, kStartComponentFailed);
    }
    g_bLoginDllReady = true;
    if (!userId.empty()) {
        // The reply is "code|message": the token is the message of a code 1, and any other
        // code is a refused login (the whole reply is no token the component would accept).
        const std::string reply = login->LoginWithPassword(userId, password);
        const std::size_t bar = reply.find('|');
        if (bar == std::string::npos || reply.substr(0, bar) != "1") {
            LoginLog(L"[StartFromPlatformUrl] 管理员账号登录失败：",
                     CommonTools::WStringToString(userId));
            return refused();
        }
        token = reply.substr(bar + 1);
    }
    LoginUserInfo info;
    if (!login->LoginTokenAndReadUser(token, &info)) {
        LoginLog(L"[StartFromPlatformUrl] 令牌未被接受");
        return refused();
    }

    // Stored only now: a link that does not log in leaves the machine's addresses alone.
    if (!CommonTools::WriteRegValue(L"BasicAddr", CommonTools::StringToWString(platformAddr)))
        LoginLog(L"写入云平台地址失败，获取到的地址为：", g_strBasicAddr);
    if (!CommonTools::WriteRegValue(L"ServerIp", CommonTools::StringToWString(serverAddr))) {
        LoginLog(L"从云平台启动，写入服务器地址失败，获取到的地址为：", serverAddr);
        login->Logout();
        return Fail(why, kStartSettingsFailed);
    }
    AdoptLoginUser(info);
    return true;
}

bool StartFromShellUrl(const std::wstring& payload, std::wstring* why) {
    return StartFromPlatformUrl(payload, why);
}
