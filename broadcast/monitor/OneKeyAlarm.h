#pragma once
// The monitor page's one-key alarm button "btnAlarm": raises the school-wide alarm on the
// broadcast server and stops it again. Its text says what the next click does; its image
// blinks while the alarm is on, and the display ends by itself three minutes after the last
// click. The alarm counts as on once the server has confirmed a raise, or when a raise's
// answer was lost or late (it may sound); it stays on when a stop is refused or unconfirmed.
// Requests run on a worker under the loading window.

#include "platform/loop/WinTypes.h"

class IMonitorPage;
namespace kit {
class CButtonUI;
}  // namespace kit

constexpr UINT_PTR TIMER_MONITOR_ALARM_END = 1007;
constexpr UINT_PTR TIMER_MONITOR_ALARM_BLINK = 1011;
constexpr UINT kAlarmEndMs = 180000;
constexpr UINT kAlarmBlinkStartMs = 50;
constexpr UINT kAlarmBlinkMs = 100;

inline constexpr wchar_t kAlarmRaiseText[] = L"一键报警";
inline constexpr wchar_t kAlarmStopText[] = L"停止报警";
inline constexpr wchar_t kAlarmImage[] = L"web/一键报警原始.png";
inline constexpr wchar_t kAlarmBlinkImage[] = L"web/上下课铃广播原始.png";

class OneKeyAlarm {
public:
    explicit OneKeyAlarm(IMonitorPage& page) : m_page(page) {}

    // The click of "btnAlarm".
    void Toggle();
    // The page's timers of the alarm; false for any other id.
    bool OnTimer(UINT_PTR id);
    bool IsOn() const { return m_bOn; }

private:
    kit::CButtonUI* Button() const;
    HWND Page() const;
    void SetOn(bool on);
    void Blink();

    IMonitorPage& m_page;
    bool m_bOn = false;
    bool m_bBlinkShown = false;  // the second image is up
};
