#include "broadcast/monitor/MonitorSwitching.h"

#include <string>

#include "broadcast/monitor/IMonitorPage.h"
#include "broadcast/monitor/MonitorGridView.h"
#include "broadcast/monitor/MonitorTerminalList.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "platform/loop/LoopApi.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

constexpr int kReloadTimerMs = 200;
const wchar_t kFailed[] = L"操作失败！";

bool Confirm(const wchar_t* text) { return ShowMessageBox(0, MSGBOX_OKCANCEL, text); }

}  // namespace

const MonitorSwitching::NotifyRow MonitorSwitching::kRows[] = {
    {L"btnShutDown", kit::kNotifyClick, &MonitorSwitching::OnSwitchOff},
    {L"btnShoot", kit::kNotifyClick, &MonitorSwitching::OnSwitchOn},
    {L"cbOnOff", kit::kNotifyClick, &MonitorSwitching::OnCheckBox},
    {L"BtnOnOff", kit::kNotifyClick, &MonitorSwitching::OnButton},
};

bool MonitorSwitching::Dispatch(kit::TNotifyUI& msg) {
    return kit::DispatchNotify(kRows, msg, *this);
}

void MonitorSwitching::ReloadSoon() {
    platform::SetTimer(m_page.Hwnd(), TIMER_MONITOR_RELOAD_TERMINALS, kReloadTimerMs);
}

bool MonitorSwitching::Switch(const std::vector<int>& ids, int flag) {
    const std::string base = g_strServerAddr;
    const ServerAnswer got =
        ChangeUnderLoading(GetMainFrameWindow(), kLoadingSeconds,
                           [base, ids, flag] { return SetOnOffScreen(base, ids, flag); });
    if (got.ok) return true;
    if (!ChangeMayHaveHappened(got)) {
        ShowMessageBox(0, MSGBOX_OK, RefusalText(kFailed, got));
        return false;
    }
    // The server may have switched them: what it holds now is read before the user is told.
    const bool reread = m_terminals.Reload(true);
    ShowMessageBox(0, MSGBOX_OK, UnknownChangeText(L"开关终端", got.failure, reread));
    return false;
}

void MonitorSwitching::SwitchChecked(int flag) {
    // Only what the user sees checked: a terminal that a filter or area hides is never sent.
    const std::vector<int> ids = m_terminals.CheckedShown();
    if (ids.empty()) return;
    if (!Confirm(flag == 1 ? L"确定要关闭所勾选的终端吗？" : L"确定要开启所勾选的终端吗？")) return;
    // Success or not, the reload shows what the server holds.
    Switch(ids, flag);
    ReloadSoon();
    m_page.SwitchSubPage(1);
}

void MonitorSwitching::OnSwitchOff(kit::TNotifyUI&) { SwitchChecked(1); }
void MonitorSwitching::OnSwitchOn(kit::TNotifyUI&) { SwitchChecked(0); }

void MonitorSwitching::OnCheckBox(kit::TNotifyUI& msg) {
    auto* box = dynamic_cast<kit::CCheckBoxUI*>(msg.pSender);
    if (!box) return;
    const int id = CardIdOf(box);
    // Checked shows a terminal that is off.
    const bool wasOff = box->GetCheck();
    if (!m_terminals.ShownEligibleCard(id) ||
        !Confirm(wasOff ? L"确定要开启该终端吗？" : L"确定要关闭该终端吗？")) {
        m_terminals.ShowRealOnOffState(id);
        return;
    }
    const bool ok = Switch({id}, wasOff ? 0 : 1);
    if (!ok) m_terminals.ShowRealOnOffState(id);
    // A failure may still have switched it (a reply lost on the way): the reload shows.
    ReloadSoon();
}

void MonitorSwitching::OnButton(kit::TNotifyUI& msg) {
    const int id = CardIdOf(msg.pSender);
    const int flag = msg.pSender->GetTag() == 1 ? 1 : 0;
    if (!m_terminals.ShownEligibleCard(id)) return;
    if (!Confirm(flag == 1 ? L"确定要关闭该终端吗？" : L"确定要开启该终端吗？")) return;
    Switch({id}, flag);
    ReloadSoon();
}
