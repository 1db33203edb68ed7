// The basic-settings tab of the settings page: the server's settings (weather location, full
// screen, timed switch-on/off), the stream name and folder of recordings in BasicSet.ini,
// and the streaming server's address.

#include "admin/SettingsBasic.h"

#include <cstdio>
#include <ctime>

#include "CommonTools/GbkFit.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/StringConvert.h"
#include "admin/BasicSettingsSave.h"
#include "admin/RecordFolder.h"
#include "admin/SettingsClock.h"
#include "admin/SettingsLocation.h"
#include "admin/SettingsWindow.h"
#include "admin/TimedScreen.h"
#include "admin/WeatherLocation.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/CListLabelElementUI.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/PickFolder.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

// What the load's worker reads from the server; a part that could not be read is not taken.
struct BasicLoad {
    std::string streamAddr;
    std::string weather;
    bool fullScreen = false;
    OnScreenInfo onScreen;
    bool streamAddrRead = false, weatherRead = false, fullScreenRead = false, onScreenRead = false;
};

// "获取天气位置、全屏设置失败！": the parts that could not be read, in the tab's order.
std::wstring BasicLoadFailure(const BasicLoad& r) {
    std::wstring parts;
    auto add = [&parts](bool read, const wchar_t* what) {
        if (read) return;
        if (!parts.empty()) parts += L"、";
        parts += what;
    };
    add(r.weatherRead, L"天气位置");
    add(r.fullScreenRead, L"全屏设置");
    add(r.onScreenRead, L"定时开关设置");
    add(r.streamAddrRead, L"流媒体服务器地址");
    return parts.empty() ? parts : L"获取" + parts + L"失败！";
}

// "HH:MM" as two numbers; a part that does not read stays 0.
void ReadTimeOfDay(const std::string& text, int& hour, int& minute) {
    hour = minute = 0;
    std::sscanf(text.c_str(), "%d:%d", &hour, &minute);
}

void FillNumbers(kit::CComboUI* combo, int count) {
    combo->RemoveAll();
    for (int i = 0; i < count; ++i) {
        wchar_t text[8];
        std::swprintf(text, 8, L"%02d", i);
        auto* item = new kit::CListLabelElementUI;
        item->SetText(text);
        combo->Add(item);
    }
}

int SelectedIndex(kit::CComboUI* combo) {
    return combo && combo->GetCurSel() > 0 ? combo->GetCurSel() : 0;
}

}  // namespace

const SettingsBasic::NotifyRow SettingsBasic::kRows[] = {
    {L"btnModifyMedia", kit::kNotifyClick, &SettingsBasic::OnSelectRecordFolder},
    {L"btnSaveSet", kit::kNotifyClick, &SettingsBasic::OnSave},
    {L"btnBasicRetry", kit::kNotifyClick, &SettingsBasic::OnRetry},
    {L"cbTimmingOnScreen", kit::kNotifyClick, &SettingsBasic::OnTimedScreenClicked},
    {L"cbOpenFullScreen", kit::kNotifyClick, &SettingsBasic::OnFullScreenClicked},
    {L"editStreamName", kit::kNotifyTextChanged, &SettingsBasic::OnStreamNameChanged},
};

SettingsBasic::SettingsBasic(SettingsWindow& window, SettingsLocation& location,
                             SettingsClock& clock)
    : m_window(window), m_location(location), m_clock(clock) {}

void SettingsBasic::Attach() {
    m_pFullScreenStatus =
        dynamic_cast<kit::CLabelUI*>(m_window.Find(L"labDisplayFullScreenStatus"));
    m_pTimedScreenStatus =
        dynamic_cast<kit::CLabelUI*>(m_window.Find(L"labDisplayTimmingOnScreenStatus"));
    m_pFullScreenBox = dynamic_cast<kit::CCheckBoxUI*>(m_window.Find(L"cbOpenFullScreen"));
    m_pTimedScreenBox = dynamic_cast<kit::CCheckBoxUI*>(m_window.Find(L"cbTimmingOnScreen"));
}

bool SettingsBasic::Notify(kit::TNotifyUI& msg) { return kit::DispatchNotify(kRows, msg, *this); }

bool SettingsBasic::Load() {
    BasicLoad loaded;
    const std::string base = g_strServerAddr;
    const OnScreenInfo current = m_onScreen;
    const bool inTime = RunUnderLoading<BasicLoad>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, current] {
            BasicLoad r;
            r.streamAddrRead = ReadStreamMediaServerAddr(base, r.streamAddr);
            r.weatherRead = ReadWeatherAddr(base, r.weather);
            r.fullScreenRead = ReadFullScreen(base, r.fullScreen);
            r.onScreen = current;
            r.onScreenRead = ReadOnScreen(base, r.onScreen);
            return r;
        },
        loaded, kWorkerDelayMs, LoadingTask::TimeoutBox::ToldByCaller);
    // What could not be read keeps what the tab showed: a blank or "off" would pass for the
    // server's setting.
    if (loaded.fullScreenRead) m_bFullScreen = loaded.fullScreen;
    if (loaded.onScreenRead) m_onScreen = loaded.onScreen;
    if (loaded.streamAddrRead)
        if (kit::CControlUI* addr = m_window.Find(L"editAddr"))
            addr->SetText(CommonTools::StringToWString(loaded.streamAddr));
    if (loaded.weatherRead) {
        m_strWeather = loaded.weather;
        m_location.Fill(SplitWeatherLocation(loaded.weather));
    }
    ShowFullScreen(m_bFullScreen);
    ShowTimedScreen();
    ShowRecordFolder();
    ShowStreamName();
    if (!m_clock.IsRunning()) m_clock.Read();  // a clock that failed is asked again
    const std::wstring failure =
        inTime ? BasicLoadFailure(loaded) : LoadFailureText(L"基本设置", TimeOutIf(true));
    ShowLoadFailure(inTime ? failure : LoadFailureText(L"基本设置", TimeOutIf(false)));
    if (!failure.empty()) ShowMessageBox(0, MSGBOX_OK, failure.c_str());
    return failure.empty();
}

// The fields keep what they showed, which may be no more than the skin's defaults: without
// this line an "off" never read would pass for the server's.
void SettingsBasic::ShowLoadFailure(const std::wstring& line) {
    if (kit::CControlUI* text = m_window.Find(L"labBasicLoadFailed")) text->SetText(line);
    if (kit::CControlUI* view = m_window.Find(L"hlBasicLoadFailed"))
        view->SetVisible(!line.empty());
}

void SettingsBasic::ShowFullScreen(bool on) {
    if (m_pFullScreenBox) m_pFullScreenBox->SetCheck(on, false);
    if (m_pFullScreenStatus) m_pFullScreenStatus->SetText(on ? L"已开启全屏" : L"已关闭全屏");
}

void SettingsBasic::ShowTimedScreen() {
    const bool on = m_onScreen.Config != 0;
    if (m_pTimedScreenBox) m_pTimedScreenBox->SetCheck(on, false);
    if (m_pTimedScreenStatus)
        m_pTimedScreenStatus->SetText(on ? L"已开启定时开关" : L"已关闭定时开关");
    if (kit::CControlUI* time = m_window.Find(L"hlTime")) time->SetVisible(on);
    if (kit::CControlUI* fill = m_window.Find(L"hlFill")) fill->SetVisible(!on);
    int startHour, startMinute, stopHour, stopMinute;
    ReadTimeOfDay(m_onScreen.Start, startHour, startMinute);
    ReadTimeOfDay(m_onScreen.End, stopHour, stopMinute);
    FillTimeCombos(startHour, startMinute, stopHour, stopMinute, on);
}

void SettingsBasic::FillTimeCombos(int startHour, int startMinute, int stopHour, int stopMinute,
                                   bool select) {
    auto* startH = dynamic_cast<kit::CComboUI*>(m_window.Find(L"comboStartTimeHour"));
    auto* stopH = dynamic_cast<kit::CComboUI*>(m_window.Find(L"comboStopTimeHour"));
    auto* startM = dynamic_cast<kit::CComboUI*>(m_window.Find(L"comboStartTimeMinu"));
    auto* stopM = dynamic_cast<kit::CComboUI*>(m_window.Find(L"comboStopTimeMinu"));
    if (startH && stopH) {
        FillNumbers(startH, 24);
        FillNumbers(stopH, 24);
        if (select) {
            startH->SelectItem(startHour);
            stopH->SelectItem(stopHour);
        }
    }
    if (startM && stopM) {
        FillNumbers(startM, 60);
        FillNumbers(stopM, 60);
        if (select) {
            startM->SelectItem(startMinute);
            stopM->SelectItem(stopMinute);
        }
    }
}

void SettingsBasic::ShowRecordFolder() {
    kit::CControlUI* edit = m_window.Find(L"editMediaSavedPath");
    if (!edit) return;
    // Until the user confirms a folder, the default is shown but not written.
    const std::wstring folder = CommonTools::ReadBasicSetting(L"MediaSavedPath");
    edit->SetText(folder.empty() ? DefaultRecordFolder() : folder);
}

void SettingsBasic::ShowStreamName() {
    if (kit::CControlUI* edit = m_window.Find(L"editStreamName"))
        edit->SetText(CommonTools::ReadBasicSetting(L"StreamName"));
}

// The click comes before the box flips: a box that is not ticked is becoming ticked.
void SettingsBasic::OnFullScreenClicked(kit::TNotifyUI&) {
    const bool becomingOn = m_pFullScreenBox && !m_pFullScreenBox->GetCheck();
    if (m_pFullScreenStatus)
        m_pFullScreenStatus->SetText(becomingOn ? L"已开启全屏" : L"已关闭全屏");
}

void SettingsBasic::OnTimedScreenClicked(kit::TNotifyUI&) {
    if (!m_pTimedScreenBox) return;
    const bool becomingOn = !m_pTimedScreenBox->GetCheck();
    if (kit::CControlUI* time = m_window.Find(L"hlTime")) time->SetVisible(becomingOn);
    if (kit::CControlUI* fill = m_window.Find(L"hlFill")) fill->SetVisible(!becomingOn);
    if (m_pTimedScreenStatus)
        m_pTimedScreenStatus->SetText(becomingOn ? L"已开启定时开关" : L"已关闭定时开关");
    if (!becomingOn) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const TimedScreenDefault d = TimedScreenDefaultFor(local.tm_hour, local.tm_min);
    FillTimeCombos(d.startHour, d.minute, d.stopHour, d.minute, true);
}

bool SettingsBasic::ReadTimedScreen(OnScreenInfo& info) {
    info.Config = m_pTimedScreenBox && m_pTimedScreenBox->GetCheck() ? 1 : 0;
    if (info.Config == 0) {
        info.Start.clear();
        info.End.clear();
        return true;
    }
    auto combo = [this](const wchar_t* name) {
        return dynamic_cast<kit::CComboUI*>(m_window.Find(name));
    };
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", SelectedIndex(combo(L"comboStartTimeHour")),
                  SelectedIndex(combo(L"comboStartTimeMinu")));
    info.Start = text;
    std::snprintf(text, sizeof text, "%02d:%02d", SelectedIndex(combo(L"comboStopTimeHour")),
                  SelectedIndex(combo(L"comboStopTimeMinu")));
    info.End = text;
    if (info.Start == info.End) {
        ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, L"关机时间不能与开机时间一样！");
        return false;
    }
    return true;
}

void SettingsBasic::OnSave(kit::TNotifyUI&) {
    BasicSaveInput input;
    if (!ReadTimedScreen(input.onScreen)) return;
    input.fullScreen = m_pFullScreenBox && m_pFullScreenBox->GetCheck();
    LocationChoice choice;
    if (m_location.Chosen(choice)) input.location = ComposeWeatherLocation(choice);
    input.fullScreenOld = m_bFullScreen;
    input.onScreenOld = m_onScreen;
    const BasicSaveRequests plan = PlanBasicSave(input);
    const std::string weatherBefore = m_strWeather;

    BasicSaveResults results;
    const std::string base = g_strServerAddr;
    const std::string user = g_strRMLoginClusterUserID;
    const std::string location = CommonTools::CStringToString(input.location);
    // A wait that ran out is told once, as the cause in the boxes of the outcome.
    const bool inTime = RunUnderLoading<BasicSaveResults>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, user, location, plan, input] {
            BasicSaveResults r;
            if (plan.weather) r.weather = UpdateWeatherAddr(base, location);
            if (plan.fullScreen)
                r.fullScreen = UpdateFullScreen(base, input.fullScreen ? 1 : 0, user);
            if (plan.onScreen)
                r.onScreen = UpdateOnScreen(base, input.onScreen.Config, input.onScreen.Start,
                                            input.onScreen.End, user);
            return r;
        },
        results, kWorkerDelayMs, LoadingTask::TimeoutBox::ToldByCaller);
    BasicSaveOutcome outcome = JudgeBasicSave(input, plan, inTime, results);
    // What the server said it took is what it holds now, as a load would show.
    if (inTime && plan.weather && results.weather) m_strWeather = location;
    if (outcome.adoptFullScreen) m_bFullScreen = input.fullScreen;
    if (outcome.adoptOnScreen) m_onScreen = input.onScreen;
    if (outcome.reread) {
        // An answer was lost, late or a no: the tab shows what the server holds now, and
        // that decides what the user is told.
        const bool read = Load();
        BasicSaveResults held;
        held.weather = m_strWeather == location;
        held.fullScreen = m_bFullScreen == input.fullScreen;
        held.onScreen = m_onScreen == input.onScreen;
        BasicSaveResults answered = results;
        if (!inTime) {
            // No answer came: only a location the server already held is known.
            answered.weather = weatherBefore == location;
            answered.fullScreen = answered.onScreen = false;
        }
        outcome = JudgeBasicSaveAfterReread(input, plan, inTime, answered, read, held);
    }
    for (const BasicSaveMessage& m : outcome.messages) ShowMessageBox(0, m.kind, m.text);
}

void SettingsBasic::OnSelectRecordFolder(kit::TNotifyUI&) {
    std::wstring folder = CommonTools::ReadBasicSetting(L"MediaSavedPath");
    if (folder.empty()) {
        folder = DefaultRecordFolder();
        EnsureFolder(folder);  // the picker starts in it
    }
    if (!PickFolder(m_window.Hwnd(), folder)) return;
    // The profile refuses a value with a line break: such a folder is not taken.
    if (!CommonTools::WriteBasicSetting(L"MediaSavedPath", folder)) {
        ShowMessageBox(m_window.Hwnd(), MSGBOX_OK, L"录制文件夹保存失败！");
        return;
    }
    if (kit::CControlUI* edit = m_window.Find(L"editMediaSavedPath")) edit->SetText(folder);
}

void SettingsBasic::OnStreamNameChanged(kit::TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetText();
    // The profile keeps the name in GBK: one it cannot hold stays in the field, the stored
    // name is left as it was, and the user is told which character it is.
    const std::wstring outside = CommonTools::FirstCharOutsideGbk(name);
    if (!outside.empty()) {
        if (outside == m_strRefusedStreamChar) return;
        m_strRefusedStreamChar = outside;
        ShowMessageBox(m_window.Hwnd(), MSGBOX_OK,
                       CommonTools::OutsideGbkMessage(L"流名称", outside));
        return;
    }
    m_strRefusedStreamChar.clear();
    // A name with a line break is refused by the profile and the previous one stays.
    CommonTools::WriteBasicSetting(L"StreamName", name);
}
