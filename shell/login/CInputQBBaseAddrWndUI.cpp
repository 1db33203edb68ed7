#include "shell/login/CInputQBBaseAddrWndUI.h"

#include "CommonTools/IniSettings.h"
#include "CommonTools/RegistrySettings.h"
#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "kit/core/controls/CControlUI.h"
#include "kit/core/window/WindowStyles.h"
#include "service/LoginGlobals.h"
#include "service/PlatformService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/login/PlatformAddressCheck.h"

namespace {

// One request of at most the HTTP time-out (20 s by default), with room to spare.
constexpr int kLookUpSeconds = 45;

}  // namespace

void CInputQBBaseAddrWndUI::Notify(kit::TNotifyUI& msg) {
    const std::wstring name = msg.pSender ? msg.pSender->GetName() : std::wstring();
    if (msg.sType == L"click") {
        if (name == L"closebtn" || name == L"btnCancel")
            Close(2);
        else if (name == L"btnOk")
            OnOK();
    } else if (msg.sType == L"return") {
        OnOK();
    }
}

void CInputQBBaseAddrWndUI::OnOK() {
    kit::CControlUI* edit = m_PaintManager.FindControl(L"QBBaseAddrEdit");
    if (!edit) {
        Close(2);
        return;
    }
    const std::string typed = CommonTools::WStringToString(edit->GetText());
    // The look-up runs on a worker; the dialog keeps painting under the loading window.
    PlatformLookUp answer;
    if (!IsWellFormedPlatformHost(typed)) {
        answer.problem = PlatformAddressProblem::Malformed;
    } else if (!RunUnderLoading<PlatformLookUp>(
                   GetHWND(), kLookUpSeconds, [typed] { return LookUpBroadcastServer(typed); },
                   answer)) {
        answer.failure.failure = RequestFailure::TimedOut;
    }
    if (answer.problem != PlatformAddressProblem::None) {
        CommonTools::log_helper::instance()->write(
            CommonTools::LOG_ERROR,
            CommonTools::WStringToString(
                L"[CInputQBBaseAddrWndUI] 获取广播服务器地址失败（" +
                DescribePlatformAddressProblem(answer) + L"），输入的地址为：") +
                typed);
        if (kit::CControlUI* tips = m_PaintManager.FindControl(L"check_tips")) {
            tips->SetText(DescribePlatformAddressProblem(answer));
            tips->SetVisible(true);
        }
        return;
    }
    const std::string& serverAddr = answer.serverAddr;
    g_strServerAddr = serverAddr;
    const std::string platformAddr = "http://" + typed + "/";
    g_strBasicAddr = platformAddr;
    CommonTools::WriteRegValue(L"BasicAddr", CommonTools::StringToWString(platformAddr));
    WriteServerIpValue(serverAddr);
    WriteAddressSetting(L"QBBaseAddr", CommonTools::StringToWString(platformAddr), L"BasicSet.ini");
    WriteAddressSetting(L"QBServerIp", CommonTools::StringToWString(serverAddr), L"BasicSet.ini");
    Close(1);
}

bool WriteServerIpValue(const std::string& serverAddr) {
    if (serverAddr.empty()) return false;
    return CommonTools::WriteRegValue(L"ServerIp", CommonTools::StringToWString(serverAddr));
}

bool WriteAddressSetting(const std::wstring& key, const std::wstring& value,
                         const std::wstring& fileName) {
    return CommonTools::WriteIniString(L"Address", key, value, fileName);
}

int ShowPlatformAddressDialog() {
    CInputQBBaseAddrWndUI dialog;
    dialog.Create(0, L"InputQBBaseAddrWnd", kit::kDialogStyle, kit::kEdgeDropExStyle);
    dialog.CenterWindow();
    return dialog.ShowModal();
}
