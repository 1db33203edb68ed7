#pragma once
// The basic-settings tab of the settings page: the server's settings (weather location, full
// screen, timed switch-on/off), the stream name and folder of recordings in BasicSet.ini,
// and the streaming server's address; its load also starts the server clock.

#include <string>

#include "kit/core/KitFwd.h"
#include "kit/core/window/NotifyTable.h"
#include "service/ManageRecords.h"

class SettingsClock;
class SettingsLocation;
class SettingsWindow;

class SettingsBasic {
public:
    // The location combos and the clock are the tab's too; the page owns them.
    SettingsBasic(SettingsWindow& window, SettingsLocation& location, SettingsClock& clock);
    SettingsBasic(const SettingsBasic&) = delete;
    SettingsBasic& operator=(const SettingsBasic&) = delete;

    // The page's controls are there.
    void Attach();
    // True when one of the tab's rows took the notification.
    bool Notify(kit::TNotifyUI& msg);
    // False when a part could not be read (the user was told which).
    bool Load();

    // What the server holds, as last read or saved.
    bool FullScreenSetting() const { return m_bFullScreen; }
    const OnScreenInfo& OnScreenSetting() const { return m_onScreen; }

private:
    using NotifyRow = kit::NotifyRow<SettingsBasic>;
    static const NotifyRow kRows[];

    void OnFullScreenClicked(kit::TNotifyUI& msg);
    void OnTimedScreenClicked(kit::TNotifyUI& msg);
    void OnSelectRecordFolder(kit::TNotifyUI& msg);
    void OnSave(kit::TNotifyUI& msg);
    void OnRetry(kit::TNotifyUI&) { Load(); }
    // Above the fields: what could not be read and a retry; hidden after a whole read.
    void ShowLoadFailure(const std::wstring& line);
    void OnStreamNameChanged(kit::TNotifyUI& msg);
    bool ReadTimedScreen(OnScreenInfo& info);
    void ShowFullScreen(bool on);
    void ShowTimedScreen();
    void FillTimeCombos(int startHour, int startMinute, int stopHour, int stopMinute, bool select);
    void ShowRecordFolder();
    void ShowStreamName();

    SettingsWindow& m_window;
    SettingsLocation& m_location;
    SettingsClock& m_clock;
    kit::CLabelUI* m_pFullScreenStatus = nullptr;   // "labDisplayFullScreenStatus"
    kit::CLabelUI* m_pTimedScreenStatus = nullptr;  // "labDisplayTimmingOnScreenStatus"
    kit::CCheckBoxUI* m_pFullScreenBox = nullptr;   // "cbOpenFullScreen"
    kit::CCheckBoxUI* m_pTimedScreenBox = nullptr;  // "cbTimmingOnScreen"
    // The character GBK cannot hold that the stream-name field was last refused for: told
    // once, not at every keystroke after it.
    std::wstring m_strRefusedStreamChar;
    std::string m_strWeather;  // the weather location as last read from the server
    bool m_bFullScreen = false;
    OnScreenInfo m_onScreen;
};
