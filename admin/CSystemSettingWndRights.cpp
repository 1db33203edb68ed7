// The administrators' rights tab of the settings page: the list of broadcast administrators
// with their devices, the name search, and add, edit and delete through the rights editor.

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "admin/CAddUserWndUI.h"
#include "admin/CSystemSettingWnd.h"
#include "admin/CUserAuthUI.h"
#include "admin/ReadAdministrators.h"
#include "admin/UserAuthLayout.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CTileLayoutUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "service/PlatformService.h"
#include "shell/dialogs/CMyMessageBox.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

constexpr int kLoadingSeconds = 5;

}  // namespace

bool CSystemSettingWnd::ReloadAdministrators() {
    // A failed or late load keeps the rows of the last whole answer.
    const bool read = ReadAdministrators(m_vecUserRights).ok;
    if (read) m_bUserRightsRead = true;
    ShowUserAuthList();
    if (!read) ShowMessageBox(0, MSGBOX_OK, L"获取管理员列表失败！");
    return read;
}

void CSystemSettingWnd::ShowUserAuthList() {
    const int column = DeviceColumnWidth(m_rcPage.right - m_rcPage.left);
    if (kit::CControlUI* header = Find(L"labAutoWidth")) header->SetFixedWidth(column);
    auto* list = dynamic_cast<kit::CContainerUI*>(m_pRightList);
    if (!list) return;
    list->RemoveAll();
    int height = 0;
    for (int i : ShownUserIndexes(m_vecUserRights, m_strUserSearch)) {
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
    if (kit::CControlUI* failed = Find(L"labRightNoContent")) failed->SetVisible(!m_bUserRightsRead);
    if (kit::CControlUI* count = Find(L"labManagerCount"))
        count->SetText(m_bUserRightsRead ? std::to_wstring(list->GetCount()) : L"-");
}

void CSystemSettingWnd::OnUserSearchChanged(kit::TNotifyUI& msg) {
    m_strUserSearch = msg.pSender->GetText();
    if (m_pClearSearchUser) m_pClearSearchUser->SetVisible(!m_strUserSearch.empty());
    ShowUserAuthList();
}

void CSystemSettingWnd::OnClearUserSearch(kit::TNotifyUI&) {
    if (kit::CControlUI* edit = Find(L"editSearchUser")) edit->SetText(L"");
    m_strUserSearch.clear();
    if (m_pClearSearchUser) m_pClearSearchUser->SetVisible(false);
    ShowUserAuthList();
}

void CSystemSettingWnd::LoadPlatformUsers() {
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
    // A wait that ran out was told by the loading window itself.
    if (got.failure.failure != RequestFailure::TimedOut)
        ShowMessageBox(0, MSGBOX_OK, LoadFailureText(L"平台用户列表", got.failure));
}

int CSystemSettingWnd::RunRightsEditor(CAddUserWndUI& editor) {
    if (!editor.Create(GetHWND(), L"", kit::kDialogStyle, kit::kEdgeExStyle)) return 0;
    editor.CenterWindow();
    return editor.ShowModal();
}

void CSystemSettingWnd::OnAddUserClick(kit::TNotifyUI&) { OnAddUserAuth(); }

void CSystemSettingWnd::OnAddUserAuth() {
    LoadPlatformUsers();
    // Only users who are not administrators yet: an administrator's rights are edited in his row.
    PlatformUserMap users = m_mapPlatformUsers;
    for (const UserRightInfo& u : m_vecUserRights) users.erase(ShownUserId(u));
    CAddUserWndUI editor(std::vector<int>(), std::string(), std::move(users));
    if (RunRightsEditor(editor) == 1) ReloadAdministrators();
}

void CSystemSettingWnd::OnEditUserAuth(kit::TNotifyUI& msg) {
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
    if (RunRightsEditor(editor) == 1) ReloadAdministrators();
}

void CSystemSettingWnd::OnDeleteUserAuth(kit::TNotifyUI& msg) {
    // Read before the question: the row belongs to the list, not to this handler.
    const std::string userId = platform::WideToUtf8(msg.pSender->GetUserData());
    if (!ShowMessageBox(0, MSGBOX_OKCANCEL, L"确定要删除该管理员吗？", {L"提示", 2})) return;
    bool deleted = false;
    const std::string base = g_strServerAddr;
    RunUnderLoading<bool>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, userId] { return DeleteUserAuth(base, userId); },
        deleted);
    if (deleted) {
        ReloadAdministrators();
        return;
    }
    // No answer, or a no: the rows show what the server holds now.
    if (!ReloadAdministrators()) {
        ShowMessageBox(0, MSGBOX_OK, UnknownChangeText(false));
        return;
    }
    bool present = false;
    for (const UserRightInfo& u : m_vecUserRights) present = present || UserIdUtf8Of(u) == userId;
    ShowMessageBox(0, MSGBOX_OK, present ? L"操作失败！" : UnknownChangeText(true));
}
