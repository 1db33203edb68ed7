#pragma once
// The broadcast server's clock on the settings page's basic tab: read from the server once,
// then counted on each second in "labSystemTime".

#include "admin/ServerClock.h"
#include "kit/core/KitFwd.h"
#include "platform/loop/WinTypes.h"

class SettingsWindow;

// The clock's one-second tick.
constexpr UINT_PTR TIMER_SETTINGS_CLOCK = 1004;

class SettingsClock {
public:
    explicit SettingsClock(SettingsWindow& window);
    SettingsClock(const SettingsClock&) = delete;
    SettingsClock& operator=(const SettingsClock&) = delete;

    // The page's controls are there.
    void Attach();
    // Reads the server's time under the loading window and starts the tick; a failure is
    // shown in the clock's place, and a running clock runs on.
    void Read();
    // One second on.
    void Tick();

    bool IsRunning() const { return m_bRunning; }
    const ServerClock& Time() const { return m_clock; }

private:
    void Show();

    SettingsWindow& m_window;
    kit::CLabelUI* m_pSystemTime = nullptr;  // "labSystemTime"
    ServerClock m_clock;
    bool m_bRunning = false;
};
