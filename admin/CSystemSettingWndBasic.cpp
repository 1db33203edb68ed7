// The basic-settings tab of the settings page: the server's settings (weather location, full
// screen, timed switch-on/off), the stream name and folder of recordings in BasicSet.ini,
// the streaming server's address and the server clock.

#include <cstdio>
#include <ctime>

#include "CommonTools/CodePage.h"
#include "CommonTools/GbkFit.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "admin/BasicSettingsSave.h"
#include "admin/CSystemSettingWnd.h"
#include "admin/RecordFolder.h"
#include "admin/WeatherLocation.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/CListLabelElementUI.h"
#include "platform/loop/LoopApi.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "shell/dialogs/CMyMessageBox.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/PickFolder.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

constexpr int kLoadingSeconds = 5;

// What the load's worker reads from the server; a part that could not be read is not taken.
struct BasicLoad {
    std::string streamAddr;
    std::string weather;
    bool fullScreen = false;
    OnScreenInfo onScreen;
    // All start false, so a part counts as read only when its own call said so, even if the worker
    // did not finish in time.
    bool streamAddrRead = false, weatherRead = false, fullScreenRead = false,
         onScreenRead = false;
};

// "获取天气位置、全屏设置失败！": the parts that could not be read, in the tab's order.
std::wstring BasicLoadFailure(const BasicLoad& r) {
    std::wstring parts;
    // Puts the separator only between parts: with the weather and the stream address unread, the
    // result is "获取天气位置、流媒体服务器地址失败！".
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
    // sscanf stops at the first part that does not match, so both are cleared first: "7:30" gives
    // 7 and 30, "7" gives 7 and 0, an empty text 0 and 0.
    hour = minute = 0;
    std::sscanf(text.c_str(), "%d:%d", &hour, &minute);
}

// Entry i shows the number i, so an index serves as the hour or minute itself: a count of 24 gives
// "00" to "23". The old entries go first, since the combos are filled again on each load. The
// combo must not be null.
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

// A negative index, like a missing combo, reads as 0, so a combo with nothing chosen means "00".
int SelectedIndex(kit::CComboUI* combo) {
    return combo && combo->GetCurSel() > 0 ? combo->GetCurSel() : 0;
}

std::wstring SelectedText(kit::CComboUI* combo) {
    return combo ? combo->GetText() : std::wstring();
}

int ItemCount(kit::CComboUI* combo) { return combo ? combo->GetCount() : 0; }

}  // namespace

// Reads four settings on a worker, takes over the ones that arrived and redraws the tab from the
// members. Returns true only when all four were read in time; the clock, which is asked
// separately, does not count. SaveBasicSettings calls it too, to learn what the server holds after
// an uncertain save.
bool CSystemSettingWnd::LoadBasicSettings() {
    BasicLoad loaded;
    const std::string base = g_strServerAddr;
    // Copied before the worker starts, so that the worker does not read m_onScreen while the page
    // may change it.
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
        loaded);
    // What could not be read keeps what the tab showed: a blank or "off" would pass for the
    // server's setting.
    if (loaded.fullScreenRead) m_bFullScreen = loaded.fullScreen;
    if (loaded.onScreenRead) m_onScreen = loaded.onScreen;
    if (loaded.streamAddrRead)
        if (kit::CControlUI* addr = Find(L"editAddr"))
            addr->SetText(CommonTools::StringToWString(loaded.streamAddr));
    if (loaded.weatherRead) {
        m_strWeather = loaded.weather;
        FillLocationCombos(SplitWeatherLocation(loaded.weather));
    }
    // These run even after a failed read: they put back the last known values, over any click in
    // the tab that was not saved.
    ShowFullScreen(m_bFullScreen);
    ShowTimedScreen();
    ShowRecordFolder();
    ShowStreamName();
    if (!m_bClockRunning) UpdateServerClock(true);  // a clock that failed is asked again
    // After a wait that ran out, the flags say nothing about single parts, so one general text
    // covers them all.
    const std::wstring failure =
        inTime ? BasicLoadFailure(loaded) : std::wstring(L"获取基本设置失败！");
    if (!failure.empty()) ShowMessageBox(0, MSGBOX_OK, failure.c_str());
    return failure.empty();
}

void CSystemSettingWnd::ShowFullScreen(bool on) {
    if (m_pFullScreenBox) m_pFullScreenBox->SetCheck(on, false);
    if (m_pFullScreenStatus) m_pFullScreenStatus->SetText(on ? L"已开启全屏" : L"已关闭全屏");
}

void CSystemSettingWnd::ShowTimedScreen() {
    const bool on = m_onScreen.Config != 0;
    if (m_pTimedScreenBox) m_pTimedScreenBox->SetCheck(on, false);
    if (m_pTimedScreenStatus)
        m_pTimedScreenStatus->SetText(on ? L"已开启定时开关" : L"已关闭定时开关");
    if (kit::CControlUI* time = Find(L"hlTime")) time->SetVisible(on);
    if (kit::CControlUI* fill = Find(L"hlFill")) fill->SetVisible(!on);
    // ReadTimeOfDay clears its targets first, so these four are set even when the stored times are
    // empty, as they are after a save with the switch off.
    int startHour, startMinute, stopHour, stopMinute;
    ReadTimeOfDay(m_onScreen.Start, startHour, startMinute);
    ReadTimeOfDay(m_onScreen.End, stopHour, stopMinute);
    FillTimeCombos(startHour, startMinute, stopHour, stopMinute, on);
}

// Fills the combos in pairs, hours then minutes; if either of a pair is missing, both stay as they
// are. With `select` false the lists are filled but no time is chosen, which is what
// ShowTimedScreen asks for while the switch is off. The hour and minute are used directly as entry
// indexes.
void CSystemSettingWnd::FillTimeCombos(int startHour, int startMinute, int stopHour, int stopMinute,
                                       bool select) {
    auto* startH = dynamic_cast<kit::CComboUI*>(Find(L"comboStartTimeHour"));
    auto* stopH = dynamic_cast<kit::CComboUI*>(Find(L"comboStopTimeHour"));
    auto* startM = dynamic_cast<kit::CComboUI*>(Find(L"comboStartTimeMinu"));
    auto* stopM = dynamic_cast<kit::CComboUI*>(Find(L"comboStopTimeMinu"));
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

void CSystemSettingWnd::ShowRecordFolder() {
    kit::CControlUI* edit = Find(L"editMediaSavedPath");
    if (!edit) return;
    // Until the user confirms a folder, the default is shown but not written.
    const std::wstring folder = CommonTools::ReadBasicSetting(L"MediaSavedPath");
    edit->SetText(folder.empty() ? DefaultRecordFolder() : folder);
}

void CSystemSettingWnd::ShowStreamName() {
    if (kit::CControlUI* edit = Find(L"editStreamName"))
        edit->SetText(CommonTools::ReadBasicSetting(L"StreamName"));
}

// The click comes before the box flips: a box that is not ticked is becoming ticked.
void CSystemSettingWnd::OnFullScreenClicked(kit::TNotifyUI&) {
    // Only the text changes here; m_bFullScreen keeps the last known server value until a save or
    // a load replaces it.
    const bool becomingOn = m_pFullScreenBox && !m_pFullScreenBox->GetCheck();
    if (m_pFullScreenStatus)
        m_pFullScreenStatus->SetText(becomingOn ? L"已开启全屏" : L"已关闭全屏");
}

void CSystemSettingWnd::OnTimedScreenClicked(kit::TNotifyUI&) {
    if (!m_pTimedScreenBox) return;
    const bool becomingOn = !m_pTimedScreenBox->GetCheck();
    if (kit::CControlUI* time = Find(L"hlTime")) time->SetVisible(becomingOn);
    if (kit::CControlUI* fill = Find(L"hlFill")) fill->SetVisible(!becomingOn);
    if (m_pTimedScreenStatus)
        m_pTimedScreenStatus->SetText(becomingOn ? L"已开启定时开关" : L"已关闭定时开关");
    // Switching on proposes times worked out from the local time now, in place of the stored ones.
    // Start and stop get the same minute.
    if (!becomingOn) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const TimedScreenDefault d = TimedScreenDefaultFor(local.tm_hour, local.tm_min);
    FillTimeCombos(d.startHour, d.minute, d.stopHour, d.minute, true);
}

// Turns the timed switch into the form that is sent: off is 0 with empty times, on is 1 with two
// "HH:MM" texts. Returns false, after telling the user, when both times are the same.
bool CSystemSettingWnd::ReadTimedScreen(OnScreenInfo& info) {
    info.Config = m_pTimedScreenBox && m_pTimedScreenBox->GetCheck() ? 1 : 0;
    if (info.Config == 0) {
        info.Start.clear();
        info.End.clear();
        return true;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d",
                  SelectedIndex(dynamic_cast<kit::CComboUI*>(Find(L"comboStartTimeHour"))),
                  SelectedIndex(dynamic_cast<kit::CComboUI*>(Find(L"comboStartTimeMinu"))));
    info.Start = text;
    std::snprintf(text, sizeof text, "%02d:%02d",
                  SelectedIndex(dynamic_cast<kit::CComboUI*>(Find(L"comboStopTimeHour"))),
                  SelectedIndex(dynamic_cast<kit::CComboUI*>(Find(L"comboStopTimeMinu"))));
    info.End = text;
    // Both texts are padded to two digits, so equal text means equal time: 7 and 5 give "07:05" on
    // either side.
    if (info.Start == info.End) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, L"关机时间不能与开机时间一样！");
        return false;
    }
    return true;
}

// Saves in steps: check the input, plan which of the three settings to send, send them from a
// worker, then judge the answers. When that judgement asks for it, the settings are read back and
// the comparison with what was wanted replaces the first verdict. Messages come last, so only the
// final verdict is shown.
void CSystemSettingWnd::SaveBasicSettings() {
    if (!ReadTimedScreen(m_onScreenNew)) return;
    m_bFullScreenNew = m_pFullScreenBox && m_pFullScreenBox->GetCheck();

    BasicSaveInput input;
    // Without all three combos the location stays empty, and the plan is made from that.
    if (m_pProvinceCombo && m_pCityCombo && m_pDistrictCombo) {
        LocationChoice choice;
        choice.province = SelectedText(m_pProvinceCombo);
        choice.city = SelectedText(m_pCityCombo);
        choice.district = SelectedText(m_pDistrictCombo);
        choice.cityItems = ItemCount(m_pCityCombo);
        choice.districtItems = ItemCount(m_pDistrictCombo);
        input.location = ComposeWeatherLocation(choice);
    }
    input.fullScreen = m_bFullScreenNew;
    input.fullScreenOld = m_bFullScreen;
    input.onScreen = m_onScreenNew;
    input.onScreenOld = m_onScreen;
    const BasicSaveRequests plan = PlanBasicSave(input);
    // Kept now because LoadBasicSettings below may overwrite m_strWeather with what it reads.
    const std::string weatherBefore = m_strWeather;

    BasicSaveResults results;
    const std::string base = g_strServerAddr;
    const std::string user = g_strRMLoginClusterUserID;
    const std::string location = CommonTools::CStringToString(input.location);
    const bool inTime = RunUnderLoading<BasicSaveResults>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base, user, location, plan, input] {
            BasicSaveResults r;
            // The requests go one after another, and a failed one does not stop the next; each
            // result is kept apart.
            if (plan.weather) r.weather = UpdateWeatherAddr(base, location);
            if (plan.fullScreen)
                r.fullScreen = UpdateFullScreen(base, input.fullScreen ? 1 : 0, user);
            if (plan.onScreen)
                r.onScreen = UpdateOnScreen(base, input.onScreen.Config, input.onScreen.Start,
                                            input.onScreen.End, user);
            return r;
        },
        results);
    BasicSaveOutcome outcome = JudgeBasicSave(input, plan, inTime, results);
    // Taken over before the reread: if that fails for a part, LoadBasicSettings keeps the member,
    // which then already holds the accepted value.
    if (outcome.adoptFullScreen) m_bFullScreen = m_bFullScreenNew;
    if (outcome.adoptOnScreen) m_onScreen = m_onScreenNew;
    if (outcome.reread) {
        // An answer was lost, late or a no: the tab shows what the server holds now, and
        // that decides what the user is told.
        const bool read = LoadBasicSettings();
        // Compares the members, freshly read or kept from before, with the values that were to be
        // saved; `read` tells whether all of them are fresh.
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

void CSystemSettingWnd::SelectRecordFolder() {
    std::wstring folder = CommonTools::ReadBasicSetting(L"MediaSavedPath");
    if (folder.empty()) {
        folder = DefaultRecordFolder();
        EnsureFolder(folder);  // the picker starts in it
    }
    // The folder goes in as the starting place and comes back as the choice; a false result leaves
    // the profile and the field alone.
    if (!PickFolder(GetHWND(), folder)) return;
    // The profile refuses a value with a line break: such a folder is not taken.
    if (!CommonTools::WriteBasicSetting(L"MediaSavedPath", folder)) {
        ShowMessageBox(GetHWND(), MSGBOX_OK, L"录制文件夹保存失败！");
        return;
    }
    // The field follows only after the write succeeded, so it does not show a choice that was not
    // stored.
    if (kit::CControlUI* edit = Find(L"editMediaSavedPath")) edit->SetText(folder);
}

void CSystemSettingWnd::OnStreamNameChanged(kit::TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetText();
    // The profile keeps the name in GBK: one it cannot hold stays in the field, the stored
    // name is left as it was, and the user is told which character it is.
    const std::wstring outside = CommonTools::FirstCharOutsideGbk(name);
    if (!outside.empty()) {
        // The box is shown once for a given character: further changes to the name stay silent
        // while the same one is still the first refused. Another refused character, or the same
        // one after the name had fitted again, is told anew.
        if (outside == m_strRefusedStreamChar) return;
        m_strRefusedStreamChar = outside;
        ShowMessageBox(GetHWND(), MSGBOX_OK, CommonTools::OutsideGbkMessage(L"流名称", outside));
        return;
    }
    m_strRefusedStreamChar.clear();
    // A name with a line break is refused by the profile and the previous one stays.
    CommonTools::WriteBasicSetting(L"StreamName", name);
}

// With `first` true, asks the server and starts the clock; with false, moves the local copy on
// without a request. A failed request leaves a running clock going, and only a clock that is not
// running gets the failure text.
void CSystemSettingWnd::UpdateServerClock(bool first) {
    if (first) {
        std::string text;
        const std::string base = g_strServerAddr;
        RunUnderLoading<std::string>(
            GetMainFrameWindow(), kLoadingSeconds,
            [base] {
                std::string read;
                ReadServerTime(base, read);
                return read;
            },
            text);
        // An empty text stands for both a wait that ran out and a read that brought nothing.
        if (text.empty()) {
            // In the clock's own place: a blank would look like a clock not yet started.
            if (m_pSystemTime && !m_bClockRunning) m_pSystemTime->SetText(L"获取服务器时间失败");
            return;
        }
        CommonTools::log_helper::instance()->write(CommonTools::LOG_NORMAL, text);
        ServerClock clock;
        if (!ParseServerClock(text, clock)) {
            CommonTools::log_helper::instance()->write(
                CommonTools::LOG_WARNING, CommonTools::Utf8ToGbk("服务器时间无法识别：") + text);
            if (m_pSystemTime && !m_bClockRunning) m_pSystemTime->SetText(L"获取服务器时间失败");
            return;
        }
        m_serverClock = clock;
        // One timer only: asking again while the clock runs replaces the time but keeps the timer
        // already started.
        if (!m_bClockRunning) platform::SetTimer(GetHWND(), TIMER_SETTINGS_CLOCK, 1000);
        m_bClockRunning = true;
    } else {
        if (!m_bClockRunning) return;
        TickServerClock(m_serverClock);
    }
    if (m_pSystemTime) m_pSystemTime->SetText(FormatServerClock(m_serverClock));
}
