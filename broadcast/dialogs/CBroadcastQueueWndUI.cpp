/*
 * Splits a terminal key into an id and an Extend digit, fetches that terminal's jobs for today and
 * lists them. The constructor only parses; InitWindow sets a timer whose first tick stops it and
 * calls LoadQueue, so the fetch starts once the window exists. LoadQueue lets a worker fill
 * m_result and then calls FillList, which reads nothing but m_result. A failed fetch ends the
 * dialog after a message box and never reaches the list.
 */
#include "broadcast/dialogs/CBroadcastQueueWndUI.h"

#include <cwchar>
#include <cwctype>

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "broadcast/DayText.h"
#include "broadcast/dialogs/QueueRowTexts.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/tables/ListRows.h"

namespace {

constexpr int kRowHeight = 40;

// Text without leading digits gives 0. A number beyond the range of int is clamped, so
// "99999999999" gives INT32_MAX instead of a wrapped value.
int LeadingNumber(const std::wstring& text) {
    const long n = std::wcstol(text.c_str(), nullptr, 10);
    return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : static_cast<int>(n);
}

}  // namespace

const CBroadcastQueueWndUI::NotifyRow CBroadcastQueueWndUI::kRows[] = {
    {L"btnClose", kit::kNotifyClick, &CBroadcastQueueWndUI::OnClose},
    {L"btnCancel", kit::kNotifyClick, &CBroadcastQueueWndUI::OnClose},
};

CBroadcastQueueWndUI::CBroadcastQueueWndUI(const std::wstring& terminalKey)
    : m_strTerminalKey(terminalKey) {
    // A key without "_" leaves id and Extend at 0. "12_1" has its mark at index 2, so the id is
    // read from "12".
    const std::size_t mark = terminalKey.find(L'_');
    if (mark == std::wstring::npos) return;
    m_nTerminalId = LeadingNumber(terminalKey.substr(0, mark));
    // Only the last character is the Extend value: "12_10" is Extend 0.
    const wchar_t last = terminalKey.back();
    // A last character that is no digit counts as Extend 0.
    m_nExtend = std::iswdigit(last) ? last - L'0' : 0;
}

CBroadcastQueueWndUI::~CBroadcastQueueWndUI() = default;

void CBroadcastQueueWndUI::InitWindow() { platform::SetTimer(GetHWND(), TIMER_QUEUE_LOAD, 100); }

void CBroadcastQueueWndUI::OnTimer(UINT_PTR id) {
    if (id != TIMER_QUEUE_LOAD) return;
    // Stopped before the load, so that the timer starts one load only.
    platform::KillTimer(GetHWND(), TIMER_QUEUE_LOAD);
    LoadQueue();
}

void CBroadcastQueueWndUI::Notify(kit::TNotifyUI& msg) { kit::DispatchNotify(kRows, msg, *this); }

void CBroadcastQueueWndUI::OnClose(kit::TNotifyUI&) {
    // The user may close within the first 100 ms, before the tick; the timer must not start a load
    // then.
    platform::KillTimer(GetHWND(), TIMER_QUEUE_LOAD);
    Close(kit::IDCANCEL);
}

void CBroadcastQueueWndUI::LoadQueue() {
    m_result = QueueResult();
    // The worker gets copies and no pointer to the dialog, since it may still run after the wait
    // has ended or the dialog is gone.
    const int id = m_nTerminalId;
    const int extend = m_nExtend;
    const std::string base = g_strServerAddr;
    // The worker fills its own result; the dialog adopts it only when it came in time.
    const ServerAnswer got = FetchUnderLoading<QueueResult>(
        GetHWND(), kLoadingSeconds,
        [id, extend, base](QueueResult& r) {
            const std::string today = TodayText();
            if (extend == 0) return GetDeviceJob(base, id, today, r.jobs, r.liveJob);
            if (extend == 1) return GetExtendJob(base, id, today, r.jobs, r.liveJob);
            return true;  // no kind of terminal that has jobs
        },
        m_result);
    if (!got.ok) {
        // "今日暂无广播" is for an answer without jobs; a failure is told and the dialog goes.
        ShowMessageBox(GetHWND(), MSGBOX_OK, LoadFailureText(L"今日广播队列", got.failure));
        Close(kit::IDCANCEL);
        return;
    }
    FillList();
}

void CBroadcastQueueWndUI::FillList() {
    auto* list = dynamic_cast<kit::CListUI*>(m_PaintManager.FindControl(L"listBroadcastQueue"));
    if (!list) return;
    using CommonTools::StringToCString;
    for (const DeviceJobInfo& job : m_result.jobs) {
        const int row = InsertListRow(list, list->GetCount(), kRowHeight);
        if (row < 0) continue;
        // Shown one higher than stored, so 0 reads "1"; widening before the addition keeps the
        // largest int from overflowing.
        SetListCellText(list, row, 0, std::to_wstring(static_cast<long long>(job.OrderNO) + 1),
                        L"listItemOrderNO");
        SetListCellText(list, row, 1, std::to_wstring(job.ID), L"listItemBroadId");
        SetListCellText(list, row, 2, CommonTools::ShownServerText(job.NameUtf8, job.Name), L"listItemBroadName");
        SetListCellText(list, row, 3, StringToCString(job.BootTime), L"listItemBoostTime");
        SetListCellText(list, row, 4, StringToCString(job.StopTime), L"listItemStopTime");
        const QueueStateLook look = QueueJobState(job.State);
        SetListStateCellText(list, row, look.text, look.colour);
    }
    // Counts rows and not jobs, so the notice also appears when no row could be inserted.
    if (list->GetCount() == 0) {
        list->SetVisible(false);
        if (kit::CControlUI* empty = m_PaintManager.FindControl(L"hlQueueNoContent"))
            empty->SetVisible(true);
    }
}

int ShowBroadcastQueue(HWND parent, const std::wstring& terminalKey) {
    CBroadcastQueueWndUI dialog(terminalKey);
    // Returns 0 without showing anything when the window cannot be created.
    if (!dialog.Create(parent, L"", kit::kDialogStyle, kit::kEdgeExStyle)) return 0;
    dialog.CenterWindow();
    return dialog.ShowModal();
}
