#include "shell/login/CInputQBBaseAddrWndUI.h"

#include "CommonTools/IniSettings.h"
#include "kit/core/controls/CControlUI.h"
#include "CommonTools/RegistrySettings.h"
#include "CommonTools/StringConvert.h"
#include "service/LoginGlobals.h"
#include "service/PlatformService.h"

void CInputQBBaseAddrWndUI::Notify(kit::TNotifyUI& msg) {
    const std::wstring name = msg.pSender ? msg.pSender->GetName() : std::wstring();
    if (msg.sType == L"click") {
        if (name == L"closebtn" || name == L"btnCancel") Close(2);
        else if (name == L"btnOk") OnOK();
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
    const std::string serverAddr = typed.empty() ? std::string() : GetSubSystemAddress(typed);
    if (serverAddr.empty()) {
        if (kit::CControlUI* tips = m_PaintManager.FindControl(L"check_tips")) tips->SetVisible(true);
        return;
    }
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

bool WriteAddressSetting(const std::wstring& key, const std::wstring& value, const std::wstring& fileName) {
    return CommonTools::WriteIniString(L"Address", key, value, fileName);
}

int ShowPlatformAddressDialog() {
    CInputQBBaseAddrWndUI dialog;
    dialog.Create(0, L"InputQBBaseAddrWnd", 0x96C80000, 0x110);
    dialog.CenterWindow();
    return dialog.ShowModal();
}
