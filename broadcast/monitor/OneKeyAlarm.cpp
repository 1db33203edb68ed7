#include "broadcast/monitor/OneKeyAlarm.h"

#include <string>

#include "broadcast/monitor/IMonitorPage.h"
#include "broadcast/monitor/MonitorPrompts.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "platform/loop/LoopApi.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"

namespace {

// The request on a worker under the loading window, with why it failed.
ServerAnswer Ask(bool (*request)(const std::string&)) {
    const std::string base = g_strServerAddr;
    return AskChangeUnderLoading([base, request] { return request(base); });
}

}  // namespace

kit::CButtonUI* OneKeyAlarm::Button() const {
    return dynamic_cast<kit::CButtonUI*>(m_page.Controls().FindControl(L"btnAlarm"));
}

HWND OneKeyAlarm::Page() const { return m_page.Hwnd(); }

void OneKeyAlarm::Toggle() {
    kit::CButtonUI* button = Button();
    const std::wstring text = button ? button->GetText() : std::wstring();
    if (text == kAlarmRaiseText) {
        const ServerAnswer got = Ask(&OnekeyAlarm);
        if (got.ok) {
            TellOnMonitor(L"一键报警成功，广播警报3分钟！");
        } else if (ChangeMayHaveHappened(got)) {
            // The server has no question for the alarm's state: one that may sound is
            // treated as sounding, with its stop offered.
            TellOnMonitor((DescribeRequestFailure(got.failure, L"服务器") +
                           L"，一键报警的结果未知，警报可能正在鸣响；如需停止请点击“停止报警”。")
                              .c_str());
        } else {
            TellOnMonitor(L"一键报警失败!");
        }
        if (got.ok || ChangeMayHaveHappened(got)) {
            if (kit::CButtonUI* b = Button()) b->SetText(kAlarmStopText);
            SetOn(true);
        }
    } else if (text == kAlarmStopText) {
        const ServerAnswer got = Ask(&OnekeyAlarmStop);
        if (got.ok)
            TellOnMonitor(L"停止报警成功！");
        else if (ChangeMayHaveHappened(got))
            TellOnMonitor((DescribeRequestFailure(got.failure, L"服务器") +
                           L"，停止报警的结果未知，警报可能仍在鸣响，可再次点击“停止报警”。")
                              .c_str());
        else
            TellOnMonitor(L"停止报警失败!");
        // A stop that was refused or not confirmed may leave the alarm sounding: the
        // display stays on, with the stop still offered.
        if (got.ok) {
            if (kit::CButtonUI* b = Button()) b->SetText(kAlarmRaiseText);
            SetOn(false);
        }
    }
    platform::SetTimer(Page(), TIMER_MONITOR_ALARM_END, kAlarmEndMs);
}

bool OneKeyAlarm::OnTimer(UINT_PTR id) {
    if (id == TIMER_MONITOR_ALARM_END) {
        platform::KillTimer(Page(), id);
        kit::CButtonUI* button = Button();
        if (button && button->GetText() == kAlarmStopText) button->SetText(kAlarmRaiseText);
        SetOn(false);
        return true;
    }
    if (id == TIMER_MONITOR_ALARM_BLINK) {
        platform::KillTimer(Page(), id);
        Blink();
        return true;
    }
    return false;
}

void OneKeyAlarm::SetOn(bool on) {
    const bool was = m_bOn;
    m_bOn = on;
    if (on && !was) {
        m_bBlinkShown = true;  // the first tick puts the alarm's own image up
        platform::SetTimer(Page(), TIMER_MONITOR_ALARM_BLINK, kAlarmBlinkStartMs);
    } else if (!on) {
        // The blink ends at once, with the alarm's own image back.
        platform::KillTimer(Page(), TIMER_MONITOR_ALARM_BLINK);
        m_bBlinkShown = false;
        if (kit::CButtonUI* b = Button()) b->SetNormalImage(kAlarmImage);
    }
}

void OneKeyAlarm::Blink() {
    if (!m_bOn) return;
    m_bBlinkShown = !m_bBlinkShown;
    if (kit::CButtonUI* b = Button()) b->SetNormalImage(m_bBlinkShown ? kAlarmBlinkImage : kAlarmImage);
    platform::SetTimer(Page(), TIMER_MONITOR_ALARM_BLINK, kAlarmBlinkMs);
}
