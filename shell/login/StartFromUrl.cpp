#include "shell/login/StartFromUrl.h"

#include <cctype>
#include <vector>

#include "CommonTools/HostResolve.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/RegistrySettings.h"
#include "CommonTools/StringConvert.h"
#include "platform/protect/Protect.h"
#include "platform/strings/CaseFold.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/PlatformAddress.h"
#include "service/PlatformService.h"
#include "service/RequestOutcome.h"
#include "service/ServerAddress.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/login/CLoginMethod.h"
#include "shell/login/LoginGlobalsHelpers.h"
#include "shell/login/LoginLog.h"
#include "shell/login/PlatformAddressCheck.h"
#include "shell/login/StartFromUrlCommandLine.h"

namespace {

// The link's platform field without the quotes a browser may leave behind it.
std::string Unquoted(std::string field) {
    while (!field.empty() && field.back() == '"') field.pop_back();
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

bool Fail(std::wstring* why, const std::wstring& text) {
    if (why) *why = text;
    return false;
}

std::wstring Wide(const std::string& gbk) { return CommonTools::StringToWString(gbk); }

// A refused address for the log: a line break in it must not make a record of its own.
std::string Printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

// The platform the machine logs in to, when one is stored.
std::string StoredPlatformAddress() {
    std::wstring stored;
    if (!CommonTools::ReadRegBasicAddr(stored)) return std::string();
    return CommonTools::WStringToString(stored);
}

// A link may be fired by any web page: the platform it names is where the login and, from
// then on, every password typed into the login window would go.
bool UserAcceptsPlatformMove(const std::string& stored, const std::string& host) {
    LoginLog(L"[StartFromPlatformUrl] 启动链接指向新的平台地址：",
             host + CommonTools::WStringToString(L"，已存储的地址：") + Printable(stored));
    const bool accepted = ShowMessageBox(
        0, MSGBOX_OKCANCEL, L"启动链接指向新的平台地址 " + Wide(host) + L" ，是否切换？");
    LoginLog(accepted ? L"[StartFromPlatformUrl] 用户同意切换平台"
                      : L"[StartFromPlatformUrl] 用户未同意切换平台，本次启动取消");
    return accepted;
}

// The failure the login component met on this thread, in the words of a start message;
// empty when its last request was answered.
std::wstring ComponentRequestFailure() {
    return DescribeRequestFailure(LoginComponentFailure(), L"云平台");
}

// The component refused the link's token, or could not read the platform's answers: the
// program's own token check tells the two apart.
std::wstring TokenRefusal(const std::string& token) {
    const std::wstring failure = ComponentRequestFailure();
    if (!failure.empty()) return L"登录失败：" + failure + L"！";
    RequestWatch watch;
    const int answer = CheckUserToken(token);
    if (answer == 0) return kStartLoginRefused;
    if (answer > 0) return L"登录失败：" + DescribeRequestFailure(
                                             {RequestFailure::Unreadable, 0}, L"云平台") + L"！";
    return L"登录失败：" + DescribeRequestFailure(watch.Failure(), L"云平台") + L"！";
}

std::wstring BroadcastServerFailure(const PlatformLookUp& lookUp) {
    switch (lookUp.problem) {
    case PlatformAddressProblem::NoBroadcastServer: return kStartNoBroadcastServer;
    case PlatformAddressProblem::BadBroadcastServer:
        return L"云平台提供的广播服务器地址无效，无法登录！";
    case PlatformAddressProblem::Malformed: return kStartLinkMalformed;
    case PlatformAddressProblem::NoAnswer:
    case PlatformAddressProblem::None: break;
    }
    return L"无法获取广播服务器地址：" + DescribeRequestFailure(lookUp.failure, L"云平台") + L"！";
}

}  // namespace

bool StartFromPlatformUrl(const std::wstring& payload, std::wstring* why) {
    const std::vector<std::string> fields =
        SplitPayloadFields(CommonTools::WStringToString(payload));
    if (fields.size() < 2) return Fail(why, kStartLinkMalformed);
    if (fields.size() > 2) g_strUserIC = platform::UpperAscii(fields[2]);

    // The host alone means http; "https://" in front keeps TLS and the host's name.
    const std::string platformAddr = PlatformAddressFor(Unquoted(fields[1]));
    if (platformAddr.empty()) {
        LoginLog(L"[StartFromPlatformUrl] 启动链接中的平台地址无效：", Printable(fields[1]));
        return Fail(why, kStartLinkMalformed);
    }
    const std::string host = PlatformShownName(platformAddr);
    const std::string stored = StoredPlatformAddress();
    const bool moves = !stored.empty() && !platform::SameAsciiCaseBlind(stored, platformAddr);
    if (moves && !UserAcceptsPlatformMove(stored, host)) return Fail(why, L"");
    g_strBasicAddr = platformAddr;

    // The stored broadcast server belongs to the stored platform; a new one names its own.
    std::string serverAddr = moves ? std::string() : CommonTools::ReadRegServerIP();
    if (!serverAddr.empty() && !IsWellFormedBaseAddress(serverAddr)) {
        LoginLog(L"[StartFromPlatformUrl] 已存储的广播服务器地址无效，重新向云平台获取");
        serverAddr.clear();
    }
    if (serverAddr.empty()) {
        const PlatformLookUp lookUp = LookUpBroadcastServer(platformAddr);
        if (lookUp.problem != PlatformAddressProblem::None) {
            const std::wstring text = BroadcastServerFailure(lookUp);
            LoginLog(L"[StartFromPlatformUrl] " + text, host);
            return Fail(why, text);
        }
        serverAddr = lookUp.serverAddr;
    }
    if (!CommonTools::ResolveUrlHost(serverAddr)) {
        LoginLog(L"域名解析失败！，传入的地址为:", serverAddr);
        return Fail(why, kStartServerUnreachable);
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
    if (!login->InitializeDll()) {
        const std::wstring failure = ComponentRequestFailure();
        LoginLog(L"[StartFromPlatformUrl] 登录组件初始化失败：" + failure);
        if (failure.empty()) return Fail(why, kStartComponentFailed);
        return Fail(why, L"无法连接云平台登录服务：" + failure + L"！");
    }
    g_bLoginDllReady = true;
    if (!userId.empty()) {
        // The reply is "code|message": the token is the message of a code 1; code 0 is the
        // component's own failure (its message says which), any other a refused login.
        const std::string reply = login->LoginWithPassword(userId, password);
        const std::size_t bar = reply.find('|');
        const std::string code = bar == std::string::npos ? reply : reply.substr(0, bar);
        if (code != "1") {
            LoginLog(L"[StartFromPlatformUrl] 管理员账号登录失败：",
                     CommonTools::WStringToString(userId));
            if (code == "0" && bar != std::string::npos)
                return Fail(why, L"登录失败：" + Wide(reply.substr(bar + 1)));
            return Fail(why, kStartLoginRefused);
        }
        token = reply.substr(bar + 1);
    }
    LoginUserInfo info;
    if (!login->LoginTokenAndReadUser(token, &info)) {
        const std::wstring text = TokenRefusal(token);
        LoginLog(L"[StartFromPlatformUrl] 令牌未被接受：" + text);
        return Fail(why, text);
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
