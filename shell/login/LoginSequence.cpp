/*
 * Settles the platform address first, then readies the login component, then obtains a user, and
 * returns false when a step finally fails. InitializeDll therefore runs only once an address is
 * there, and the user is read only after the component reported one or the window closed with 1. A
 * successful InitializeDll is remembered in g_bLoginDllReady, so a later run skips it. Both ways
 * to a user end in AdoptReadUser.
 */
#include "shell/login/LoginSequence.h"

#include "CommonTools/RegistrySettings.h"
#include "CommonTools/StringConvert.h"
#include "kit/core/window/WindowStyles.h"
#include "service/LoginGlobals.h"
#include "service/ServerAddress.h"
#include "shell/login/CInputQBBaseAddrWndUI.h"
#include "shell/login/CLoginMethod.h"
#include "shell/login/CLoginWnd.h"
#include "shell/login/LoginGlobalsHelpers.h"
#include "shell/login/LoginLog.h"
#include "shell/login/PlatformAddressCheck.h"

namespace {

// One failed read is tolerated: the second pass decides, and g_strBasicAddr is written only by a
// successful one.
bool ReadStoredBasicAddr() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::wstring addr;
        if (CommonTools::ReadRegBasicAddr(addr)) {
            g_strBasicAddr = CommonTools::WStringToString(addr);
            return true;
        }
    }
    return false;
}

// The user is read into a local first, so a failed read leaves the user globals as they were.
bool AdoptReadUser() {
    LoginUserInfo info;
    if (!CLoginMethod::GetInstance()->ReadLoginUser(&info)) return false;
    AdoptLoginUser(info);
    return true;
}

}  // namespace

bool RunLoginSequence() {
    g_strServerAddr = CommonTools::ReadRegServerIP();
    if (!g_strServerAddr.empty() && !IsWellFormedBaseAddress(g_strServerAddr)) {
        // A line break or a path trick in it would reach every request: asked for again.
        LoginLog(L"注册表中的广播服务器地址无效，重新询问云平台地址\n");
        g_strServerAddr.clear();
    }
    // Empty covers both an address that was not stored and one just rejected above.
    if (g_strServerAddr.empty()) {
        if (ShowPlatformAddressDialog() != 1) return false;
    } else if (!ReadStoredBasicAddr()) {
        LoginLog(L"从注册表加载云平台地址失败\n");
        return false;
    }

    CLoginMethod* login = CLoginMethod::GetInstance();
    if (!g_bLoginDllReady) {
        g_bLoginDllReady = login->InitializeDll();
        if (!g_bLoginDllReady) {
            LoginLog(L"[_tWinMain] CLoginMethod::GetInstance()->InitializeDll() failed.\n");
            // The stored platform is asked for again: the dialog says what went wrong there.
            PlatformLookUp failed;
            failed.failure = LoginComponentFailure();
            const std::wstring tip = failed.failure.failure == RequestFailure::None
                                         ? std::wstring()
                                         : DescribePlatformAddressProblem(failed);
            if (ShowPlatformAddressDialog(tip) != 1) return false;
            // The dialog set the address in memory; a failed registry write must not lose it.
            const std::string stored = CommonTools::ReadRegServerIP();
            if (!stored.empty()) g_strServerAddr = stored;
            g_bLoginDllReady = login->InitializeDll();
            if (!g_bLoginDllReady) {
                LoginLog(
                    L"[_tWinMain] CLoginMethod::GetInstance()->InitializeDll() failed again.\n");
                return false;
            }
        }
    }

    // A user the component already holds skips the window; if reading that user then fails, the
    // sequence ends with false instead of opening it.
    if (login->HasInterface() && login->OnlineUserCheck()) return AdoptReadUser();

    CLoginWnd window;
    window.Create(0, L"登录Pelimor", kit::kDialogStyle, kit::kEdgeExStyle);
    window.CenterWindow();
    if (window.ShowModal() != 1) return false;
    return AdoptReadUser();
}
