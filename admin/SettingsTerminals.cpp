// The terminal tab of the settings page: the area filter, the name search, one card per
// terminal with the right to manage it, the terminal dialog, and the delete of a terminal.

#include "admin/SettingsTerminals.h"

#include <cstdlib>
#include <set>

#include "admin/CEditTerminalWndUI.h"
#include "admin/CTerminalManagePanelUI.h"
#include "admin/ManageCardGrid.h"
#include "admin/SettingsAreas.h"
#include "admin/SettingsWindow.h"
#include "admin/TerminalDialogRules.h"
#include "admin/TerminalFilter.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CListLabelElementUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CTileLayoutUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "service/TerminalService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

// Taken only when both lists came whole.
struct TerminalLoad {
    // Filled by one search with area -1 and an empty text. The tab's own filter and name search
    // are applied later, in BuildCards, so changing them needs no new request.
    std::list<TerminalInfo> terminals;
    // BuildCards matches these IDs against the terminals' IDs to decide which cards get the right
    // to manage.
    std::vector<UserAuthDeviceInfo> rights;
};

}  // namespace

// A control renamed in the skin without its row here goes unhandled. btnTerminalNum sits on the
// area cards, yet its click is handled here because it changes this tab's filter.
const SettingsTerminals::NotifyRow SettingsTerminals::kRows[] = {
    {L"btnEditTerminal", kit::kNotifyClick, &SettingsTerminals::OnEditTerminal},
    {L"btnDeleteTerminal", kit::kNotifyClick, &SettingsTerminals::OnDeleteTerminal},
    {L"btnTerminalNum", kit::kNotifyClick, &SettingsTerminals::OnTerminalCount},
    {L"btnClearSearchTerminal", kit::kNotifyClick, &SettingsTerminals::OnClearSearch},
    {L"comboArea", kit::kNotifyItemSelect, &SettingsTerminals::OnAreaFilterSelected},
    {L"editSearch", kit::kNotifyTextChanged, &SettingsTerminals::OnSearchChanged},
};

// The areas are held by reference and their names are read again on each Load, so they must
// outlive this object.
SettingsTerminals::SettingsTerminals(SettingsWindow& window, const SettingsAreas& areas)
    : m_window(window), m_areas(areas), m_search(L"editSearch", L"btnClearSearchTerminal") {}

// Must run before Load. A control that is absent or of another class leaves a null pointer, which
// the later methods test for.
void SettingsTerminals::Attach() {
    m_pAreaCombo = dynamic_cast<kit::CComboUI*>(m_window.Find(L"comboArea"));
    m_pTerminalList = dynamic_cast<kit::CTileLayoutUI*>(m_window.Find(L"tlTerminalManager"));
    m_search.Attach(m_window.Controls());
}

bool SettingsTerminals::Notify(kit::TNotifyUI& msg) {
    return kit::DispatchNotify(kRows, msg, *this);
}

// Refills the area filter first, then fetches both lists under the loading box and rebuilds the
// cards.
bool SettingsTerminals::Load() {
    if (m_pAreaCombo) {
        // Runs parallel to the combo's items: with named areas 4 and 9 it becomes {-1, 0, 4, 9},
        // so item 3 means area 9. An area without a name is skipped in both, or the indexes would
        // drift apart.
        m_vecAreaFilterIds = {-1, 0};
        m_pAreaCombo->RemoveAll();
        // A jump from an area's card wins over the filter in use.
        const int wanted = m_nJumpAreaId >= 1 ? m_nJumpAreaId : m_nCurAreaId;
        auto add = [this, wanted](const std::wstring& text, int id) {
            auto* item = new kit::CListLabelElementUI;
            item->SetAttribute(L"text", text);
            m_pAreaCombo->Add(item);
            // The item was just added at the end, so count - 1 is its index.
            if (id == wanted && id > 0) m_pAreaCombo->SelectItem(m_pAreaCombo->GetCount() - 1);
        };
        add(L"所有区域", -1);
        add(L"未分区域", 0);
        for (const auto& [id, name] : m_areas.Names()) {
            if (name.empty()) continue;
            m_vecAreaFilterIds.push_back(id);
            add(name, id);
        }
        // No area matched, for instance because the wanted one is gone from the names: the first
        // item is chosen.
        if (m_pAreaCombo->GetCurSel() < 0) m_pAreaCombo->SelectItem(0);
    }
    // A jump counts for one load; later reloads follow the current filter again.
    m_nJumpAreaId = 0;
    TerminalLoad loaded;
    // Copied here and captured by value, so the worker does not read the globals while it runs.
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID;
    const ServerAnswer got = FetchUnderLoading<TerminalLoad>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, user](TerminalLoad& out) {
            // The rights are not asked for once the terminal search has failed.
            return SearchTerminal(base, out.terminals, -1, "") &&
                   GetUserAuth(base, user, out.rights);
        },
        loaded);
    const bool read = got.ok;
    if (read) {
        m_listTerminals = std::move(loaded.terminals);
        m_vecAuthDevices = std::move(loaded.rights);
        m_bTerminalsRead = true;
    }
    // Runs after a failure too, and before the box, so the page behind it already shows the kept
    // cards.
    BuildCards();
    if (!read) ShowMessageBox(0, MSGBOX_OK, LoadFailureText(L"终端列表", TimeOutIf(got.late)));
    return read;
}

void SettingsTerminals::OnAreaFilterSelected(kit::TNotifyUI&) {
    if (!m_pAreaCombo) return;
    const int sel = m_pAreaCombo->GetCurSel();
    // With nothing chosen the index is negative and the filter stays as it was.
    if (sel >= 0 && sel < static_cast<int>(m_vecAreaFilterIds.size()))
        m_nCurAreaId = m_vecAreaFilterIds[sel];
    BuildCards();
}

// Rebuilds every card from the lists in memory, without a request; each change of filter, search
// text or data ends here.
void SettingsTerminals::BuildCards() {
    std::set<int> rights;
    for (const UserAuthDeviceInfo& d : m_vecAuthDevices) rights.insert(d.ID);
    if (!m_pTerminalList) return;
    m_pTerminalList->SetVisible(true);
    if (kit::CControlUI* none = m_window.Find(L"hlTerminalNoContent")) none->SetVisible(false);
    m_pTerminalList->RemoveAll();
    // The same screen width goes into the card positions and into the list height below, so the
    // two agree.
    const int width = platform::GetScreenMetrics().screen.cx;
    const CardGrid grid = MakeCardGrid(width, kManageCards);
    int shown = 0;
    for (const TerminalInfo& t : m_listTerminals) {
        if (!TerminalPassesFilter(t, m_nCurAreaId, m_search.Text())) continue;
        auto* card = new CTerminalManagePanelUI(t, rights.count(t.ID) > 0);
        // Only terminals that pass the filter take a place: the first gets index 0, and after the
        // loop the counter is the number of cards.
        const POINT place = CardGridPosition(grid, shown++);
        card->SetFloat(true);
        card->SetFixedXY(SIZE{place.x, place.y});
        m_pTerminalList->Add(card);
    }
    if (shown == 0) {
        m_pTerminalList->SetVisible(false);
        if (kit::CControlUI* none = m_window.Find(L"hlTerminalNoContent")) none->SetVisible(true);
    } else {
        // The cards float at fixed positions, so the list's height is set from their number.
        m_pTerminalList->SetFixedHeight(TerminalListHeight(width, shown));
    }
    // Never read: "暂无终端" and a count of 0 would pass for the server's answer.
    if (kit::CControlUI* text = m_window.Find(L"labTerminalNoContent"))
        text->SetText(m_bTerminalsRead ? L"暂无终端" : L"获取终端列表失败！");
    // Counts the cards that passed the filter, not all terminals read.
    if (kit::CControlUI* count = m_window.Find(L"labTerminalNum"))
        count->SetText(m_bTerminalsRead ? std::to_wstring(shown) : L"-");
}

void SettingsTerminals::OnSearchChanged(kit::TNotifyUI& msg) {
    // The text has to be taken first, since BuildCards reads it from the search field.
    m_search.TakeText(msg);
    BuildCards();
}

void SettingsTerminals::OnClearSearch(kit::TNotifyUI&) {
    m_search.Clear();
    BuildCards();
}

// The count on an area's card opens this tab filtered to that area.
void SettingsTerminals::OnTerminalCount(kit::TNotifyUI& msg) {
    const int id = std::atoi(platform::WideToUtf8(msg.pSender->GetUserData()).c_str());
    // Text that is no number gives 0 and is dropped here, as are the filter's special values -1
    // and 0.
    if (id <= 0) return;
    // Set before the tab is switched, because the Load that follows reads it.
    m_nJumpAreaId = id;
    if (auto* option = dynamic_cast<kit::COptionUI*>(m_window.Find(L"optTerminalManager"))) {
        // Selecting an option that is already selected would not switch anything, so the tab is
        // shown directly.
        if (option->IsSelected())
            m_window.ShowTab(SettingsTab::Terminals);
        else
            option->Selected(true);
    }
}

void SettingsTerminals::OnEditTerminal(kit::TNotifyUI& msg) {
    const std::wstring key = msg.pSender->GetUserData();
    int id = 0, extend = 0;
    if (!ParseTerminalKey(key, id, extend)) return;
    // The button's user data is also the name of its card, which is how the card is found.
    auto* card = dynamic_cast<CTerminalManagePanelUI*>(m_window.Find(key.c_str()));
    if (!card) return;
    const TerminalInfo& t = card->GetTerminalInfo();
    CEditTerminalWndUI dialog(id, card->GetDeviceName(), card->GetPosition(), t.DeviceType,
                              IsTerminalNameLocked(extend) ? 1 : 0, t.Extend);
    dialog.Create(m_window.Hwnd(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
    dialog.CenterWindow();
    // The reload is left to the page's timer, so this handler returns before BuildCards removes
    // the card whose button was clicked.
    if (dialog.ShowModal() == 1) platform::SetTimer(m_window.Hwnd(), TIMER_SETTINGS_TERMINALS, 100);
}

void SettingsTerminals::OnDeleteTerminal(kit::TNotifyUI& msg) {
    if (!ShowMessageBox(0, MSGBOX_OKCANCEL, L"确定要删除该终端吗？")) return;
    const int id = std::atoi(platform::WideToUtf8(msg.pSender->GetUserData()).c_str());
    bool deleted = false;
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID;
    // A wait that ran out is told once, in the box that follows.
    const bool inTime = RunUnderLoading<bool>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, id, user] { return DeleteDevice(base, id, user); }, deleted, kWorkerDelayMs,
        LoadingTask::TimeoutBox::ToldByCaller);
    // Any other outcome leaves open what the server did, so the list is read again below before a
    // result is told.
    if (inTime && deleted) {
        platform::SetTimer(m_window.Hwnd(), TIMER_SETTINGS_TERMINALS, 100);
        return;
    }
    // No answer, or a no: the cards show what the server holds now.
    if (!Load()) {
        ShowMessageBox(0, MSGBOX_OK, WithTimeOut(UnknownChangeText(false), !inTime));
        return;
    }
    // The fresh list decides the message: a terminal still in it was not deleted, while one that
    // is gone may have been deleted although the answer was lost.
    bool present = false;
    for (const TerminalInfo& t : m_listTerminals) present = present || t.ID == id;
    ShowMessageBox(0, MSGBOX_OK,
                   WithTimeOut(present ? L"删除终端失败！" : UnknownChangeText(true), !inTime));
}
