#include "broadcast/monitor/OneKeyAlarm.h"

#include <string>

#include "broadcast/monitor/MonitorPrompts.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/window/WindowImplBase.h"
#include "platform/loop/LoopApi.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"

namespace {

// The request on a worker under the loading window; false also when it timed out.
bool Ask(bool (*request)(const std::string&)) {
    const std::string base = g_strServerAddr;
    return AskUnderLoading([base, request] { return request(base); });
}

}  // namespace

kit::CButtonUI* OneKeyAlarm::Button() const {
    return dynamic_cast<kit::CButtonUI*>(m_page.GetPaintManager().FindControl(L"btnAlarm"));
}

HWND OneKeyAlarm::Page() const { return m_page.GetHWND(); }

void OneKeyAlarm::Toggle() {
    kit::CButtonUI* button = Button();
    const std::wstring text = button ? button->GetText() : std::wstring();
    if (text == kAlarmRaiseText) {
        const bool ok = Ask(&OnekeyAlarm);
        TellOnMonitor(ok ? L"一键报警成功，广播警报3分钟！" : L"一键报警失败!");
        if (ok) {
            if (kit::CButtonUI* b = Button()) b->SetText(kAlarmStopText);
            SetOn(true);
        }
    } else if (text == kAlarmStopText) {
        const bool ok = Ask(&OnekeyAlarmStop);
        TellOnMonitor(ok ? L"停止报警成功！" : L"停止报警失败!");
        // A refused stop leaves the alarm sounding: the display stays on.
        if (ok) {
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
