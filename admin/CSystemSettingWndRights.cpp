// The administrators' rights tab of the settings page: the list of broadcast administrators
// with their devices, the name search, and add, edit and delete through the rights editor.

#include <cwctype>

#include "CommonTools/StringConvert.h"
#include "admin/CAddUserWndUI.h"
#include "admin/CSystemSettingWnd.h"
#include "admin/CUserAuthUI.h"
#include "admin/ShowFrameMessageBox.h"
#include "admin/UserAuthLayout.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CTileLayoutUI.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "service/PlatformService.h"
#include "shell/dialogs/CMyMessageBox.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/ShellGlobals.h"

namespace {

constexpr int kLoadingSeconds = 5;
constexpr wchar_t kTitle[] = L"提示";

std::wstring LowerUserSearch(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

}  // namespace

void CSystemSettingWnd::ReloadAdministrators() {
    std::vector<UserRightInfo> users;
    const std::string base = g_strServerAddr;
    RunUnderLoading<std::vector<UserRightInfo>>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base] {
            std::vector<UserRightInfo> r;
            GetUsers(base, r);
            return r;
        },
        users);
    // A failed or late load shows an empty list, as a failed reply does.
    m_vecUserRights = std::move(users);
    ShowUserAuthList();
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
    if (kit::CControlUI* count = Find(L"labManagerCount"))
        count->SetText(std::to_wstring(list->GetCount()));
}

void CSystemSettingWnd::OnUserSearchChanged(kit::TNotifyUI& msg) {
    m_strUserSearch = LowerUserSearch(msg.pSender->GetText());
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
    // The worker fills its own copy; the page adopts it only when it came in time.
    PlatformUserMap users = m_mapPlatformUsers;
    RunUnderLoading<PlatformUserMap>(
        GetMainFrameWindow(), kLoadingSeconds,
        [users]() mutable {
            GetPlatformUsers(users, 1);
            GetPlatformUsers(users, 2);
            return users;
        },
        m_mapPlatformUsers);
}

int CSystemSettingWnd::RunRightsEditor(CAddUserWndUI& editor) {
    if (!editor.Create(GetHWND(), L"", 0x96C80000, 0x100)) return 0;
    editor.CenterWindow();
    return editor.ShowModal();
}

void CSystemSettingWnd::OnAddUserClick(kit::TNotifyUI&) { OnAddUserAuth(); }

void CSystemSettingWnd::OnAddUserAuth() {
    LoadPlatformUsers();
    CAddUserWndUI editor(std::vector<int>(), std::string(), m_mapPlatformUsers);
    if (RunRightsEditor(editor) == 1) ReloadAdministrators();
}

void CSystemSettingWnd::OnEditUserAuth(kit::TNotifyUI& msg) {
    const std::string userId = CommonTools::CStringToString(msg.pSender->GetUserData());
    LoadPlatformUsers();
    std::vector<int> devices, extends;
    PlatformUserMap users = m_mapPlatformUsers;
    for (const UserRightInfo& u : m_vecUserRights) {
        if (u.UserId != userId) continue;
        for (const auto& [id, name] : u.Devices) devices.push_back(id);
        for (const auto& [id, name] : u.Extends) extends.push_back(id);
        // One the platform no longer lists is still offered, under his own account.
        const std::wstring id = CommonTools::StringToCString(userId);
        if (!users.count(id)) {
            PlatformUserInfo& missing = users[id];
            missing.UserID = id;
            missing.UserName = CommonTools::StringToCString(u.UserName);
            missing.Kind = u.UserType == 1 ? 2 : 1;
        }
        break;
    }
    CAddUserWndUI editor(devices, extends, userId, std::move(users));
    if (RunRightsEditor(editor) == 1) ReloadAdministrators();
}

void CSystemSettingWnd::OnDeleteUserAuth(kit::TNotifyUI& msg) {
    // Read before the question: the row belongs to the list, not to this handler.
    const std::string userId = CommonTools::CStringToString(msg.pSender->GetUserData());
    if (!ShowFrameMessageBox(0, L"确定要删除该管理员吗？", MSGBOX_OKCANCEL, kTitle, 2)) return;
    bool deleted = false;
    const std::string base = g_strServerAddr;
    RunUnderLoading<bool>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, userId] { return DeleteUserAuth(base, userId); }, deleted);
    if (deleted)
        ReloadAdministrators();
    else
        ShowMessageBox(0, MSGBOX_OK, L"操作失败！", kTitle, 5, false);
}
