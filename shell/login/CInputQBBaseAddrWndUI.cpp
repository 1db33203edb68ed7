/*
 * Turns a typed platform host into a stored pair of addresses. OK or Enter leads to OnOK, which
 * forms the platform address, has a worker ask that platform for its broadcast server, and then
 * fills the globals, the registry and BasicSet.ini before closing with 1. A problem with the
 * address is logged and shown as the tip while the dialog stays open for another try. The
 * functions at the end write single values and run the dialog.
 */
#include "shell/login/CInputQBBaseAddrWndUI.h"

#include "CommonTools/IniSettings.h"
#include "CommonTools/RegistrySettings.h"
#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "kit/core/controls/CControlUI.h"
#include "kit/core/window/WindowStyles.h"
#include "service/LoginGlobals.h"
#include "service/PlatformAddress.h"
#include "service/PlatformService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/login/PlatformAddressCheck.h"

namespace {

// One request of at most the HTTP time-out (20 s by default), with room to spare.
constexpr int kLookUpSeconds = 45;

}  // namespace

void CInputQBBaseAddrWndUI::InitWindow() {
    if (!m_strTip.empty()) ShowTip(m_strTip);
}

void CInputQBBaseAddrWndUI::ShowTip(const std::wstring& text) {
    if (kit::CControlUI* tips = m_PaintManager.FindControl(L"check_tips")) {
        tips->SetText(text);
        tips->SetVisible(true);
    }
}

// A message without a sender gets an empty name, which matches no button; Enter submits whichever
// control sent it.
void CInputQBBaseAddrWndUI::Notify(kit::TNotifyUI& msg) {
    const std::wstring name = msg.pSender ? msg.pSender->GetName() : std::wstring();
    if (msg.sType == L"click") {
        if (name == L"closebtn" || name == L"btnCancel")
            Close(2);
        else if (name == L"btnOk")
            OnOK();
    } else if (msg.sType == L"return") {
        OnOK();
    } else if (msg.sType == L"textchanged" && name == L"QBBaseAddrEdit") {
        ShowImpliedScheme();
    }
}

void CInputQBBaseAddrWndUI::ShowImpliedScheme() {
    kit::CControlUI* edit = m_PaintManager.FindControl(L"QBBaseAddrEdit");
    kit::CControlUI* scheme = m_PaintManager.FindControl(L"labScheme");
    if (!edit || !scheme) return;
    // A typed scheme is the one used: the "http://" in front of the field would contradict it.
    const std::wstring text = edit->GetText();
    const bool typed = text.find(L"://") != std::wstring::npos;
    scheme->SetText(typed ? L"" : L"http://");
}

void CInputQBBaseAddrWndUI::OnOK() {
    kit::CControlUI* edit = m_PaintManager.FindControl(L"QBBaseAddrEdit");
    if (!edit) {
        Close(2);
        return;
    }
    const std::string typed = CommonTools::WStringToString(edit->GetText());
    // The host alone means http; "https://" in front asks for TLS.
    const std::string platformAddr = PlatformAddressFor(typed);
    // The look-up runs on a worker; the dialog keeps painting under the loading window.
    PlatformLookUp answer;
    // Text that yields no address is turned down without a request. Otherwise the worker gets its
    // own copy of the address and depends on no local variable of this call.
    if (platformAddr.empty()) {
        answer.problem = PlatformAddressProblem::Malformed;
    } else if (!RunUnderLoading<PlatformLookUp>(
                   GetHWND(), kLookUpSeconds,
                   [platformAddr] { return LookUpBroadcastServer(platformAddr); }, answer)) {
        answer.failure.failure = RequestFailure::TimedOut;
    }
    // Nothing has been stored at this point, so returning here leaves the addresses in use as they
    // were.
    if (answer.problem != PlatformAddressProblem::None) {
        CommonTools::log_helper::instance()->write(
            CommonTools::LOG_ERROR,
            CommonTools::WStringToString(
                L"[CInputQBBaseAddrWndUI] 获取广播服务器地址失败（" +
                DescribePlatformAddressProblem(answer) + L"），输入的地址为：") +
                typed);
        ShowTip(DescribePlatformAddressProblem(answer));
        return;
    }
    const std::string& serverAddr = answer.serverAddr;
    // The globals serve the running program; the registry and BasicSet.ini keep the same pair
    // beyond it.
    g_strServerAddr = serverAddr;
    g_strBasicAddr = platformAddr;
    CommonTools::WriteRegValue(L"BasicAddr", CommonTools::StringToWString(platformAddr));
    WriteServerIpValue(serverAddr);
    WriteAddressSetting(L"QBBaseAddr", CommonTools::StringToWString(platformAddr), L"BasicSet.ini");
    WriteAddressSetting(L"QBServerIp", CommonTools::StringToWString(serverAddr), L"BasicSet.ini");
    Close(1);
}

bool WriteServerIpValue(const std::string& serverAddr) {
    // Keeps a server address stored earlier from being overwritten with nothing.
    if (serverAddr.empty()) return false;
    return CommonTools::WriteRegValue(L"ServerIp", CommonTools::StringToWString(serverAddr));
}

bool WriteAddressSetting(const std::wstring& key, const std::wstring& value,
                         const std::wstring& fileName) {
    return CommonTools::WriteIniString(L"Address", key, value, fileName);
}

// The dialog is a local object, so its modal loop has to end before this function returns.
// Centring needs an existing window and therefore follows Create.
int ShowPlatformAddressDialog(const std::wstring& tip) {
    CInputQBBaseAddrWndUI dialog(tip);
    dialog.Create(0, L"InputQBBaseAddrWnd", kit::kDialogStyle, kit::kEdgeDropExStyle);
    dialog.CenterWindow();
    return dialog.ShowModal();
}
