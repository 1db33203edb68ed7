/*
 * Lets the user pick a platform user and terminals, and saves them as that user's broadcast
 * rights. A timer set in InitWindow starts FirstLoad, which fills the user combo and then loads
 * the terminal tree into m_picker. OnOk turns the picker's keys and the ids given at construction
 * into one rights record and sends it. When the save is not confirmed, ReadServerRights fetches
 * the administrators and the comparison with the record decides. m_bUnsure and m_bListed carry
 * what was learned from one OK to the next.
 */
#include "admin/CAddUserWndUI.h"

#include "CommonTools/CodePage.h"
#include "CommonTools/StringConvert.h"
#include "admin/ReadAdministrators.h"
#include "admin/TerminalKey.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CListLabelElementUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

constexpr int kSaved = 1, kClosed = 2;

}  // namespace

const CAddUserWndUI::NotifyRow CAddUserWndUI::kNotifyRows[] = {
    {L"btnClose", kit::kNotifyClick, &CAddUserWndUI::OnClose},
    {L"btnOk", kit::kNotifyClick, &CAddUserWndUI::OnOkClick},
    {L"btnTerminalDelete", kit::kNotifyClick, &CAddUserWndUI::OnDelete},
    {L"btnSelTerminal", kit::kNotifyClick, &CAddUserWndUI::OnRefresh},
    {L"btnPickerRetry", kit::kNotifyClick, &CAddUserWndUI::OnRetryTerminals},
    {L"cbAll", kit::kNotifyClick, &CAddUserWndUI::OnAll},
    {L"btnClearAll", kit::kNotifyClick, &CAddUserWndUI::OnClearAll},
    {L"cbAllOneAreaTerminal", kit::kNotifyClick, &CAddUserWndUI::OnAreaAll},
    {L"combo_UserType", kit::kNotifyItemSelect, &CAddUserWndUI::OnUserType},
    {L"TreeCombo", kit::kNotifyCheckBoxDbClick, &CAddUserWndUI::OnToggleDbClick},
    // Terminal nodes are named "B_" and their area's id.
    {L"B_", kit::kNotifyTreeItemDbClick, &CAddUserWndUI::OnTreeDbClick, kit::NameMatch::Prefix},
};

// Leaves the extend ids empty. The mode does not follow from the constructor chosen but from the
// user id: an empty one means add.
CAddUserWndUI::CAddUserWndUI(std::vector<int> deviceIds, std::string userId, PlatformUserMap users)
    : CAddUserWndUI(std::move(deviceIds), {}, std::move(userId), std::move(users)) {}

CAddUserWndUI::CAddUserWndUI(std::vector<int> deviceIds, std::vector<int> extendIds,
                             std::string userId, PlatformUserMap users)
    : m_strUserId(std::move(userId)),
      m_mapPlatformUsers(std::move(users)),
      m_vecDeviceIds(std::move(deviceIds)),
      m_vecExtendIds(std::move(extendIds)) {}

CAddUserWndUI::~CAddUserWndUI() = default;

void CAddUserWndUI::InitWindow() {
    if (IsEditMode()) {
        if (kit::CControlUI* title = m_PaintManager.FindControl(L"labWndName"))
            title->SetText(L"编辑广播管理员权限");
        if (kit::CControlUI* caption = m_PaintManager.FindControl(L"labUserChoice"))
            caption->SetVisible(false);
    }
    // The first load waits under a loading window, so it is started from a timer and InitWindow
    // can return first.
    platform::SetTimer(GetHWND(), TIMER_ADD_USER_FIRST_LOAD, 100);
}

void CAddUserWndUI::OnTimer(UINT_PTR id) {
    if (id != TIMER_ADD_USER_FIRST_LOAD) return;
    // Stopped before the load: the timer repeats, and another tick during the wait would start a
    // second load.
    platform::KillTimer(GetHWND(), TIMER_ADD_USER_FIRST_LOAD);
    FirstLoad();
}

// Add mode starts with the users of kind 1, edit mode with the kind of the user being edited. The
// combo is filled before the terminals, so it is usable even when their load fails.
void CAddUserWndUI::FirstLoad() {
    if (!IsEditMode()) {
        FillUserCombo(1);
    } else {
        // A user the platform no longer lists keeps his account: the entry carries it.
        const std::wstring id = platform::Utf8ToWide(m_strUserId);
        // The lookup inserts an empty entry when the id is absent, and the empty UserID gives that
        // away. Such an entry gets the id and kind 1 but no name, so user 42 is shown as " (42)".
        PlatformUserInfo& user = m_mapPlatformUsers[id];
        if (user.UserID.empty()) {
            user.UserID = id;
            user.Kind = 1;
        }
        FillUserCombo(user.Kind);
    }
    LoadTerminals();
}

void CAddUserWndUI::LoadTerminals() {
    PickerLoad load;
    const std::string base = g_strServerAddr;
    if (!RunUnderLoading<PickerLoad>(
            GetHWND(), kLoadingSeconds, [base] { return LoadPickerAreas(base); }, load,
            kWorkerDelayMs, LoadingTask::TimeoutBox::ToldByCaller)) {
        // The tree shown stays as it was.
        ShowTerminalFailure(true);
        ShowMessageBox(GetHWND(), MSGBOX_OK, LoadFailureText(L"终端列表", TimeOutIf(true)));
        return;
    }
    // A retry keeps what the user chose so far and the rights of areas still unread, as a
    // save would send them.
    const UserRightInfo kept = RightsFromKeys("", m_picker.SelectedKeys(), m_picker.LoadedKeys(),
                                              m_vecDeviceIds, m_vecExtendIds);
    // Build takes plain ids, so only the keys of the kept rights are passed on.
    auto ids = [](const std::map<int, std::string>& m) {
        std::vector<int> v;
        for (const auto& entry : m) v.push_back(entry.first);
        return v;
    };
    // Must follow the computing of `kept`, which reads the selected and loaded keys out of the
    // picker.
    m_picker.Reset();
    m_picker.Build(m_PaintManager, load.areas, ids(kept.Devices), ids(kept.Extends));
    if (kit::CControlUI* root = m_PaintManager.GetRoot()) root->Invalidate();
    // A partly read list is still shown, together with the failure line; a complete one hides the
    // line left by an earlier failure.
    ShowTerminalFailure(!load.whole);
    // Rights in an area that could not be read are kept by the save; the user is told why
    // its terminals are missing.
    if (!load.whole) ShowMessageBox(GetHWND(), MSGBOX_OK, L"获取终端列表失败！");
}

void CAddUserWndUI::ShowTerminalFailure(bool failed) {
    if (kit::CControlUI* view = m_PaintManager.FindControl(L"vlPickerFailed"))
        view->SetVisible(failed);
}

// Builds from the ids given at construction and does not reset the picker first, unlike
// LoadTerminals, which carries over the current choice.
void CAddUserWndUI::BuildTerminalTree(const std::vector<PickerArea>& areas) {
    m_picker.Build(m_PaintManager, areas, m_vecDeviceIds, m_vecExtendIds);
    // Added controls only ask for a layout; the window must be drawn again too.
    if (kit::CControlUI* root = m_PaintManager.GetRoot()) root->Invalidate();
}

// Lists the users of one kind and shows that kind in the other combo. Both are locked in edit
// mode, where the user is fixed.
void CAddUserWndUI::FillUserCombo(int listKind) {
    auto* users = dynamic_cast<kit::CComboUI*>(m_PaintManager.FindControl(L"combo_User"));
    auto* kinds = dynamic_cast<kit::CComboUI*>(m_PaintManager.FindControl(L"combo_UserType"));
    if (users) {
        users->RemoveAll();
        int position = 0, added = 0;
        for (const auto& [id, user] : m_mapPlatformUsers) {
            if (user.Kind != listKind) continue;
            auto* item = new kit::CListLabelElementUI;
            item->SetText(user.UserName + L" (" + user.UserID + L")");
            item->SetAttribute(L"align", L"center");
            item->SetUserData(user.UserID);
            users->Add(item);
            // The position counts only the users listed, not the whole map. With users A (kind 2),
            // B and C (kind 1) and C being edited, B takes 0 and C gives position 1. Without a
            // match the first one is selected.
            if (platform::WideToUtf8(user.UserID) == m_strUserId) position = added;
            ++added;
        }
        if (!m_mapPlatformUsers.empty()) users->SelectItem(position, false, false);
        if (IsEditMode()) users->SetEnabled(false);
    }
    if (kinds) {
        // Quietly: a pick of the kind already shown must not fill the users once more.
        for (int i = 0; i < kinds->GetCount(); ++i)
            if (std::wcstol(kinds->GetItemAt(i)->GetUserData().c_str(), nullptr, 10) == listKind) {
                kinds->SelectItem(i, false, false);
                break;
            }
        if (IsEditMode()) kinds->SetEnabled(false);
    }
}

void CAddUserWndUI::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kNotifyRows, msg, *this); }

void CAddUserWndUI::OnClose(kit::TNotifyUI&) { Close(kClosed); }
void CAddUserWndUI::OnOkClick(kit::TNotifyUI&) { OnOk(); }

// Each entry of the kind combo carries its kind as a number in its user data. With nothing
// selected the user list stays as it is.
void CAddUserWndUI::OnUserType(kit::TNotifyUI& msg) {
    auto* kinds = dynamic_cast<kit::CComboUI*>(msg.pSender);
    if (!kinds || kinds->GetCurSel() < 0) return;
    FillUserCombo(static_cast<int>(
        std::wcstol(kinds->GetItemAt(kinds->GetCurSel())->GetUserData().c_str(), nullptr, 10)));
}

// Checks the choice, looks at the server first if an earlier add is unresolved, then saves. Any
// result but a clear success is settled by reading the administrators back. Every path that does
// not close the dialog keeps the choices.
void CAddUserWndUI::OnOk() {
    std::string userId = m_strUserId;
    // Edit mode keeps the id the dialog was opened with; only an add takes it from the combo's
    // user data.
    if (!IsEditMode()) {
        auto* users = dynamic_cast<kit::CComboUI*>(m_PaintManager.FindControl(L"combo_User"));
        if (users && users->GetCurSel() >= 0)
            userId = platform::WideToUtf8(users->GetItemAt(users->GetCurSel())->GetUserData());
    }
    if (userId.empty()) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, L"请选择用户！");
        return;
    }
    if (m_picker.SelectedKeys().empty()) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, L"已选终端不能为空！");
        return;
    }
    // The ids from construction go in beside the keys so that rights in areas that were not loaded
    // survive the save. The GBK id drops characters that GBK lacks, so the UTF-8 id set next is
    // the one that is complete.
    UserRightInfo rights = RightsFromKeys(
        CommonTools::Utf8ToGbk(userId, CommonTools::BadChar::Skip), m_picker.SelectedKeys(),
        m_picker.LoadedKeys(), m_vecDeviceIds, m_vecExtendIds);
    rights.UserIdUtf8 = userId;  // goes out as the server or the platform wrote it
    // Compares ids only, not the texts stored with them. The maps are sorted, so order plays no
    // part: devices 3 and 7 equal 7 and 3, but not 3 alone.
    auto sameRights = [&rights](const UserRightInfo& held) {
        auto keys = [](const std::map<int, std::string>& m) {
            std::vector<int> k;
            for (const auto& entry : m) k.push_back(entry.first);
            return k;
        };
        return keys(held.Devices) == keys(rights.Devices) &&
               keys(held.Extends) == keys(rights.Extends);
    };
    bool listed = false;
    UserRightInfo held;
    bool late = false;
    if (!IsEditMode() && m_bUnsure) {
        // The last add may have been made: look before adding again.
        if (!ReadServerRights(userId, listed, held, late)) {
            ShowMessageBox(GetHWND(), MSGBOX_OK, WithTimeOut(UnknownChangeText(false), late));
            return;
        }
        m_bUnsure = false;
        // If the user is listed with other rights, the code goes on to the save, which then runs
        // as an update.
        m_bListed = listed;
        if (listed && sameRights(held)) {
            Close(kSaved);
            return;
        }
    }
    const std::string base = g_strServerAddr;
    // Groups as (editing or listed) ? 2 : 1, so 2 changes an existing administrator and 1 adds
    // one.
    const int mode = IsEditMode() || m_bListed ? 2 : 1;
    bool saved = false;
    // A wait that ran out is told once, in the box that follows.
    late = !RunUnderLoading<bool>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, rights, mode] { return SaveUserAuth(base, rights, mode); }, saved, kWorkerDelayMs,
        LoadingTask::TimeoutBox::ToldByCaller);
    if (saved) {
        Close(kSaved);
        return;
    }
    // Failed, late or lost: what the server holds decides; the choices stay for another try.
    if (!ReadServerRights(userId, listed, held, late)) {
        // An edit needs no look first, since repeating it only sets the same rights again.
        m_bUnsure = !IsEditMode();
        ShowMessageBox(GetHWND(), MSGBOX_OK, WithTimeOut(UnknownChangeText(false), late));
        return;
    }
    // Recorded even though the save failed: the user may be listed with other rights, and the next
    // try must then update him.
    m_bListed = listed;
    // The server holds exactly what was asked, so the lost or late answer counts as a save once
    // the user has been told.
    if (listed && sameRights(held)) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, WithTimeOut(UnknownChangeText(true), late));
        Close(kSaved);
        return;
    }
    ShowMessageBox(GetHWND(), MSGBOX_OK, WithTimeOut(L"操作失败！", late));
}

// `listed` is written only when the list was read, and `rights` only when the user is in it.
// `late` is raised by a timeout but never cleared, so one from the save before it remains.
bool CAddUserWndUI::ReadServerRights(const std::string& userId, bool& listed, UserRightInfo& rights,
                                     bool& late) {
    std::vector<UserRightInfo> users;
    const ServerAnswer got = ReadAdministrators(users);
    late = late || got.failure.failure == RequestFailure::TimedOut;
    if (!got.ok) return false;
    listed = false;
    for (const UserRightInfo& u : users)
        if (UserIdUtf8Of(u) == userId) {
            listed = true;
            rights = u;
            break;
        }
    return true;
}
