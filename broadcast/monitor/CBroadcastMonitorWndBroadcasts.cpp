// The broadcast view's actions: check boxes and the batch bar, start and pause, delete,
// detail, edit and the devices that run a task; the alarm button and the web tabs' rows.
// Every modal loop (confirmation, loading window, editor) may rebuild the cards under us
// through the page's timers, so card pointers are never kept across one: ids are read first.

#include <algorithm>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/dialogs/CRunDevicesWndUI.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "broadcast/monitor/MonitorPrompts.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "platform/loop/LoopApi.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/frame/PageSeams.h"

namespace {

constexpr int kLoadingSeconds = 5;
// Delay before the list is read again after a confirmed change. Single start and pause use 300 ms;
// the batch actions and the single delete use 200 ms.
constexpr UINT kReloadAfterOneMs = 300;
constexpr UINT kReloadAfterManyMs = 200;
// The mode values of BroadcastEditorRequest. A fetched record whose PLevel is kNoticeLevel opens
// as a notice, any other as a task.
constexpr int kNoticeMode = 0;
constexpr int kTaskMode = 1;
constexpr int kNoticeLevel = 10;

// Cards' buttons, check boxes and menu items carry the task ID as decimal user data. A null
// control or text without a leading number gives 0.
int IdOf(const kit::CControlUI* control) {
    return control ? static_cast<int>(std::wcstol(control->GetUserData().c_str(), nullptr, 10))
                   : 0;
}

// Neither the fetch result nor the loading result is reported. Callers put the wanted ID into
// requestedId, so the editor can tell a failed fetch by a record with a different ID.
BroadcastInfo FetchDetail(int id) {
    const std::string base = g_strServerAddr;
    BroadcastInfo info;
    // The task works on copies of the address and ID and fills its own record, so it shares no
    // variable with this function.
    RunUnderLoading<BroadcastInfo>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, id] {
            BroadcastInfo fetched;
            GetBroadDetailByBroadId(base, id, fetched);
            return fetched;
        },
        info);
    return info;
}

// Null for a card without the box, or for something that is not a container; callers have to test
// the result.
kit::CCheckBoxUI* SelectBoxOf(kit::CControlUI* card) {
    auto* container = dynamic_cast<kit::CContainerUI*>(card);
    return container ? dynamic_cast<kit::CCheckBoxUI*>(container->FindSubControl(L"cbSelectBroadcast"))
                     : nullptr;
}

// The cards of the grid, in layout order.
std::vector<CBroadcastPanelUI2*> CardsOf(kit::CContainerUI* grid) {
    // Built anew on each call, so it reflects the grid of that moment. Items that are not cards
    // are skipped, and a null grid gives an empty list.
    std::vector<CBroadcastPanelUI2*> cards;
    if (!grid) return cards;
    for (int i = 0; i < grid->GetCount(); ++i)
        if (auto* card = dynamic_cast<CBroadcastPanelUI2*>(grid->GetItemAt(i))) cards.push_back(card);
    return cards;
}

}  // namespace

// The same action can have two rows: cbStop and cbStart act on the card of the sender,
// btnStopBroad and btnStartBroad on the checked cards. The menuMore_ rows match the menu command
// notification instead of a click, but end in the same actions as the card buttons.
const CBroadcastMonitorWnd::NotifyRow CBroadcastMonitorWnd::kBroadcastRows[] = {
    {L"cbAllBroadcast", kit::kNotifyClick, &CBroadcastMonitorWnd::OnAllBroadcasts},
    {L"cbSelectBroadcast", kit::kNotifyClick, &CBroadcastMonitorWnd::OnSelectBroadcast},
    {L"btnStopBroad", kit::kNotifyClick, &CBroadcastMonitorWnd::OnPauseChecked},
    {L"btnStartBroad", kit::kNotifyClick, &CBroadcastMonitorWnd::OnStartChecked},
    {L"cbStop", kit::kNotifyClick, &CBroadcastMonitorWnd::OnPause},
    {L"cbStart", kit::kNotifyClick, &CBroadcastMonitorWnd::OnStart},
    {L"btnDetail", kit::kNotifyClick, &CBroadcastMonitorWnd::OnDetail},
    {L"btnAlarm", kit::kNotifyClick, &CBroadcastMonitorWnd::OnAlarm},
    {L"editBroadcast", kit::kNotifyClick, &CBroadcastMonitorWnd::OnEdit},
    {L"deleteBroadcast", kit::kNotifyClick, &CBroadcastMonitorWnd::OnDelete},
    {L"btnBatchDeleteBroad", kit::kNotifyClick, &CBroadcastMonitorWnd::OnDeleteChecked},
    {L"menuMore_Terminal", kNotifyMenuCommand, &CBroadcastMonitorWnd::OnMenuRunningDevices},
    {L"menuMore_Delete", kNotifyMenuCommand, &CBroadcastMonitorWnd::OnMenuDelete},
    {L"menuMore_Edit", kNotifyMenuCommand, &CBroadcastMonitorWnd::OnMenuEdit},
    {L"optDataCount", kit::kNotifySelectChanged, &CBroadcastMonitorWnd::OnDataCountTab},
    {L"optSwitchControl", kit::kNotifySelectChanged, &CBroadcastMonitorWnd::OnSwitchControlTab},
};

bool CBroadcastMonitorWnd::DispatchBroadcastRows(kit::TNotifyUI& msg) {
    return kit::DispatchNotify(kBroadcastRows, msg, *this);
}

void CBroadcastMonitorWnd::OnAllBroadcasts(kit::TNotifyUI&) { SelectAllBroadcasts(); }
void CBroadcastMonitorWnd::OnSelectBroadcast(kit::TNotifyUI& msg) { SelectBroadcast(msg.pSender); }
// State 1 starts and state 2 pauses. The number selects the confirmation text and is also sent to
// the server unchanged.
void CBroadcastMonitorWnd::OnStartChecked(kit::TNotifyUI&) { StartOrPauseCheckedBroadcasts(1); }
void CBroadcastMonitorWnd::OnPauseChecked(kit::TNotifyUI&) { StartOrPauseCheckedBroadcasts(2); }
void CBroadcastMonitorWnd::OnStart(kit::TNotifyUI& msg) { StartOrPauseBroadcast(msg.pSender, 1); }
void CBroadcastMonitorWnd::OnPause(kit::TNotifyUI& msg) { StartOrPauseBroadcast(msg.pSender, 2); }
void CBroadcastMonitorWnd::OnDetail(kit::TNotifyUI& msg) { ShowBroadcastDetail(msg.pSender); }
void CBroadcastMonitorWnd::OnAlarm(kit::TNotifyUI&) { ToggleOneKeyAlarm(); }
void CBroadcastMonitorWnd::OnDataCountTab(kit::TNotifyUI&) { SwitchSubPage(2); }
void CBroadcastMonitorWnd::OnSwitchControlTab(kit::TNotifyUI&) { SwitchSubPage(3); }

void CBroadcastMonitorWnd::OnEdit(kit::TNotifyUI& msg) { OpenBroadcastEdit(IdOf(msg.pSender)); }

void CBroadcastMonitorWnd::OnDelete(kit::TNotifyUI& msg) {
    DeleteCurrentBroadcast(IdOf(msg.pSender));
}

void CBroadcastMonitorWnd::OnDeleteChecked(kit::TNotifyUI&) { DeleteCheckedBroadcasts(); }

// A card's more-operations menu: each item carries the card's task ID.
void CBroadcastMonitorWnd::OnMenuRunningDevices(kit::TNotifyUI& msg) {
    ShowRunningDevices(IdOf(msg.pSender));
}
void CBroadcastMonitorWnd::OnMenuDelete(kit::TNotifyUI& msg) { OnDelete(msg); }
void CBroadcastMonitorWnd::OnMenuEdit(kit::TNotifyUI& msg) { OnEdit(msg); }

// ---- Check boxes --------------------------------------------------------------------------

void CBroadcastMonitorWnd::ResetBroadcastChecks() {
    // Empties the ID list without touching any box. The bar is then worked out from the boxes on
    // the cards, so it disappears only if those are unchecked as well.
    m_checkedBroadcasts.clear();
    UpdateBroadcastBatchBar();
}

// Derives the bar from the boxes and not from m_checkedBroadcasts. `flipping` is the box being
// clicked, whose state is about to be reversed; without one, the states count as they stand.
void CBroadcastMonitorWnd::UpdateBroadcastBatchBar(const kit::CCheckBoxUI* flipping) {
    bool anyChecked = false, expiredChecked = false;
    for (CBroadcastPanelUI2* card : CardsOf(m_pBroadcasts)) {
        kit::CCheckBoxUI* box = SelectBoxOf(card);
        // Skips boxes that will be unchecked after the click. A clicked box that reads checked
        // compares true with true and is skipped; one that reads unchecked is counted. For the
        // other boxes the right side is false, so unchecked ones are skipped.
        if (!box || box->GetCheck() == (box == flipping)) continue;
        anyChecked = true;
        // One expired task among the checked ones is enough to disable both buttons for the whole
        // selection.
        expiredChecked = expiredChecked || card->IsExpired();
    }
    if (kit::CControlUI* bar = m_PaintManager.FindControl(L"HlBatchOperatorBroad"))
        bar->SetVisible(anyChecked);
    // An expired task can be neither started nor paused.
    for (const wchar_t* name : {L"btnStopBroad", L"btnStartBroad"})
        if (kit::CControlUI* button = m_PaintManager.FindControl(name))
            button->SetEnabled(!expiredChecked);
}

// The kit raises "click" before a check box flips: GetCheck() is the state before the click.
void CBroadcastMonitorWnd::SelectAllBroadcasts() {
    auto* all = dynamic_cast<kit::CCheckBoxUI*>(m_PaintManager.FindControl(L"cbAllBroadcast"));
    if (!all) return;
    const bool wasChecked = all->GetCheck();
    // Unchecking drops the whole list at once; the loop then only has to clear the boxes.
    if (wasChecked) m_checkedBroadcasts.clear();
    for (CBroadcastPanelUI2* card : CardsOf(m_pBroadcasts)) {
        kit::CCheckBoxUI* box = SelectBoxOf(card);
        // Adds only cards not yet checked, since SelectBroadcast has listed the others. With cards
        // 4, 5 and 6 and 5 already checked, the list goes from 5 to 5, 4, 6 without a duplicate.
        // This must be read before SetCheck below changes the box.
        if (!wasChecked && (!box || !box->GetCheck())) m_checkedBroadcasts.push_back(card->m_nID);
        if (box) box->SetCheck(!wasChecked, false);
    }
    // The card boxes already have their final state here, so no flipping box is passed.
    UpdateBroadcastBatchBar();
}

void CBroadcastMonitorWnd::SelectBroadcast(kit::CControlUI* sender) {
    auto* clicked = dynamic_cast<kit::CCheckBoxUI*>(sender);
    if (!clicked) return;
    // The box itself must carry the task ID as user data, because the list is kept by ID and not
    // by card.
    const int id = IdOf(sender);
    auto* all = dynamic_cast<kit::CCheckBoxUI*>(m_PaintManager.FindControl(L"cbAllBroadcast"));
    const bool wasChecked = clicked->GetCheck();
    if (wasChecked) {
        // Once one card is unchecked, "all" no longer holds, whatever the other boxes say.
        if (all) all->SetCheck(false, false);
        auto it = std::find(m_checkedBroadcasts.begin(), m_checkedBroadcasts.end(), id);
        if (it != m_checkedBroadcasts.end()) m_checkedBroadcasts.erase(it);
    } else {
        m_checkedBroadcasts.push_back(id);
        bool others = false, allOthersChecked = true;
        for (CBroadcastPanelUI2* card : CardsOf(m_pBroadcasts)) {
            kit::CCheckBoxUI* box = SelectBoxOf(card);
            // The clicked box still reads unchecked, so it is left out and only the others decide.
            // With 4 and 5 checked and 6 clicked, both others are checked and the all box becomes
            // checked too.
            if (box == clicked) continue;
            others = true;
            if (!box || !box->GetCheck()) {
                allOthersChecked = false;
                break;
            }
        }
        // With a single card there are no others, and the all box keeps its state.
        if (all && others) all->SetCheck(allOthersChecked, false);
    }
    UpdateBroadcastBatchBar(clicked);
}

// ---- Start, pause, delete -----------------------------------------------------------------

// A change the server refused is told as before; one whose answer did not confirm it (lost,
// late, a server error) may have been made, so the list is read again first.
void CBroadcastMonitorWnd::AfterFailedBroadcastChange(const ServerAnswer& answer) {
    // Splits the failures: a definite refusal changed nothing on the server, so the list on screen
    // still holds and a message is enough.
    if (!ChangeMayHaveHappened(answer)) {
        TellOnMonitor(L"操作失败！");
        return;
    }
    // Whether the reread worked goes into the message as well, so the text is built only after it.
    const bool reread = LoadBroadcasts();
    TellOnMonitor(UnknownChangeText(L"操作", answer.failure, reread).c_str());
}

void CBroadcastMonitorWnd::StartOrPauseBroadcast(kit::CControlUI* sender, int state) {
    // The sender is not used after this line; the confirmation below may outlive its card.
    const int id = IdOf(sender);
    if (!ConfirmOnMonitor(state == 1 ? L"确定要启动该广播吗？" : L"确定要暂停该广播吗？")) return;
    m_nDetailBroadcastId = id;
    // Copied out of the globals so that the request keeps the values of this moment.
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID;
    const ServerAnswer got = AskChangeUnderLoading(
        [base, id, state, user] { return ChangeBroadcastState(base, id, state, user); });
    // A confirmed change does not load the list here but through the reload timer, whose tick does
    // it once this handler is done.
    if (got.ok)
        platform::SetTimer(GetHWND(), TIMER_MONITOR_RELOAD_BROADCASTS, kReloadAfterOneMs);
    else
        AfterFailedBroadcastChange(got);
}

void CBroadcastMonitorWnd::StartOrPauseCheckedBroadcasts(int state) {
    if (m_checkedBroadcasts.empty()) return;
    // A copy, so the request covers the tasks that were checked when the question was asked, even
    // if the list changes while the confirmation is open.
    const std::vector<int> ids = m_checkedBroadcasts;
    if (!ConfirmOnMonitor(state == 1 ? L"确定要启动所勾选的广播吗？" : L"确定要暂停所勾选的广播吗？"))
        return;
    const std::string base = g_strServerAddr;
    // One request carries all the IDs, so there is one answer for the whole batch, unlike the
    // batch delete, which asks per task.
    const ServerAnswer got =
        AskChangeUnderLoading([base, ids, state] { return ChangeBroadcastStates(base, ids, state); });
    if (got.ok)
        platform::SetTimer(GetHWND(), TIMER_MONITOR_RELOAD_BROADCASTS, kReloadAfterManyMs);
    else
        AfterFailedBroadcastChange(got);
}

void CBroadcastMonitorWnd::DeleteCurrentBroadcast(int broadcastId) {
    m_nCurrentBroadcastId = broadcastId;
    // The question and the request work with this local ID; the member is also written by the edit
    // and running-devices actions.
    const int id = m_nCurrentBroadcastId;
    if (!ConfirmOnMonitor(L"确定要删除该广播吗？", 3, true)) return;
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID;
    const ServerAnswer got =
        AskChangeUnderLoading([base, id, user] { return DeleteBroadcast(base, id, user); });
    if (got.ok)
        platform::SetTimer(GetHWND(), TIMER_MONITOR_RELOAD_BROADCASTS, kReloadAfterManyMs);
    else
        AfterFailedBroadcastChange(got);
}

void CBroadcastMonitorWnd::DeleteCheckedBroadcasts() {
    // The ids come from the check boxes, all of them before the first modal loop.
    std::vector<int> ids;
    for (CBroadcastPanelUI2* card : CardsOf(m_pBroadcasts))
        if (kit::CCheckBoxUI* box = SelectBoxOf(card); box && box->GetCheck())
            ids.push_back(card->m_nID);
    if (ids.empty()) return;
    if (!ConfirmOnMonitor(L"确定要删除选择广播吗？", 3, true)) return;
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID;
    // A refusal is told as it comes; one answer that did not confirm its delete makes the
    // list be read again at the end, and is told once.
    ServerAnswer unconfirmed;
    // Here ok means that no unconfirmed answer has been seen yet; the first one replaces the whole
    // object.
    unconfirmed.ok = true;
    // Each task gets its own request, and a failure does not stop the rest. If 4 is deleted, 5
    // refused and 6 left unanswered, 5 is reported at once, while 6 is kept and reported after the
    // loop.
    for (int id : ids) {
        const ServerAnswer got =
            AskChangeUnderLoading([base, id, user] { return DeleteBroadcast(base, id, user); });
        if (got.ok) continue;
        if (!ChangeMayHaveHappened(got))
            TellOnMonitor(L"操作失败！");
        else if (unconfirmed.ok)
            unconfirmed = got;
    }
    // Also reached when some deletes were refused, so the list is reloaded in that case too.
    if (unconfirmed.ok)
        platform::SetTimer(GetHWND(), TIMER_MONITOR_RELOAD_BROADCASTS, kReloadAfterManyMs);
    else
        AfterFailedBroadcastChange(unconfirmed);
}

// ---- Detail, edit, running devices --------------------------------------------------------

void CBroadcastMonitorWnd::ShowBroadcastDetail(kit::CControlUI* sender) {
    m_nDetailBroadcastId = IdOf(sender);
    BroadcastEditorRequest request;
    request.detail = true;
    // Tested before the fetch, so without an editor there is no loading window and no request to
    // the server.
    if (!HasBroadcastEditor()) {
        RunBroadcastEditor(GetHWND(), request);  // logs that there is none
        return;
    }
    request.requestedId = m_nDetailBroadcastId;
    request.record = FetchDetail(m_nDetailBroadcastId);
    // The mode comes from the fetched record, since the card's button supplies only an ID.
    request.mode = request.record.PLevel == kNoticeLevel ? kNoticeMode : kTaskMode;
    RunBroadcastEditor(GetHWND(), request);
}

void CBroadcastMonitorWnd::OpenBroadcastEdit(int broadcastId) {
    m_nCurrentBroadcastId = broadcastId;
    BroadcastEditorRequest request;
    request.windowName = L"新建广播";
    if (!HasBroadcastEditor()) {
        // Set only so that the log entry names the task; no record has been fetched on this path.
        request.record.ID = m_nCurrentBroadcastId;
        RunBroadcastEditor(GetHWND(), request);  // logs that there is none
        return;
    }
    request.requestedId = m_nCurrentBroadcastId;
    request.record = FetchDetail(m_nCurrentBroadcastId);
    request.mode = request.record.PLevel == kNoticeLevel ? kNoticeMode : kTaskMode;
    const int result = RunBroadcastEditor(GetHWND(), request);
    // After a save the timer shows sub-page 0 again, which reloads the list. Codes other than 1
    // and 8, such as a plain close, leave the page as it is.
    if (result == 1)
        platform::SetTimer(GetHWND(), TIMER_MONITOR_SHOW_BROADCASTS, 200);
    else if (result == 8)
        TellOnMonitor(L"编辑广播任务失败！");
}

void CBroadcastMonitorWnd::OpenNewTaskOnStart() {
    // Start mode 2 asks for a new task as soon as the page is up, and only once per page object.
    if (m_nStartMode != 2 || m_bStartTaskOpened) return;
    // Set before the editor runs its modal loop, so a call arriving during it, or after a save has
    // the page shown again, returns at once and does not open a second editor.
    m_bStartTaskOpened = true;
    BroadcastEditorRequest request;
    request.mode = kTaskMode;
    request.windowName = L"新建广播";
    // The record and requestedId keep their defaults; a requestedId of 0 marks a new task.
    const int result = RunBroadcastEditor(GetHWND(), request);
    if (result == 1)
        platform::SetTimer(GetHWND(), TIMER_MONITOR_SHOW_BROADCASTS, 200);
    else if (result == 8)
        TellOnMonitor(L"添加广播任务失败！");
}

void CBroadcastMonitorWnd::ShowRunningDevices(int broadcastId) {
    m_nCurrentBroadcastId = broadcastId;
    const std::string base = g_strServerAddr;
    const int id = m_nCurrentBroadcastId;
    std::vector<RunningDeviceInfo> devices;
    const ServerAnswer got = FetchUnderLoading<std::vector<RunningDeviceInfo>>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, id](std::vector<RunningDeviceInfo>& out) { return GetRunningDevices(base, id, out); },
        devices);
    // "No terminal runs it" only for an answer that says so.
    if (!got.ok) {
        TellOnMonitor(LoadFailureText(L"正在广播的终端", got.failure).c_str());
        return;
    }
    // Moved into the member first, so the list handed to the window lives on after this function
    // returns.
    m_runningDevices = std::move(devices);
    ShowRunDevices(GetHWND(), m_runningDevices);
}
