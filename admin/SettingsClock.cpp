// The broadcast server's clock on the settings page.

#include "admin/SettingsClock.h"

#include <string>

#include "CommonTools/CodePage.h"
#include "CommonTools/log_helper.h"
#include "admin/SettingsWindow.h"
#include "kit/core/controls/CLabelUI.h"
#include "platform/loop/LoopApi.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/frame/PageSeams.h"

SettingsClock::SettingsClock(SettingsWindow& window) : m_window(window) {}

void SettingsClock::Attach() {
    m_pSystemTime = dynamic_cast<kit::CLabelUI*>(m_window.Find(L"labSystemTime"));
}

void SettingsClock::Read() {
    std::string text;
    const std::string base = g_strServerAddr;
    // The worker gets its own copy of the address. The results of both the wait and ReadServerTime
    // are dropped, so an empty text alone counts as failure below.
    RunUnderLoading<std::string>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base] {
            std::string read;
            ReadServerTime(base, read);
            return read;
        },
        text);
    if (text.empty()) {
        // In the clock's own place: a blank would look like a clock not yet started.
        if (m_pSystemTime && !m_bRunning) m_pSystemTime->SetText(L"获取服务器时间失败");
        return;
    }
    CommonTools::log_helper::instance()->write(CommonTools::LOG_NORMAL, text);
    // Parsed into a local, so that a text that does not parse leaves the shown time untouched.
    ServerClock clock;
    if (!ParseServerClock(text, clock)) {
        CommonTools::log_helper::instance()->write(
            CommonTools::LOG_WARNING, CommonTools::Utf8ToGbk("服务器时间无法识别：") + text);
        if (m_pSystemTime && !m_bRunning) m_pSystemTime->SetText(L"获取服务器时间失败");
        return;
    }
    m_clock = clock;
    // The timer is started by the first good read only; a later one just replaces the time being
    // counted on.
    if (!m_bRunning) platform::SetTimer(m_window.Hwnd(), TIMER_SETTINGS_CLOCK, 1000);
    m_bRunning = true;
    Show();
}

void SettingsClock::Tick() {
    // Before a first good read m_clock holds no server time to count on from.
    if (!m_bRunning) return;
    TickServerClock(m_clock);
    Show();
}

void SettingsClock::Show() {
    if (m_pSystemTime) m_pSystemTime->SetText(FormatServerClock(m_clock));
}
