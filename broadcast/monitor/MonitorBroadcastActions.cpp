/*
 * Carries out what the user asks of broadcast tasks, for one card or for the checked ones.
 * Dispatch finds the table row for a notification, and its handler turns the sender into a task ID
 * or takes the checked IDs from the list. A change then goes through confirmation and a request
 * under the loading window, and ends in a reload timer or in AfterFailedChange, which tells a
 * refusal from a change that may have gone through. Detail, edit and running devices fetch their
 * data first and open a window with it.
 */
#include "broadcast/monitor/MonitorBroadcastActions.h"

#include <string>

#include "broadcast/dialogs/CRunDevicesWndUI.h"
#include "broadcast/monitor/IMonitorPage.h"
#include "broadcast/monitor/MonitorBroadcastList.h"
#include "broadcast/monitor/MonitorGridView.h"
#include "broadcast/monitor/MonitorPrompts.h"
#include "kit/core/NotifyTypes.h"
#include "platform/loop/LoopApi.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/frame/PageSeams.h"

namespace {

constexpr UINT kReloadAfterOneMs = 300;
constexpr UINT kReloadAfterManyMs = 200;
constexpr int kNoticeMode = 0;
constexpr int kTaskMode = 1;
constexpr int kNoticeLevel = 10;

// `late`: the wait ran out; the editor's failure tells it.
BroadcastInfo FetchDetail(int id, bool& late) {
    // The address is copied before the wait, so the worker uses its own string and not the global.
    const std::string base = g_strServerAddr;
    BroadcastInfo info;
    // RunUnderLoading gives false when the wait ran out, hence the negation. The record then comes
    // back as it was constructed, and `late` is the caller's sign not to take it for an answer.
    late = !RunUnderLoading<BroadcastInfo>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, id] {
            // The worker fills a local of its own and returns it, so it never writes to this
            // function's stack, even if it finishes after the wait was given up.
            BroadcastInfo fetched;
            GetBroadDetailByBroadId(base, id, fetched);
            return fetched;
        },
        info, kWorkerDelayMs, LoadingTask::TimeoutBox::ToldByCaller);
    return info;
}

}  // namespace

// Buttons on a card and items of its menu share handlers, because both carry the task ID in their
// user data and CardIdOf reads it the same way from either.
const MonitorBroadcastActions::NotifyRow MonitorBroadcastActions::kRows[] = {
    {L"btnStopBroad", kit::kNotifyClick, &MonitorBroadcastActions::OnPauseChecked},
    {L"btnStartBroad", kit::kNotifyClick, &MonitorBroadcastActions::OnStartChecked},
    {L"cbStop", kit::kNotifyClick, &MonitorBroadcastActions::OnPause},
    {L"cbStart", kit::kNotifyClick, &MonitorBroadcastActions::OnStart},
    {L"btnDetail", kit::kNotifyClick, &MonitorBroadcastActions::OnDetail},
    {L"editBroadcast", kit::kNotifyClick, &MonitorBroadcastActions::OnEdit},
    {L"deleteBroadcast", kit::kNotifyClick, &MonitorBroadcastActions::OnDelete},
    {L"btnBatchDeleteBroad", kit::kNotifyClick, &MonitorBroadcastActions::OnDeleteChecked},
    // A card's more-operations menu: each item carries the card's task ID.
    {L"menuMore_Terminal", kit::kNotifyMenuCommand, &MonitorBroadcastActions::OnRunningDevices},
    {L"menuMore_Delete", kit::kNotifyMenuCommand, &MonitorBroadcastActions::OnDelete},
    {L"menuMore_Edit", kit::kNotifyMenuCommand, &MonitorBroadcastActions::OnEdit},
};

bool MonitorBroadcastActions::Dispatch(kit::TNotifyUI& msg) {
    return kit::DispatchNotify(kRows, msg, *this);
}

void MonitorBroadcastActions::OnStartChecked(kit::TNotifyUI&) { StartOrPauseChecked(1); }
void MonitorBroadcastActions::OnPauseChecked(kit::TNotifyUI&) { StartOrPauseChecked(2); }
void MonitorBroadcastActions::OnStart(kit::TNotifyUI& msg) { StartOrPause(msg.pSender, 1); }
void MonitorBroadcastActions::OnPause(kit::TNotifyUI& msg) { StartOrPause(msg.pSender, 2); }
void MonitorBroadcastActions::OnDetail(kit::TNotifyUI& msg) { ShowDetail(msg.pSender); }
void MonitorBroadcastActions::OnEdit(kit::TNotifyUI& msg) { OpenEdit(CardIdOf(msg.pSender)); }
void MonitorBroadcastActions::OnDelete(kit::TNotifyUI& msg) {
    DeleteCurrent(CardIdOf(msg.pSender));
}
void MonitorBroadcastActions::OnDeleteChecked(kit::TNotifyUI&) { DeleteChecked(); }
void MonitorBroadcastActions::OnRunningDevices(kit::TNotifyUI& msg) {
    ShowRunningDevices(CardIdOf(msg.pSender));
}

void MonitorBroadcastActions::ReloadIn(unsigned ms) {
    platform::SetTimer(m_page.Hwnd(), TIMER_MONITOR_RELOAD_BROADCASTS, ms);
}

// ---- Start, pause, delete -----------------------------------------------------------------

// A change the server refused is told as before; one whose answer did not confirm it (lost,
// late, a server error) may have been made, so the list is read again first.
void MonitorBroadcastActions::AfterFailedChange(const ServerAnswer& answer) {
    // A plain refusal means that nothing changed on the server, so the cards are still right and
    // no reload is needed.
    if (!ChangeMayHaveHappened(answer)) {
        TellOnMonitor(RefusalText(L"操作失败！", answer).c_str());
        return;
    }
    // The list is loaded before the message, because the text depends on whether the reread
    // worked: `reread` tells the user if the cards now show the real state.
    const bool reread = m_list.Load();
    TellOnMonitor(UnknownChangeText(L"操作", answer.failure, reread).c_str());
}

void MonitorBroadcastActions::StartOrPause(kit::CControlUI* sender, int state) {
    // The ID is taken before the confirmation opens, since `sender` may be gone once that modal
    // loop returns.
    const int id = CardIdOf(sender);
    if (!ConfirmOnMonitor(state == 1 ? L"确定要启动该广播吗？" : L"确定要暂停该广播吗？")) return;
    // Set only after the user agreed, so a cancelled start or pause leaves the previous detail ID
    // in place.
    m_nDetailId = id;
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID;
    const ServerAnswer got = AskChangeUnderLoading(
        [base, id, state, user] { return ChangeBroadcastState(base, id, state, user); });
    if (got.ok)
        ReloadIn(kReloadAfterOneMs);
    else
        AfterFailedChange(got);
}

void MonitorBroadcastActions::StartOrPauseChecked(int state) {
    if (m_list.Checked().empty()) return;
    // A copy, not a reference: a reload during the confirmation or the loading window ends in
    // ResetChecks, which clears the list's own vector. The request must cover the tasks the user
    // was asked about.
    const std::vector<int> ids = m_list.Checked();
    if (!ConfirmOnMonitor(state == 1 ? L"确定要启动所勾选的广播吗？"
                                     : L"确定要暂停所勾选的广播吗？"))
        return;
    const std::string base = g_strServerAddr;
    const ServerAnswer got = AskChangeUnderLoading(
        [base, ids, state] { return ChangeBroadcastStates(base, ids, state); });
    if (got.ok)
        ReloadIn(kReloadAfterManyMs);
    else
        AfterFailedChange(got);
}

void MonitorBroadcastActions::DeleteCurrent(int broadcastId) {
    // Unlike the detail ID in StartOrPause, the current ID is set before the question and stays
    // set when the user cancels.
    m_nCurrentId = broadcastId;
    // The local keeps the request on this task even if another action changes m_nCurrentId while a
    // modal loop runs.
    const int id = m_nCurrentId;
    if (!ConfirmOnMonitor(L"确定要删除该广播吗？", 3, true)) return;
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID;
    const ServerAnswer got =
        AskChangeUnderLoading([base, id, user] { return DeleteBroadcast(base, id, user); });
    if (got.ok)
        ReloadIn(kReloadAfterManyMs);
    else
        AfterFailedChange(got);
}

void MonitorBroadcastActions::DeleteChecked() {
    // The ids come from the check boxes, all of them before the first modal loop.
    const std::vector<int> ids = m_list.CheckedCards();
    if (ids.empty()) return;
    if (!ConfirmOnMonitor(L"确定要删除选择广播吗？", 3, true)) return;
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID;
    // A refusal is told as it comes; one answer that did not confirm its delete makes the
    // list be read again at the end, and is told once.
    ServerAnswer unconfirmed;
    // Here ok means that no unconfirmed answer has been met so far. It turns false when the first
    // one is stored, and later ones are then ignored.
    unconfirmed.ok = true;
    // Each task gets its own request, and a failure does not stop the rest. With IDs 4, 7 and 9,
    // where 4 is refused, 7 gets no answer and 9 succeeds, the refusal of 4 is told at once, 9 is
    // still deleted, and the answer for 7 is handled after the loop.
    for (int id : ids) {
        const ServerAnswer got =
            AskChangeUnderLoading([base, id, user] { return DeleteBroadcast(base, id, user); });
        if (got.ok) continue;
        if (!ChangeMayHaveHappened(got))
            TellOnMonitor(RefusalText(L"操作失败！", got).c_str());
        else if (unconfirmed.ok)
            unconfirmed = got;
    }
    // The timer is also set when some or all deletes were refused, so the cards are refreshed
    // after any batch without an unconfirmed answer.
    if (unconfirmed.ok)
        ReloadIn(kReloadAfterManyMs);
    else
        AfterFailedChange(unconfirmed);
}

// ---- Detail, edit, running devices --------------------------------------------------------

void MonitorBroadcastActions::ShowDetail(kit::CControlUI* sender) {
    m_nDetailId = CardIdOf(sender);
    BroadcastEditorRequest request;
    request.detail = true;
    // Checked before the fetch, so the user doesn't wait for a record that no editor could show.
    if (!HasBroadcastEditor()) {
        RunBroadcastEditor(m_page.Hwnd(), request);  // logs that there is none
        return;
    }
    request.requestedId = m_nDetailId;
    // FetchDetail also sets detailTimedOut, so the editor can tell a late answer from a record
    // that came.
    request.record = FetchDetail(m_nDetailId, request.detailTimedOut);
    // The mode follows the record's PLevel: 10 opens the notice mode, any other value the task
    // mode. It can therefore be chosen only after the fetch.
    request.mode = request.record.PLevel == kNoticeLevel ? kNoticeMode : kTaskMode;
    RunBroadcastEditor(m_page.Hwnd(), request);
}

void MonitorBroadcastActions::OpenEdit(int broadcastId) {
    m_nCurrentId = broadcastId;
    BroadcastEditorRequest request;
    request.windowName = L"新建广播";
    if (!HasBroadcastEditor()) {
        // Without a fetch the record holds nothing but this ID.
        request.record.ID = m_nCurrentId;
        RunBroadcastEditor(m_page.Hwnd(), request);  // logs that there is none
        return;
    }
    request.requestedId = m_nCurrentId;
    request.record = FetchDetail(m_nCurrentId, request.detailTimedOut);
    request.mode = request.record.PLevel == kNoticeLevel ? kNoticeMode : kTaskMode;
    const int result = RunBroadcastEditor(m_page.Hwnd(), request);
    // Result 1 schedules the broadcasts to be shown after 200 ms and 8 reports a failed edit. Any
    // other result leaves the page as it is.
    if (result == 1)
        platform::SetTimer(m_page.Hwnd(), TIMER_MONITOR_SHOW_BROADCASTS, 200);
    else if (result == 8)
        TellOnMonitor(L"编辑广播任务失败！");
}

void MonitorBroadcastActions::ShowRunningDevices(int broadcastId) {
    m_nCurrentId = broadcastId;
    const std::string base = g_strServerAddr;
    const int id = m_nCurrentId;
    // The answer goes into a local and is moved to the member only on success, so after a failed
    // fetch RunningDevices() still gives the devices of the last one that worked.
    std::vector<RunningDeviceInfo> devices;
    const ServerAnswer got = FetchUnderLoading<std::vector<RunningDeviceInfo>>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, id](std::vector<RunningDeviceInfo>& out) {
            return GetRunningDevices(base, id, out);
        },
        devices);
    // "No terminal runs it" only for an answer that says so.
    if (!got.ok) {
        TellOnMonitor(LoadFailureText(L"正在广播的终端", got.failure).c_str());
        return;
    }
    m_runningDevices = std::move(devices);
    ShowRunDevices(m_page.Hwnd(), m_runningDevices);
}
