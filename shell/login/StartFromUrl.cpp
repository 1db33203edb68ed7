#include "shell/login/StartFromUrl.h"

#include <cctype>
#include <vector>

#include "CommonTools/HostResolve.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/RegistrySettings.h"
#include "CommonTools/StringConvert.h"
#include "service/LoginGlobals.h"
#include "service/PlatformService.h"
#include "shell/login/CLoginMethod.h"
#include "shell/login/LoginGlobalsHelpers.h"
#include "shell/login/LoginLog.h"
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

std::wstring ReadAdminPassword() { return CommonTools::ReadBasicSetting(L"AdminPassword"); }

bool StartFromPlatformUrl(const std::wstring& payload) {
    const std::vector<std::string> fields = SplitPayloadFields(CommonTools::WStringToString(payload));
    if (fields.size() < 2) return false;
    if (fields.size() > 2) g_strUserIC = UpperAscii(fields[2]);

    const std::string host = PlatformHost(fields[1]);
    const std::string platformAddr = "http://" + host + "/";
    g_strBasicAddr = platformAddr;

    std::string serverAddr = CommonTools::ReadRegServerIP();
    if (serverAddr.empty()) serverAddr = GetSubSystemAddress(host);
    if (!CommonTools::ResolveUrlHost(serverAddr)) {
        LoginLog(L"域名解析失败！，传入的地址为:", serverAddr);
        return false;
    }
    g_strServerAddr = serverAddr;

    std::wstring userId, password;
    std::string token = fields[0];
    if (fields[0].find('&') != std::string::npos) {
        const std::size_t name = fields[0].find_first_not_of('&');
        userId = L"admin_" + CommonTools::StringToWString(name == std::string::npos ? std::string() : fields[0].substr(name));
        password = ReadAdminPassword();
        if (password.empty()) {
            LoginLog(L"[StartFromPlatformUrl] no administrator password configured (BasicSet.ini [Setting] AdminPassword)");
            return false;
        }
    }

    CLoginMethod* login = CLoginMethod::GetInstance();
    if (!login->InitializeDll()) return false;
    g_bLoginDllReady = true;
    if (!userId.empty()) {
        // The reply is "code|message": the token is the message of a code 1, and any other
        // code is a refused login (the whole reply is no token the component would accept).
        const std::string reply = login->LoginWithPassword(userId, password);
        const std::size_t bar = reply.find('|');
        if (bar == std::string::npos || reply.substr(0, bar) != "1") return false;
        token = reply.substr(bar + 1);
    }
    LoginUserInfo info;
    if (!login->LoginTokenAndReadUser(token, &info)) return false;

    // Stored only now: a link that does not log in leaves the machine's addresses alone.
    if (!CommonTools::WriteRegValue(L"BasicAddr", CommonTools::StringToWString(platformAddr)))
        LoginLog(L"写入云平台地址失败，获取到的地址为：", g_strBasicAddr);
    if (!CommonTools::WriteRegValue(L"ServerIp", CommonTools::StringToWString(serverAddr))) {
        LoginLog(L"从云平台启动，写入服务器地址失败，获取到的地址为：", serverAddr);
        login->Logout();
        return false;
    }
    AdoptLoginUser(info);
    return true;
}

bool StartFromShellUrl(const std::wstring& payload) { return StartFromPlatformUrl(payload); }
