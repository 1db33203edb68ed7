/*
 * Moves a broadcast through the editor's three pages and ends the window with a result code. A
 * notification goes to the handlers in kRows first and then to the schedule, content and terminal
 * pages until one takes it. The handlers that lead forward check the page being left before the
 * next is shown, and all pages work on the same m_record. Some page changes are finished in
 * OnTimer a moment after the click. Closing passes through EndWith, which keeps the first result
 * and stops the timers.
 */
#include "broadcast/editor/CAddBroadcastWndUI.h"

#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/WindowMessages.h"
#include "shell/browser/CreateCefControl.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ShowMessageBox.h"

// The option rows react to a change of selection, so selecting one from code can reach them as
// well as a click.
const CAddBroadcastWndUI::NotifyRow CAddBroadcastWndUI::kRows[] = {
    {L"btnClose", kit::kNotifyClick, &CAddBroadcastWndUI::OnClose},
    {L"btnCancel", kit::kNotifyClick, &CAddBroadcastWndUI::OnClose},
    {L"btnFirstStep", kit::kNotifyClick, &CAddBroadcastWndUI::OnFirstStep},
    {L"btnSecondStep", kit::kNotifyClick, &CAddBroadcastWndUI::OnSecondStep},
    {L"btnThirdStep", kit::kNotifyClick, &CAddBroadcastWndUI::OnThirdStep},
    {L"btnComplete", kit::kNotifyClick, &CAddBroadcastWndUI::OnComplete},
    {L"optUseRich", kit::kNotifySelectChanged, &CAddBroadcastWndUI::OnUseRich},
    {L"optUseFile", kit::kNotifySelectChanged, &CAddBroadcastWndUI::OnUseFile},
};

CAddBroadcastWndUI::CAddBroadcastWndUI(int nMode, BroadcastInfo info, bool bShowDetail)
    : m_record{nMode, std::move(info), 0, 0}, m_bShowDetail(bShowDetail) {
    // Read from the record because the parameter has already been moved from.
    m_record.recordType = m_record.info.Type;
}

CAddBroadcastWndUI::~CAddBroadcastWndUI() = default;

std::wstring CAddBroadcastWndUI::GetSkinFile() {
    return m_bShowDetail ? L"BroadDetail.xml" : L"AddBroadcast.xml";
}

kit::CControlUI* CAddBroadcastWndUI::Find(const wchar_t* name) {
    return m_PaintManager.FindControl(name);
}

// A missing control is ignored, which lets the same calls serve both skins.
void CAddBroadcastWndUI::Show(const wchar_t* name, bool visible) {
    if (kit::CControlUI* c = Find(name)) c->SetVisible(visible);
}

void CAddBroadcastWndUI::Tell(const std::wstring& text) {
    ShowMessageBox(GetHWND(), MSGBOX_OK, text);
}

void CAddBroadcastWndUI::EndWith(int result) {
    // A broadcast that an unanswered-then-answered save created is saved, however we close.
    if (result == 2 && m_nCreatedId > 0) result = 1;
    // The first result stands: a close that follows a finished save can't turn its 1 into 2. The
    // timers are stopped so that none of them changes pages while the window closes.
    if (m_nResult) return;
    m_nResult = result;
    platform::KillTimer(GetHWND(), TIMER_EDITOR_FILE_MODE);
    platform::KillTimer(GetHWND(), TIMER_EDITOR_TERMINAL_STEP);
    platform::KillTimer(GetHWND(), TIMER_EDITOR_FIRST_STEP);
    Close(result);
}

LRESULT CAddBroadcastWndUI::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_RICHTEXT_READY) {
        // An lParam of 0 ends the message here with -1; otherwise the base class sees it too after
        // the content page.
        if (lParam == 0) return -1;
        m_content.OnRichTextReady();
    } else if (uMsg == WM_EDITOR_SAVE_ANSWER) {
        AdoptSaveAnswer();
        return 0;
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

// The window's rows first, then each page's; a sender none of them names is left alone.
void CAddBroadcastWndUI::Notify(kit::TNotifyUI& msg) {
    if (kit::DispatchNotify(kRows, msg, *this)) return;
    // The || stops at the first page that takes the message, so the terminal page gets only what
    // the other two leave.
    if (m_schedule.Notify(msg) || m_content.Notify(msg)) return;
    m_terminals.Notify(msg);
}

kit::CControlUI* CAddBroadcastWndUI::CreateControl(const std::wstring& className) {
    return CreateCefControl(className);
}

void CAddBroadcastWndUI::InitWindow() {
    m_schedule.Init();
    m_content.Init();
    ShowHeading(m_record.mode == 0   ? L"发布紧急通知"
                : m_record.mode == 2 ? L"新建上下课铃声"
                                     : L"新建广播");
    m_pTabStep = FindAs<kit::CTabLayoutUI>(L"tabStep");
    if (m_pTabStep) ShowStep(0);
}

void CAddBroadcastWndUI::ShowHeading(const std::wstring& heading) {
    if (kit::CControlUI* title = Find(L"labWndName")) title->SetText(heading);
    // The window text stays as the rich-text reader looks the editor up.
    SetShownTitle(heading);
}

void CAddBroadcastWndUI::ShowStep(int step) {
    if (m_pTabStep) m_pTabStep->SelectItem(step);
    // Kept even when the skin has no tab control, since OnSecondStep decides by m_nStep whether to
    // check.
    m_nStep = step;
}

// Each timer is stopped before its work, so one start gives one page change.
void CAddBroadcastWndUI::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_EDITOR_FILE_MODE:
        platform::KillTimer(GetHWND(), id);
        m_content.ShowFilePage();
        break;
    case TIMER_EDITOR_TERMINAL_STEP:
        platform::KillTimer(GetHWND(), id);
        m_content.SetRichPageSize(394, 711);
        ShowStep(2);
        m_terminals.Enter(m_content.FileType());
        break;
    case TIMER_EDITOR_FIRST_STEP:
        platform::KillTimer(GetHWND(), id);
        ShowStep(0);
        break;
    default: break;
    }
}

// ---- Dispatch ----------------------------------------------------------------------------

void CAddBroadcastWndUI::OnClose(kit::TNotifyUI&) { EndWith(2); }

void CAddBroadcastWndUI::OnFirstStep(kit::TNotifyUI&) {
    auto* rich = FindAs<kit::COptionUI>(L"optUseRich");
    // Without rich text the first page is shown at once; with it, the rich page is resized first
    // and the timer turns the page 10 ms later.
    if (!rich || !rich->IsSelected()) {
        ShowStep(0);
        m_content.NoteTypedMusic();
        return;
    }
    m_content.SetRichPageSize(394, 711);
    platform::SetTimer(GetHWND(), TIMER_EDITOR_FIRST_STEP, 10);
}

void CAddBroadcastWndUI::OnSecondStep(kit::TNotifyUI&) {
    // The schedule is checked only on the way forward from page 0; coming back from the terminals
    // (step 2) skips it.
    if (m_nStep == 0 && m_schedule.Check() != 0) return;
    ShowStep(1);
    m_content.Enter();
    if (m_record.recordType == 15)
        if (auto* rich = FindAs<kit::COptionUI>(L"optUseRich")) rich->Selected(true);
}

void CAddBroadcastWndUI::OnThirdStep(kit::TNotifyUI&) {
    // The rich text has to be taken first, because Check judges the values held by the page.
    if (m_content.UsesRich()) m_content.TakeRichText();
    if (m_content.Check() != 0) return;
    // The pause lets the content page settle before the terminal page is built.
    LoadingTask task = LoadingTask::Start([] {}, 100);
    // If the wait fails, the timer isn't started and the content page stays open.
    if (!task.Wait(GetHWND(), kLoadingSeconds)) return;
    platform::SetTimer(GetHWND(), TIMER_EDITOR_TERMINAL_STEP, 10);
}

void CAddBroadcastWndUI::OnComplete(kit::TNotifyUI&) {
    if (m_terminals.Check() == 0) SaveBroadcast();
}

void CAddBroadcastWndUI::OnUseRich(kit::TNotifyUI&) { m_content.UseRich(); }

void CAddBroadcastWndUI::OnUseFile(kit::TNotifyUI&) {
    // The file page follows 100 ms later through OnTimer, and only when UseFile reports that it is
    // needed.
    if (m_content.UseFile()) platform::SetTimer(GetHWND(), TIMER_EDITOR_FILE_MODE, 100);
}
