/*
 * Shows the stream settings in a modal dialog and writes them when the user confirms. InitWindow
 * fills the edits: the address comes from the server through a worker under the loading window,
 * the stream name and the folder from the ini settings. From then on the edits hold the pending
 * values, and picking a folder changes only its edit. SaveSettings reads the edits back, checks
 * them, writes them on a worker and closes with 1, while cancelling closes with 2 and writes
 * nothing.
 */
#include "live/CSettingWndUI.h"

#include "CommonTools/AppDirectory.h"
#include "CommonTools/GbkFit.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/StringConvert.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/PickFolder.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

const CSettingWndUI::NotifyRow CSettingWndUI::kNotifyRows[] = {
    {L"btnClose", kit::kNotifyClick, &CSettingWndUI::OnCancel},
    {L"btnCancel", kit::kNotifyClick, &CSettingWndUI::OnCancel},
    {L"btnOk", kit::kNotifyClick, &CSettingWndUI::OnOk},
    {L"btnModifyMedia", kit::kNotifyClick, &CSettingWndUI::OnModify},
};

void CSettingWndUI::Open(HWND parent) {
    CSettingWndUI dialog;
    dialog.Create(parent, L"设置", kit::kDialogStyle, kit::kEdgeExStyle);
    dialog.CenterWindow();
    dialog.ShowModal();
}

void CSettingWndUI::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kNotifyRows, msg, *this); }

// A control missing from the skin gives the same empty text as an emptied edit, so callers cannot
// tell the two apart.
std::wstring CSettingWndUI::TextOf(const wchar_t* name) {
    kit::CControlUI* c = m_PaintManager.FindControl(name);
    return c ? c->GetText() : std::wstring();
}

void CSettingWndUI::InitWindow() {
    std::string addr;
    const std::string base = g_strServerAddr;
    RunUnderLoading<std::string>(
        GetMainFrameWindow(), kLoadingSeconds, [base] { return GetStreamMediaServerAddr(base); },
        addr);
    if (kit::CControlUI* c = m_PaintManager.FindControl(L"editAddr"))
        c->SetText(CommonTools::StringToWString(addr));
    if (kit::CControlUI* c = m_PaintManager.FindControl(L"editStreamName"))
        c->SetText(CommonTools::ReadBasicSetting(L"StreamName"));
    // Without a folder of recordings the one the live start falls back to is shown; it is
    // stored only with the other settings, on OK.
    std::wstring folder = CommonTools::ReadBasicSetting(L"MediaSavedPath");
    if (folder.empty()) folder = CommonTools::AppPath(L"Media");
    if (kit::CControlUI* c = m_PaintManager.FindControl(L"editMediaSavedPath")) c->SetText(folder);
}

void CSettingWndUI::SaveSettings() {
    const std::wstring name = TextOf(L"editStreamName");
    const std::wstring folder = TextOf(L"editMediaSavedPath");
    // Both reach the live in GBK: a character it cannot hold would cut the name or the path.
    const std::wstring refusal =
        CommonTools::OutsideGbkRefusal({{L"流名称", name}, {L"录像保存路径", folder}});
    // A refusal leaves the dialog open with both edits as typed, so the user can correct them and
    // confirm again.
    if (!refusal.empty()) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, refusal);
        return;
    }
    bool saved = false;
    RunUnderLoading<bool>(
        GetHWND(), kLoadingSeconds,
        [name, folder] {
            // Two statements rather than one condition: with both calls joined by &&, a failed
            // write of the name would skip the write of the folder.
            const bool a = CommonTools::WriteBasicSetting(L"StreamName", name);
            const bool b = CommonTools::WriteBasicSetting(L"MediaSavedPath", folder);
            return a && b;
        },
        saved);
    Close(1);
}

void CSettingWndUI::OnModifyMedia() {
    std::wstring folder = CommonTools::ReadBasicSetting(L"MediaSavedPath");
    if (folder.empty()) folder = TextOf(L"editMediaSavedPath");
    // folder goes in as the present choice and comes back as the picked one; when PickFolder
    // returns false the edit keeps its text.
    if (!PickFolder(GetHWND(), folder)) return;
    if (kit::CControlUI* c = m_PaintManager.FindControl(L"editMediaSavedPath")) c->SetText(folder);
}

void CSettingWndUI::OnCancel(kit::TNotifyUI&) { Close(2); }
void CSettingWndUI::OnOk(kit::TNotifyUI&) { SaveSettings(); }
void CSettingWndUI::OnModify(kit::TNotifyUI&) { OnModifyMedia(); }
