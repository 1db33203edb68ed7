#include "admin/CEditTerminalWndUI.h"

#include "CommonTools/StringConvert.h"
#include "admin/TerminalDialogRules.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CEditUI.h"
#include "service/LoginGlobals.h"
#include "service/TerminalService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/frame/ShellGlobals.h"

using CommonTools::CStringToString;

const CEditTerminalWndUI::NotifyRow CEditTerminalWndUI::kNotifyRows[] = {
    {L"btnOk", kit::kNotifyClick, &CEditTerminalWndUI::OnOk},
    {L"btnCancel", kit::kNotifyClick, &CEditTerminalWndUI::OnClose},
    {L"btnClose", kit::kNotifyClick, &CEditTerminalWndUI::OnClose},
};

CEditTerminalWndUI::CEditTerminalWndUI(int terminalId, std::wstring name, std::wstring position,
                                       int deviceType, int nameLocked, int extend)
    : m_nTerminalId(terminalId),
      m_strName(std::move(name)),
      m_strPosition(std::move(position)),
      m_nDeviceType(deviceType),
      m_nNameLocked(nameLocked),
      m_nExtend(extend) {}

CEditTerminalWndUI::~CEditTerminalWndUI() = default;

void CEditTerminalWndUI::InitWindow() {
    if (kit::CControlUI* edit = Find(L"editTerminalName")) {
        edit->SetText(m_strName);
        if (m_nNameLocked == 1) {
            // Neither the mouse nor the keyboard may change it.
            edit->SetMouseEnabled(false);
            if (auto* e = dynamic_cast<kit::CEditUI*>(edit)) e->SetReadOnly(true);
            edit->SetAttribute(L"bkcolor", L"#f4f6fa");
            edit->SetAttribute(L"textcolor", L"#8a94a6");
        }
    }
    if (kit::CControlUI* edit = Find(L"editTerminalPosition")) edit->SetText(m_strPosition);
    if (auto* combo = dynamic_cast<kit::CComboUI*>(Find(L"comboDeviceType")))
        combo->SelectItem(DeviceTypeItem(m_nDeviceType), false, false);
}

void CEditTerminalWndUI::Notify(kit::TNotifyUI& msg) {
    kit::DispatchNotify(kNotifyRows, msg, *this);
}

void CEditTerminalWndUI::OnClose(kit::TNotifyUI&) { Close(2); }

void CEditTerminalWndUI::OnOk(kit::TNotifyUI&) {
    kit::CControlUI* nameEdit = Find(L"editTerminalName");
    kit::CControlUI* posEdit = Find(L"editTerminalPosition");
    auto* combo = dynamic_cast<kit::CComboUI*>(Find(L"comboDeviceType"));
    const std::wstring name = m_nNameLocked == 1 || !nameEdit ? m_strName : nameEdit->GetText();
    const std::string deviceName = CStringToString(name);
    const std::string position = CStringToString(posEdit ? posEdit->GetText() : m_strPosition);
    const int type = DeviceTypeToSave(combo ? combo->GetCurSel() : -1, m_nDeviceType);
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID;
    const int id = m_nTerminalId, extend = m_nExtend;
    bool saved = false;
    RunUnderLoading<bool>(
        GetMainFrameWindow(), 5,
        [=] { return EditDevice(base, id, deviceName, position, user, type, extend); }, saved);
    Close(saved ? 1 : 8);
}
