// The basic-settings tab against the emulator: the location cascade, saving the server's
// settings (end to end, failures, time-out), the stream name and the folder of recordings.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <json/json.h>
#include <thread>

#include "CommonTools/CodePage.h"
#include "CommonTools/HttpHelper.h"
#include "admin/BasicSettingsSave.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "shell/dialogs/PickFolder.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/dialogs/ServerAnswer.h"
#include "tests/admin/SettingsPageFixture.h"
#include "tests/fixtures/FaultRows.h"

namespace {

class BasicSettings : public SettingsPageFixture {
protected:
    std::string Gbk(const char* utf8) { return CommonTools::Utf8ToGbk(utf8); }
    size_t Updates() {
        return RequestsTo("/api/manage/UpdateWeatherAddr").size() +
               RequestsTo("/api/manage/UpdateFullScreen").size() +
               RequestsTo("/api/manage/UpdateOnScreen").size();
    }
    void Fault(const std::string& path, const fixtures::DevFault& fault) {
        ASSERT_TRUE(server_->SetFault(path, fault));
    }
    void Save() { EXPECT_TRUE(driver_->Click(L"btnSaveSet")); }
};

const std::wstring kSaved = L"保存设置成功！";

}  // namespace

TEST_F(BasicSettings, ChangedSettingsReachTheServerAndComeBack) {
    OpenPage();
    server_->ClearLog();
    Pick(L"combo_Province", 2);  // 河北省: its first city and that city's first district follow
    EXPECT_EQ(Text(L"combo_Province"), L"河北省");
    EXPECT_EQ(Text(L"combo_City"), L"石家庄市");
    EXPECT_EQ(Selected(L"combo_Area"), 0);
    const std::wstring district = Text(L"combo_Area");
    EXPECT_TRUE(driver_->Click(L"cbOpenFullScreen"));
    EXPECT_EQ(Text(L"labDisplayFullScreenStatus"), L"已关闭全屏");
    Pick(L"comboStartTimeHour", 6);
    Pick(L"comboStopTimeMinu", 15);
    Save();
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{kSaved});
    EXPECT_EQ(Updates(), 3u);

    const std::string base = server_->Base();
    EXPECT_EQ(
        GetWeatherAddr(base),
        Gbk("河北省-石家庄市-") + CommonTools::WideToGbk(district, CommonTools::BadChar::Replace));
    EXPECT_EQ(GetFullScreen(base), 0);
    OnScreenInfo on;
    GetOnScreen(base, on);
    EXPECT_EQ(on, (OnScreenInfo{1, "06:30", "18:15"}));
    EXPECT_FALSE(page_->Basic().FullScreenSetting());
    EXPECT_EQ(page_->Basic().OnScreenSetting(), on);

    // A fresh page shows what was saved.
    OpenPage();
    EXPECT_EQ(Text(L"combo_Province"), L"河北省");
    EXPECT_EQ(Text(L"combo_City"), L"石家庄市");
    EXPECT_EQ(Text(L"combo_Area"), district);
    EXPECT_FALSE(Checked(L"cbOpenFullScreen"));
    EXPECT_EQ(Text(L"comboStartTimeHour") + L":" + Text(L"comboStartTimeMinu"), L"06:30");
    EXPECT_EQ(Text(L"comboStopTimeHour") + L":" + Text(L"comboStopTimeMinu"), L"18:15");
}

TEST_F(BasicSettings, UnchangedSaveSendsOnlyTheLocation) {
    OpenPage();
    server_->ClearLog();
    Save();
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{kSaved});
    const auto weather = RequestsTo("/api/manage/UpdateWeatherAddr");
    ASSERT_EQ(weather.size(), 1u);
    Json::Value body;
    ASSERT_TRUE(Json::Reader().parse(weather[0].body, body)) << weather[0].body;
    EXPECT_EQ(body["Addr"].asString(), "北京市-北京市-海淀区");
    EXPECT_EQ(Updates(), 1u);
}

TEST_F(BasicSettings, EqualTimesStopTheSave) {
    OpenPage();
    server_->ClearLog();
    Pick(L"comboStopTimeHour", 7);
    Pick(L"comboStopTimeMinu", 30);
    Save();
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"关机时间不能与开机时间一样！"});
    EXPECT_EQ(Updates(), 0u);
}

TEST_F(BasicSettings, TickingTheTimerProposesThisHourToTheNext) {
    ReplyWith("/api/manage/GetOnScreen", R"({"data":{"Config":0,"Start":"","End":""}})");
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"cbTimmingOnScreen"));
    EXPECT_TRUE(Checked(L"cbTimmingOnScreen"));
    EXPECT_TRUE(Visible(L"hlTime"));
    EXPECT_FALSE(Visible(L"hlFill"));
    EXPECT_EQ(Text(L"labDisplayTimmingOnScreenStatus"), L"已开启定时开关");
    EXPECT_EQ(Selected(L"comboStopTimeHour"), (Selected(L"comboStartTimeHour") + 1) % 24);
    EXPECT_EQ(Selected(L"comboStartTimeMinu"), Selected(L"comboStopTimeMinu"));
    EXPECT_TRUE(driver_->Click(L"cbTimmingOnScreen"));
    EXPECT_FALSE(Visible(L"hlTime"));
    EXPECT_EQ(Text(L"labDisplayTimmingOnScreenStatus"), L"已关闭定时开关");
    server_->ClearLog();
    Save();
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{kSaved});
    EXPECT_EQ(RequestsTo("/api/manage/UpdateOnScreen").size(), 0u);  // still off, as on the server
}

TEST_F(BasicSettings, EachFailureIsToldAndSentAgainNextTime) {
    OpenPage();
    // Refused before anything changed: each is told, and the tab shows the server's state.
    Fault("/api/manage/UpdateWeatherAddr", fixtures::ReplyBefore(500, "server error"));
    Pick(L"combo_Area", Selected(L"combo_Area") == 0 ? 1 : 0);  // another district
    EXPECT_TRUE(driver_->Click(L"cbOpenFullScreen"));  // off
    Save();
    // The full-screen change went through: no second message, no success.
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"天气位置设置失败！"});
    EXPECT_FALSE(page_->Basic().FullScreenSetting());

    server_->ClearFaults();
    Fault("/api/manage/UpdateFullScreen", fixtures::ReplyBefore(500, "server error"));
    Fault("/api/manage/UpdateOnScreen", fixtures::ReplyBefore(500, "server error"));
    boxes_.Clear();
    EXPECT_TRUE(driver_->Click(L"cbOpenFullScreen"));  // on again
    Pick(L"comboStartTimeHour", 8);
    Save();
    EXPECT_EQ(boxes_.All(), (std::vector<std::wstring>{L"开启全屏失败！", L"定时设置失败！"}));
    EXPECT_FALSE(page_->Basic().FullScreenSetting());
    EXPECT_FALSE(Checked(L"cbOpenFullScreen"));  // as the server has it
    EXPECT_EQ(page_->Basic().OnScreenSetting(), (OnScreenInfo{1, "07:30", "18:00"}));
    EXPECT_EQ(Selected(L"comboStartTimeHour"), 7);

    server_->ClearFaults();
    server_->ClearLog();
    boxes_.Clear();
    EXPECT_TRUE(driver_->Click(L"cbOpenFullScreen"));
    Pick(L"comboStartTimeHour", 8);
    Save();
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{kSaved});
    EXPECT_EQ(RequestsTo("/api/manage/UpdateFullScreen").size(), 1u);
    EXPECT_EQ(RequestsTo("/api/manage/UpdateOnScreen").size(), 1u);
    EXPECT_TRUE(page_->Basic().FullScreenSetting());
    EXPECT_EQ(page_->Basic().OnScreenSetting(), (OnScreenInfo{1, "08:30", "18:00"}));
}

TEST_F(BasicSettings, ATimedOutSaveShowsWhatTheServerTook) {
    OpenPage();
    // The answer comes late in real time, long after the loading window gave up; the
    // server has made the change by then.
    Fault("/api/manage/UpdateFullScreen", fixtures::Slow(1500));
    const bool before = page_->Basic().FullScreenSetting();
    EXPECT_TRUE(driver_->Click(L"cbOpenFullScreen"));
    TimeOutNextLoading();
    Save();
    // The tab shows what the server holds, whether or not the late request got there.
    bool held = false;
    ASSERT_TRUE(ReadFullScreen(server_->Base(), held));
    EXPECT_EQ(page_->Basic().FullScreenSetting(), held);
    EXPECT_EQ(Checked(L"cbOpenFullScreen"), held);
    // One box, the page's own, with the wait that ran out as its cause.
    ASSERT_EQ(boxes_.All().size(), 1u) << platform::WideToUtf8(boxes_.All().back());
    const std::wstring said =
        held != before ? UnknownChangeText(true) : (before ? L"关闭全屏失败！" : L"开启全屏失败！");
    EXPECT_EQ(boxes_.All()[0], WithTimeOut(said, true));
    // The late request returns before the page and the emulator go.
    EXPECT_TRUE(WaitForBackgroundWork(60000)) << "the late save never returned";
}

// A save the server took is what the page knows it holds: a later save of the same
// location whose answer is lost is no unknown change.
TEST_F(BasicSettings, ALostAnswerComparesWithTheLastSave) {
    CommonTools::HttpHelper::SetTimeoutSeconds(1);
    OpenPage();
    Pick(L"combo_Province", 2);  // 河北省
    Save();
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{kSaved});
    boxes_.Clear();
    fixtures::DevFault hang = fixtures::Hang();
    hang.before = true;
    Fault("/api/manage/UpdateWeatherAddr", hang);
    TimeOutNextLoading();
    Save();
    ASSERT_FALSE(boxes_.All().empty());
    EXPECT_EQ(boxes_.All().back(), kSaved);
    EXPECT_EQ(std::count(boxes_.All().begin(), boxes_.All().end(), UnknownChangeText(true)), 0);
    EXPECT_EQ(Text(L"combo_Province"), L"河北省");
    EXPECT_TRUE(WaitForBackgroundWork(60000)) << "the lost save never returned";
    server_->ClearFaults();
    CommonTools::HttpHelper::SetTimeoutSeconds(0);
}

TEST_F(BasicSettings, WithoutALocationTheServersStays) {
    WriteHomeFile("city_ASCII.json", "");  // no lists: nothing can be chosen
    OpenPage();
    EXPECT_EQ(Items(L"combo_Province"), 0);
    server_->ClearLog();
    Save();
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{kSaveNoLocationText});
    EXPECT_EQ(RequestsTo("/api/manage/UpdateWeatherAddr").size(), 0u);
    EXPECT_EQ(GetWeatherAddr(server_->Base()), Gbk("北京市-北京市-海淀区"));
}

TEST_F(BasicSettings, LocationCascadeAndStoredLocationsThatDoNotMatch) {
    OpenPage();
    Pick(L"combo_Province", 1);  // 天津市
    EXPECT_EQ(Items(L"combo_City"), 1);
    EXPECT_EQ(Text(L"combo_City"), L"天津市");
    EXPECT_GT(Items(L"combo_Area"), 10);
    EXPECT_EQ(Selected(L"combo_Area"), 0);

    struct Case {
        const char* stored;
        int province, cities, city, districts;
    } cases[] = {
        {"河北省-不存在市-某区", 2, 11, -1, 0},
        {"不存在省-某市-某区", -1, 0, -1, 0},
        {"", -1, 0, -1, 0},
        {"河北省", 2, 11, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ReplyWith("/api/manage/GetWeatherAddr", std::string(R"({"data":")") + c.stored + "\"}");
        EXPECT_TRUE(driver_->Click(L"optBasicSetting"));  // reloads the shown tab
        EXPECT_EQ(Items(L"combo_Province"), 31);
        EXPECT_EQ(Selected(L"combo_Province"), c.province);
        EXPECT_EQ(Items(L"combo_City"), c.cities);
        EXPECT_EQ(Selected(L"combo_City"), c.city);
        EXPECT_EQ(Items(L"combo_Area"), c.districts);
    }
}

TEST_F(BasicSettings, ACityListOfThirtyProvincesIsNeverUsedAndReadAgain) {
    std::string thirty = "[";
    for (int i = 0; i < 30; ++i)
        thirty +=
            std::string(i ? "," : "") + R"({"name":"P)" + std::to_string(i) + R"(","city":[]})";
    WriteHomeFile("city_ASCII.json", thirty + "]");
    OpenPage();
    EXPECT_EQ(Items(L"combo_Province"), 0);
    EXPECT_EQ(page_->Location().GetProvinces().size(), 30u);
    WriteHomeFile("city_ASCII.json", ReadFileBytes(SourceDir() + "/admin/city_ASCII.json"));
    EXPECT_TRUE(driver_->Click(L"optBasicSetting"));
    EXPECT_EQ(Items(L"combo_Province"), 31);
    EXPECT_EQ(Text(L"combo_Area"), L"海淀区");
}

TEST_F(BasicSettings, StreamNameIsWrittenAtEveryChangeWithoutLineBreaks) {
    OpenPage();
    EXPECT_EQ(Text(L"editStreamName"), L"");
    EXPECT_TRUE(driver_->Type(L"editStreamName", L"live-7"));
    EXPECT_EQ(Ini(L"StreamName"), L"live-7");
    driver_->Type(L"editStreamName", L"\nx");
    EXPECT_EQ(Ini(L"StreamName").find(L'\n'), std::wstring::npos);
    EXPECT_EQ(HomeFile("BasicSet.ini").find("\nx"), std::string::npos);
    OpenPage();
    EXPECT_EQ(Text(L"editStreamName"), Ini(L"StreamName"));
}

// The profile keeps the stream name in GBK: a character it cannot hold is refused in the
// field, named once, the typed text stays and the stored name is left as it was.
TEST_F(BasicSettings, StreamNameFieldRefusesWhatGbkCannotHold) {
    OpenPage();
    struct Step {
        const wchar_t* typed;  // nullptr: one backspace
        const wchar_t* field;
        const wchar_t* stored;
        const wchar_t* box;  // nullptr: none
    } steps[] = {
        {L"课堂", L"课堂", L"课堂", nullptr},
        {L"🎵", L"课堂🎵", L"课堂", L"流名称中的“🎵”无法保存，请修改后重试。"},
        {L"直播", L"课堂🎵直播", L"课堂", nullptr},  // told once, not at every key
        {L"ñ", L"课堂🎵直播ñ", L"课堂", nullptr},    // the first such character is the one named
        {nullptr, L"课堂🎵直播", L"课堂", nullptr},
        {L"ø", L"课堂🎵直播ø", L"课堂", nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(platform::WideToUtf8(step.field));
        boxes_.Clear();
        if (step.typed)
            EXPECT_TRUE(driver_->Type(L"editStreamName", step.typed));
        else
            EXPECT_TRUE(driver_->PressKey(L"editStreamName", 0x08));
        EXPECT_EQ(Text(L"editStreamName"), step.field);
        EXPECT_EQ(Ini(L"StreamName"), step.stored);
        EXPECT_EQ(boxes_.All(),
                  step.box ? std::vector<std::wstring>{step.box} : std::vector<std::wstring>{});
    }
    // Once the field holds only what GBK can, it is stored again; a new bad character is
    // named again.
    auto* field = Control(L"editStreamName");
    field->SetText(L"");
    boxes_.Clear();
    EXPECT_TRUE(driver_->Type(L"editStreamName", L"课堂直播"));
    EXPECT_EQ(Ini(L"StreamName"), L"课堂直播");
    EXPECT_TRUE(driver_->Type(L"editStreamName", L"😀"));
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"流名称中的“😀”无法保存，请修改后重试。"});
    EXPECT_EQ(Ini(L"StreamName"), L"课堂直播");
}

TEST_F(BasicSettings, FolderOfRecordings) {
    const std::wstring home = platform::Utf8ToWide(home_);
    OpenPage();
    // The default is shown, written only when the user confirms a folder.
    EXPECT_EQ(Text(L"editMediaSavedPath"), home + L"/Media");
    EXPECT_EQ(Ini(L"MediaSavedPath"), L"");
    EXPECT_FALSE(std::filesystem::exists(home_ + "/Media"));

    std::vector<std::wstring> asked;
    std::wstring answer;
    SetFolderPickerHook([&](HWND, const std::wstring& title, const std::wstring& initial) {
        asked.push_back(initial);
        EXPECT_EQ(title, L"选择文件夹");
        return answer;
    });
    EXPECT_TRUE(driver_->Click(L"btnModifyMedia"));  // cancelled
    ASSERT_EQ(asked, std::vector<std::wstring>{home + L"/Media"});
    EXPECT_TRUE(std::filesystem::is_directory(home_ + "/Media"));  // made for the chooser
    EXPECT_EQ(Ini(L"MediaSavedPath"), L"");

    answer = home + L"/录像";
    EXPECT_TRUE(driver_->Click(L"btnModifyMedia"));
    EXPECT_EQ(Text(L"editMediaSavedPath"), answer);
    EXPECT_EQ(Ini(L"MediaSavedPath"), answer);

    answer = home + L"/a\nb";
    EXPECT_TRUE(driver_->Click(L"btnModifyMedia"));
    EXPECT_EQ(asked.back(), home + L"/录像");
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"录制文件夹保存失败！"});
    EXPECT_EQ(Ini(L"MediaSavedPath"), home + L"/录像");
    EXPECT_EQ(Text(L"editMediaSavedPath"), home + L"/录像");
}
