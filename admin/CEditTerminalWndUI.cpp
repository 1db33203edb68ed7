/*
 * Fills the edit dialog from the values its constructor was given and, on OK, sends the edit from
 * a worker under the loading window. A confirmed save closes the dialog at once. Otherwise the
 * code fetches the terminals and looks for one that matches the edit in ID, name, position and
 * type, so a save whose answer was lost still counts as done. A wait that ran out is remembered
 * and told in the final box instead of in one of its own.
 */
#include "admin/CEditTerminalWndUI.h"

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "admin/TerminalDialogRules.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CEditUI.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/TerminalService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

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
    // A locked name is taken from m_strName, not from the field, so the request carries the
    // original whatever the field holds. The same goes for a skin without the field.
    const std::wstring name = m_nNameLocked == 1 || !nameEdit ? m_strName : nameEdit->GetText();
    const std::wstring where = posEdit ? posEdit->GetText() : m_strPosition;
    // What the server sent goes back as it came; only a changed text must fit GBK.
    const std::wstring refusal =
        CommonTools::OutsideGbkRefusal({{L"终端名称", name == m_strName ? L"" : name},
                                        {L"位置", where == m_strPosition ? L"" : where}});
    // The check was given an empty text in place of an unchanged one: with the name kept and the
    // position edited, only the position can be refused.
    if (!refusal.empty()) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, refusal);
        return;
    }
    const std::string deviceName = platform::WideToUtf8(name);
    const std::string position = platform::WideToUtf8(where);
    // A missing combo is passed as -1, together with the type the dialog was opened with.
    const int type = DeviceTypeToSave(combo ? combo->GetCurSel() : -1, m_nDeviceType);
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID;
    // The members are copied to locals so that the worker's [=] captures values and not `this`;
    // the worker then needs nothing of the dialog.
    const int id = m_nTerminalId, extend = m_nExtend;
    bool saved = false;
    // A wait that ran out is told once, in the box that follows.
    bool late = !RunUnderLoading<bool>(
        GetMainFrameWindow(), kLoadingSeconds,
        [=] { return EditDeviceUtf8(base, id, deviceName, position, user, type, extend); }, saved,
        kWorkerDelayMs, LoadingTask::TimeoutBox::ToldByCaller);
    if (saved) {
        Close(1);
        return;
    }
    // Failed, late or lost: what the server holds now decides. The dialog keeps what the
    // user typed for another try.
    std::list<TerminalInfo> terminals;
    const ServerAnswer got = FetchUnderLoading<std::list<TerminalInfo>>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base](std::list<TerminalInfo>& out) { return SearchTerminal(base, out, -1, ""); },
        terminals);
    // Either wait may have run out, the save or this fetch; one flag keeps both for the single box
    // at the end.
    late = late || got.late;
    if (!got.ok) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, WithTimeOut(UnknownChangeText(false), late));
        return;
    }
    // The ID alone proves nothing: a terminal with the right ID but its old name means that the
    // edit did not arrive. The loop then runs out into the failure text below, and the dialog
    // stays open.
    for (const TerminalInfo& t : terminals)
        if (t.ID == id && CommonTools::ShownServerText(t.DeviceNameUtf8, t.DeviceName) == name &&
            CommonTools::ShownServerText(t.PositionUtf8, t.Position) == where &&
            t.DeviceType == type) {
            ShowMessageBox(GetHWND(), MSGBOX_OK, WithTimeOut(UnknownChangeText(true), late));
            Close(1);
            return;
        }
    ShowMessageBox(GetHWND(), MSGBOX_OK, WithTimeOut(L"编辑终端失败！", late));
}
