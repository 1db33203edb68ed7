// The administrators' rights tab of the settings page: the list of broadcast administrators
// with their devices, the name search, and add, edit and delete through the rights editor.

#include "admin/SettingsRights.h"

#include "CommonTools/GbkFit.h"
#include "admin/CAddUserWndUI.h"
#include "admin/CUserAuthUI.h"
#include "admin/ReadAdministrators.h"
#include "admin/SettingsWindow.h"
#include "admin/UserAuthLayout.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/layout/CTileLayoutUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "service/PlatformService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

const SettingsRights::NotifyRow SettingsRights::kRows[] = {
    {L"btnAddUser", kit::kNotifyClick, &SettingsRights::OnAddUserAuth},
    {L"btnEditUserAuth", kit::kNotifyClick, &SettingsRights::OnEditUserAuth},
    {L"btnDeleteUserAuth", kit::kNotifyClick, &SettingsRights::OnDeleteUserAuth},
    {L"btnClearSearchUser", kit::kNotifyClick, &SettingsRights::OnClearSearch},
    {L"editSearchUser", kit::kNotifyTextChanged, &SettingsRights::OnSearchChanged},
};

SettingsRights::SettingsRights(SettingsWindow& window, int pageWidth)
    : m_window(window),
      m_nPageWidth(pageWidth),
      m_search(L"editSearchUser", L"btnClearSearchUser") {}

void SettingsRights::Attach() {
    m_pRightList = m_window.Find(L"tlRightManager");
    m_search.Attach(m_window.Controls());
}

bool SettingsRights::Notify(kit::TNotifyUI& msg) { return kit::DispatchNotify(kRows, msg, *this); }

bool SettingsRights::Load() {
    // A failed or late load keeps the rows of the last whole answer.
    const ServerAnswer got = ReadAdministrators(m_vecUserRights);
    const bool read = got.ok;
    if (read) m_bUserRightsRead = true;
    ShowList();
    const bool late = got.failure.failure == RequestFailure::TimedOut;
    if (!read) ShowMessageBox(0, MSGBOX_OK, LoadFailureText(L"管理员列表", TimeOutIf(late)));
    return read;
}

void SettingsRights::ShowList() {
    const int column = DeviceColumnWidth(m_nPageWidth);
    if (kit::CControlUI* header = m_window.Find(L"labAutoWidth")) header->SetFixedWidth(column);
    auto* list = dynamic_cast<kit::CContainerUI*>(m_pRightList);
    if (!list) return;
    list->RemoveAll();
    int height = 0;
    for (int i : ShownUserIndexes(m_vecUserRights, m_search.Text())) {
        auto* row = new CUserAuthUI(m_vecUserRights[i], i + 1);
        row->GetDeviceTiles()->SetFixedWidth(column);
        // Every other row a shade lighter: tall rows stay apart without a gap.
        if (list->GetCount() % 2) row->SetBkColor(0xFF223447);
        list->Add(row);
        height += row->GetFixedHeight();  // the list is as tall as its rows
    }
    list->SetFixedHeight(height);
    list->Invalidate();  // new rows only ask for a layout
    // Never read: no rows and a count of 0 would pass for the server's answer.
    if (kit::CControlUI* failed = m_window.Find(L"labRightNoContent"))
        failed->SetVisible(!m_bUserRightsRead);
    if (kit::CControlUI* count = m_window.Find(L"labManagerCount"))
        count->SetText(m_bUserRightsRead ? std::to_wstring(list->GetCount()) : L"-");
}

void SettingsRights::OnSearchChanged(kit::TNotifyUI& msg) {
    m_search.TakeText(msg);
    ShowList();
}

void SettingsRights::OnClearSearch(kit::TNotifyUI&) {
    m_search.Clear();
    ShowList();
}

void SettingsRights::LoadPlatformUsers() {
    // The worker fills its own copy; the page adopts it only when both lists came whole.
    PlatformUserMap users = m_mapPlatformUsers;
    const ServerAnswer got = FetchUnderLoading<PlatformUserMap>(
        GetMainFrameWindow(), kLoadingSeconds,
        [users](PlatformUserMap& out) {
            out = users;
            return GetPlatformUsers(out, 1) == 0 && GetPlatformUsers(out, 2) == 0;
        },
        m_mapPlatformUsers);
    if (got.ok) return;
    ShowMessageBox(0, MSGBOX_OK, LoadFailureText(L"平台用户列表", got.failure));
}

int SettingsRights::RunEditor(CAddUserWndUI& editor) {
    if (!editor.Create(m_window.Hwnd(), L"", kit::kDialogStyle, kit::kEdgeExStyle)) return 0;
    editor.CenterWindow();
    return editor.ShowModal();
}

void SettingsRights::OnAddUserAuth(kit::TNotifyUI&) {
    LoadPlatformUsers();
    // Only users who are not administrators yet: an administrator's rights are edited in his row.
    PlatformUserMap users = m_mapPlatformUsers;
    for (const UserRightInfo& u : m_vecUserRights) users.erase(ShownUserId(u));
    CAddUserWndUI editor(std::vector<int>(), std::string(), std::move(users));
    if (RunEditor(editor) == 1) Load();
}

void SettingsRights::OnEditUserAuth(kit::TNotifyUI& msg) {
    // The row carries the id as the server sent it; it goes back so.
    const std::wstring id = msg.pSender->GetUserData();
    const std::string userId = platform::WideToUtf8(id);
    LoadPlatformUsers();
    std::vector<int> devices, extends;
    PlatformUserMap users = m_mapPlatformUsers;
    for (const UserRightInfo& u : m_vecUserRights) {
        if (UserIdUtf8Of(u) != userId) continue;
        for (const auto& [device, name] : u.Devices) devices.push_back(device);
        for (const auto& [device, name] : u.Extends) extends.push_back(device);
        // One the platform no longer lists is still offered, under his own account.
        if (!users.count(id)) {
            PlatformUserInfo& missing = users[id];
            missing.UserID = id;
            missing.UserName = CommonTools::ShownServerText(u.UserNameUtf8, u.UserName);
            missing.Kind = u.UserType == 1 ? 2 : 1;
        }
        break;
    }
    CAddUserWndUI editor(devices, extends, userId, std::move(users));
    if (RunEditor(editor) == 1) Load();
}

void SettingsRights::OnDeleteUserAuth(kit::TNotifyUI& msg) {
    // Read before the question: the row belongs to the list, not to this handler.
    const std::string userId = platform::WideToUtf8(msg.pSender->GetUserData());
    if (!ShowMessageBox(0, MSGBOX_OKCANCEL, L"确定要删除该管理员吗？", {L"提示", 2})) return;
    bool deleted = false;
    const std::string base = g_strServerAddr;
    // A wait that ran out is told once, in the box that follows.
    const bool inTime = RunUnderLoading<bool>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, userId] { return DeleteUserAuth(base, userId); }, deleted, kWorkerDelayMs,
        LoadingTask::TimeoutBox::ToldByCaller);
    if (deleted) {
        Load();
        return;
    }
    // No answer, or a no: the rows show what the server holds now.
    if (!Load()) {
        ShowMessageBox(0, MSGBOX_OK, WithTimeOut(UnknownChangeText(false), !inTime));
        return;
    }
    bool present = false;
    for (const UserRightInfo& u : m_vecUserRights) present = present || UserIdUtf8Of(u) == userId;
    ShowMessageBox(0, MSGBOX_OK,
                   WithTimeOut(present ? L"操作失败！" : UnknownChangeText(true), !inTime));
}
