// The terminal tab of the settings page: the area filter, the name search, one card per
// terminal with the right to manage it, and the delete of a terminal.

#include <set>

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "admin/CSystemSettingWnd.h"
#include "admin/CTerminalManagePanelUI.h"
#include "admin/ManageCardGrid.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/CListLabelElementUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CTileLayoutUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/strings/CaseFold.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "service/TerminalService.h"
#include "shell/dialogs/CMyMessageBox.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

// The worker hands one of these back by value, so the page's own lists stay as they are until the
// caller has checked the result.
struct TerminalLoad {
    bool read = false;  // both lists came whole
    std::list<TerminalInfo> terminals;
    std::vector<UserAuthDeviceInfo> rights;
};

}  // namespace

// Area -1 lets terminals of any area through, while 0 is a real filter that keeps just those whose
// BuildingID is 0. The search runs on the name as the card shows it, without regard to case.
bool TerminalPassesFilter(const TerminalInfo& terminal, int areaId, const std::wstring& search) {
    if (areaId != -1 && terminal.BuildingID != areaId) return false;
    return platform::ContainsCaseBlind(
        CommonTools::ShownServerText(terminal.DeviceNameUtf8, terminal.DeviceName), search);
}

// Refills the area combo from the known area names, then fetches terminals and rights and rebuilds
// the cards. A failed fetch keeps the lists of the last good one and returns false, which
// OnDeleteTerminal relies on.
bool CSystemSettingWnd::LoadTerminalTab() {
    if (m_pAreaCombo) {
        // This vector runs parallel to the combo items, and OnAreaFilterSelected looks ids up by
        // position. The two seeds match the two fixed entries added below. With areas 7 and 9 it
        // becomes -1, 0, 7, 9, so selection 3 filters on area 9.
        m_vecAreaFilterIds = {-1, 0};
        m_pAreaCombo->RemoveAll();
        const int wanted = m_nJumpAreaId >= 1 ? m_nJumpAreaId : m_nCurAreaId;
        auto add = [this, wanted](const std::wstring& text, int id) {
            auto* item = new kit::CListLabelElementUI;
            item->SetAttribute(L"text", text);
            m_pAreaCombo->Add(item);
            if (id == wanted && id > 0) m_pAreaCombo->SelectItem(m_pAreaCombo->GetCount() - 1);
        };
        add(L"所有区域", -1);
        add(L"未分区域", 0);
        for (const auto& [id, name] : m_mapAreaNames) {
            // An unnamed area must be left out of both the vector and the combo, or later
            // positions would point at the wrong id.
            if (name.empty()) continue;
            m_vecAreaFilterIds.push_back(id);
            add(name, id);
        }
        // Nothing is selected yet when no named area matched the wanted id, for example because
        // that area has gone, so the combo falls back to the entry for all areas.
        if (m_pAreaCombo->GetCurSel() < 0) m_pAreaCombo->SelectItem(0);
    }
    // The jump counts for one load; left standing, it would override the user's own filter on the
    // next reload.
    m_nJumpAreaId = 0;
    TerminalLoad loaded;
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID;
    const bool inTime = RunUnderLoading<TerminalLoad>(
        GetMainFrameWindow(), 5,
        [base, user] {
            TerminalLoad r;
            // Rights are asked for only after the terminals came. Terminals without rights count
            // as a failure, since each card would otherwise be built as if the user might not
            // manage it.
            r.read = SearchTerminal(base, r.terminals, -1, "") &&
                     GetUserAuth(base, user, r.rights);
            return r;
        },
        loaded);
    const bool read = inTime && loaded.read;
    if (read) {
        m_listTerminals = std::move(loaded.terminals);
        m_vecAuthDevices = std::move(loaded.rights);
        // Not reset by a later failure, because the lists from the earlier answer are still held
        // and shown.
        m_bTerminalsRead = true;
    }
    BuildTerminalCards();
    if (!read) ShowMessageBox(0, MSGBOX_OK, L"获取终端列表失败！");
    return read;
}

void CSystemSettingWnd::OnAreaFilterSelected(kit::TNotifyUI&) {
    if (!m_pAreaCombo) return;
    // Item positions translate to area ids here; a selection out of range keeps the previous
    // filter. The cards are rebuilt from the lists in memory, without asking the server.
    const int sel = m_pAreaCombo->GetCurSel();
    if (sel >= 0 && sel < static_cast<int>(m_vecAreaFilterIds.size()))
        m_nCurAreaId = m_vecAreaFilterIds[sel];
    BuildTerminalCards();
}

void CSystemSettingWnd::BuildTerminalCards() {
    std::set<int> rights;
    for (const UserAuthDeviceInfo& d : m_vecAuthDevices) rights.insert(d.ID);
    if (!m_pTerminalList) return;
    // An earlier pass without matches may have hidden the list, so it is shown again before the
    // cards are counted.
    m_pTerminalList->SetVisible(true);
    if (kit::CControlUI* none = Find(L"hlTerminalNoContent")) none->SetVisible(false);
    m_pTerminalList->RemoveAll();
    const int width = platform::GetScreenMetrics().screen.cx;
    const CardGrid grid = MakeCardGrid(width, kManageCards);
    int shown = 0;
    for (const TerminalInfo& t : m_listTerminals) {
        if (!TerminalPassesFilter(t, m_nCurAreaId, m_strTerminalSearch)) continue;
        auto* card = new CTerminalManagePanelUI(t, rights.count(t.ID) > 0);
        // Only terminals that pass the filter take a grid place, so no gaps appear: if the third
        // of five is filtered out, the fourth gets index 2.
        const POINT place = CardGridPosition(grid, shown++);
        card->SetFloat(true);
        card->SetFixedXY(SIZE{place.x, place.y});
        m_pTerminalList->Add(card);
    }
    if (shown == 0) {
        m_pTerminalList->SetVisible(false);
        if (kit::CControlUI* none = Find(L"hlTerminalNoContent")) none->SetVisible(true);
    } else {
        m_pTerminalList->SetFixedHeight(TerminalListHeight(width, shown));
    }
    // Never read: "暂无终端" and a count of 0 would pass for the server's answer.
    if (kit::CControlUI* text = Find(L"labTerminalNoContent"))
        text->SetText(m_bTerminalsRead ? L"暂无终端" : L"获取终端列表失败！");
    if (kit::CControlUI* count = Find(L"labTerminalNum"))
        count->SetText(m_bTerminalsRead ? std::to_wstring(shown) : L"-");
}

void CSystemSettingWnd::OnTerminalSearchChanged(kit::TNotifyUI& msg) {
    m_strTerminalSearch = msg.pSender->GetText();
    if (m_pClearSearchTerminal) m_pClearSearchTerminal->SetVisible(!m_strTerminalSearch.empty());
    BuildTerminalCards();
}

void CSystemSettingWnd::OnClearTerminalSearch(kit::TNotifyUI&) {
    if (kit::CControlUI* edit = Find(L"editSearch")) edit->SetText(L"");
    // Cleared here as well as in the edit, so the rebuild below does not depend on a change notice
    // from the control.
    m_strTerminalSearch.clear();
    if (m_pClearSearchTerminal) m_pClearSearchTerminal->SetVisible(false);
    BuildTerminalCards();
}

void CSystemSettingWnd::OnTerminalCount(kit::TNotifyUI& msg) {
    const int id = std::atoi(platform::WideToUtf8(msg.pSender->GetUserData()).c_str());
    // Text that is not a number reads as 0 and is refused along with it, so a jump needs a real
    // area id.
    if (id <= 0) return;
    // Must be set before the tab is shown, because LoadTerminalTab reads it to choose the combo
    // entry and then clears it.
    m_nJumpAreaId = id;
    if (auto* option = dynamic_cast<kit::COptionUI*>(Find(L"optTerminalManager"))) {
        // With the tab already selected there is no selection to change, so the tab's load is
        // started directly.
        if (option->IsSelected())
            OnTabShown(2);
        else
            option->Selected(true);
    }
}

void CSystemSettingWnd::OnDeleteTerminal(kit::TNotifyUI& msg) {
    if (!ShowMessageBox(0, MSGBOX_OKCANCEL, L"确定要删除该终端吗？")) return;
    const int id = std::atoi(platform::WideToUtf8(msg.pSender->GetUserData()).c_str());
    bool deleted = false;
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID;
    const bool inTime = RunUnderLoading<bool>(
        GetMainFrameWindow(), 5, [base, id, user] { return DeleteDevice(base, id, user); },
        deleted);
    if (inTime && deleted) {
        platform::SetTimer(GetHWND(), TIMER_SETTINGS_TERMINALS, 100);
        return;
    }
    // No answer, or a no: the cards show what the server holds now.
    if (!LoadTerminalTab()) {
        // The list in memory is the old one in this case, so finding the terminal in it would
        // prove nothing about the delete.
        ShowMessageBox(0, MSGBOX_OK, UnknownChangeText(false));
        return;
    }
    // The fresh list settles what the answer did not: a terminal still there was not deleted,
    // while one that is gone may have been removed although the reply was lost.
    bool present = false;
    for (const TerminalInfo& t : m_listTerminals) present = present || t.ID == id;
    ShowMessageBox(0, MSGBOX_OK, present ? L"删除终端失败！" : UnknownChangeText(true));
}
