// The live page's dialogs headless against the emulator: the target picker (rows, select-all,
// removal, ascending result, a failed load), the stream settings (address, what OK stores)
// and the relay page's address.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CommonTools/AppDirectory.h"
#include "CommonTools/CodePage.h"
#include "CommonTools/IniSettings.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "live/CLiveSettingWndUI.h"
#include "live/CSettingWndUI.h"
#include "live/LiveModes.h"
#include "platform/loop/UiLoop.h"
#include "platform/strings/Utf8Wide.h"
#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "service/TerminalService.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"

namespace {

const wchar_t kLoading[] = L"LoadingGifWndUI";
const char kLivePath[] = "/api/device/v2/liveDevice";

// Building 5 with three terminals (one without an id), building 0 whose terminal can never
// be a target, building 8 without terminals.
const char kDevices[] = R"({"data":[
 {"buildingId":5,"buildingName":"教学楼","infos":[
   {"Id":30,"Name":"三十号"},{"Id":7,"Name":"七号"},{"Id":0,"Name":"无号"}]},
 {"buildingId":0,"buildingName":"无楼","infos":[{"Id":40,"Name":"四十号"}]},
 {"buildingId":8,"buildingName":"空楼","infos":null}]})";

class LiveDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new fixtures::DevServer();
        ASSERT_TRUE(server_->Started());
        g_strServerAddr = server_->Base();
        platform::UiLoop::Instance().SetIdleLimit(30000);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        server_->ClearFaults();
        driver_ = std::make_unique<kit::test::Driver>();
        driver_->SkipModalsOfClass(kLoading);
        kit::CPaintManagerUI::SetResourcePath(platform::Utf8ToWide(std::getenv("PELIMOR_SOURCE_DIR")) +
                                              L"/skin");
        frame_ = driver_->Open(L"<Window size=\"1280,900\"><VerticalLayout /></Window>");
        SetMainFrameWindow(frame_->GetHWND());
    }
    void TearDown() override {
        SetMainFrameWindow(0);
        EXPECT_EQ(driver_->PendingAnswers(), 0u);
    }
    void ServeDevices(const std::string& body) {
        ASSERT_TRUE(server_->SetFault(kLivePath, fixtures::Reply(body, "application/json")));
    }
    std::wstring Text(const wchar_t* name) {
        kit::CControlUI* c = driver_->Find(name);
        return c ? c->GetText() : L"<missing>";
    }
    // The ids of the selected rows, in list order.
    std::vector<int> Rows() {
        std::vector<int> ids;
        auto* list = driver_->FindAs<kit::CContainerUI>(L"tlTerminal");
        for (int i = 0; list && i < list->GetCount(); ++i)
            ids.push_back(std::stoi(list->GetItemAt(i)->GetUserData()));
        return ids;
    }
    // Runs the picker opened with `current`; `inside` runs after its load and ends it.
    std::vector<int> RunPicker(std::vector<int> current, int expected,
                               std::function<void()> inside) {
        CLiveSettingWndUI picker(std::move(current));
        picker.Create(frame_->GetHWND(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
        driver_->AnswerNextModal([&](HWND) {
            driver_->Advance(100);  // the load timer
            driver_->Pump();
            inside();
        });
        EXPECT_EQ(picker.ShowModal(), expected);
        return picker.GetSelectedTerminals();
    }

    static fixtures::DevServer* server_;
    std::unique_ptr<kit::test::Driver> driver_;
    kit::test::SkinWindow* frame_ = nullptr;
};
fixtures::DevServer* LiveDialogs::server_ = nullptr;

TEST_F(LiveDialogs, PickerShowsTheCurrentTargetsAndAddsByBuildingAndAll) {
    ServeDevices(kDevices);
    const std::vector<int> result = RunPicker({30, 99}, 1, [&] {
        // 99 is not listed any more: only 30 is a row.
        EXPECT_EQ(Rows(), std::vector<int>({30}));
        EXPECT_EQ(Text(L"labSelTerminalCount"), L"1");
        // The building's select-all adds 7; the terminal without an id never becomes a row.
        EXPECT_TRUE(driver_->Click(L"cbAllOneAreaTerminal"));
        EXPECT_EQ(Rows(), std::vector<int>({30, 7}));
        // Select-all: the terminal of building 0 cannot be a target.
        EXPECT_TRUE(driver_->Click(L"cbAll"));
        EXPECT_EQ(Rows(), std::vector<int>({30, 7}));
        EXPECT_EQ(Text(L"labSelTerminalCount"), L"2");
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    EXPECT_EQ(result, std::vector<int>({7, 30}));  // ascending whatever the rows' order
}

TEST_F(LiveDialogs, PickerRemovalAndClearAll) {
    ServeDevices(kDevices);
    const std::vector<int> result = RunPicker({7, 30}, 1, [&] {
        EXPECT_EQ(Rows(), std::vector<int>({30, 7}));  // tree order
        EXPECT_TRUE(driver_->Click(L"btnTerminalDelete"));  // the first row: 30
        EXPECT_EQ(Rows(), std::vector<int>({7}));
        EXPECT_EQ(Text(L"labSelTerminalCount"), L"1");
        // 30 was unticked with its row: adding the ticked ones does not bring it back.
        EXPECT_TRUE(driver_->Click(L"btnSelTerminal"));
        EXPECT_EQ(Rows(), std::vector<int>({7}));
        EXPECT_TRUE(driver_->Click(L"btnClearAll"));
        EXPECT_EQ(Rows(), std::vector<int>());
        EXPECT_EQ(Text(L"labSelTerminalCount"), L"0");
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    EXPECT_EQ(result, std::vector<int>());
}

TEST_F(LiveDialogs, PickerCloseAndFailedLoadKeepTheTargets) {
    ServeDevices(kDevices);
    RunPicker({30}, 2, [&] { EXPECT_TRUE(driver_->Click(L"btnClose")); });
    // A dropped connection, a server error and an unreadable reply: the note says which, and
    // what OK keeps.
    struct Case {
        const char* what;
        fixtures::DevFault fault;
        const wchar_t* why;
    } cases[] = {
        {"close", fixtures::LostAfter(), L"终端列表加载失败：与服务器连接异常"},
        {"500", fixtures::StatusReply(500, "<html>busy</html>"),
         L"终端列表加载失败：服务器出错（HTTP 500）"},
        {"unreadable", fixtures::Reply("<html>busy</html>"),
         L"终端列表加载失败：服务器的应答无法识别"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(server_->SetFault(kLivePath, c.fault));
        const std::vector<int> result = RunPicker({30, 12}, 1, [&] {
            EXPECT_EQ(Rows(), std::vector<int>());
            EXPECT_TRUE(driver_->IsVisible(L"labLoadError"));
            EXPECT_EQ(Text(L"labLoadError").rfind(c.why, 0), 0u)
                << platform::WideToUtf8(Text(L"labLoadError"));
            EXPECT_NE(Text(L"labLoadError").find(L"确定将保留原来的 2 个直播对象。"), std::wstring::npos);
            EXPECT_EQ(Text(L"labSelTerminalCount"), L"未加载");
            EXPECT_TRUE(driver_->Click(L"btnOk"));
        });
        EXPECT_EQ(result, std::vector<int>({12, 30})) << c.what;
    }
}

// One case: the cases share BasicSet.ini.
TEST_F(LiveDialogs, StreamSettingsStoreOnlyOnOk) {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(std::getenv("PELIMOR_HOME")) / "BasicSet.ini", ec);
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"StreamName", L"before"));
    struct Case {
        const wchar_t* button;
        int result;
        bool stored;
    } cases[] = {{L"btnCancel", 2, false}, {L"btnClose", 2, false}, {L"btnOk", 1, true}};
    for (const Case& c : cases) {
        CSettingWndUI dialog;
        driver_->AnswerNextModal([&](HWND) {
            EXPECT_EQ(Text(L"editAddr"), L"rtmp://127.0.0.1:1935/live");
            EXPECT_EQ(Text(L"editStreamName"), L"before");
            // No folder yet: the one beside the program is offered, not stored.
            EXPECT_EQ(Text(L"editMediaSavedPath"), CommonTools::AppPath(L"Media"));
            EXPECT_EQ(CommonTools::ReadBasicSetting(L"MediaSavedPath"), L"");
            driver_->FindAs<kit::CControlUI>(L"editStreamName")->SetText(L"课堂一");
            driver_->Click(c.button);
        });
        dialog.Create(frame_->GetHWND(), L"设置", kit::kDialogStyle, kit::kEdgeExStyle);
        dialog.CenterWindow();
        EXPECT_EQ(dialog.ShowModal(), c.result) << c.button;
        EXPECT_EQ(CommonTools::ReadBasicSetting(L"StreamName"), c.stored ? L"课堂一" : L"before");
        EXPECT_EQ(CommonTools::ReadBasicSetting(L"MediaSavedPath"),
                  c.stored ? CommonTools::AppPath(L"Media") : L"");
    }

    // Without the streaming server's address the dialog still works.
    ASSERT_TRUE(server_->SetFault("/api/manage/smsaddr", fixtures::LostAfter()));
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"MediaSavedPath", L"/srv/录像"));
    CSettingWndUI other;
    driver_->AnswerNextModal([&](HWND) {
        EXPECT_EQ(Text(L"editAddr"), L"");
        EXPECT_EQ(Text(L"editMediaSavedPath"), L"/srv/录像");
        driver_->Click(L"btnOk");
    });
    other.Create(frame_->GetHWND(), L"设置", kit::kDialogStyle, kit::kEdgeExStyle);
    EXPECT_EQ(other.ShowModal(), 1);
    EXPECT_EQ(CommonTools::ReadBasicSetting(L"MediaSavedPath"), L"/srv/录像");
}

// The stream name and the folder of recordings reach the live in GBK: what it cannot hold is
// refused in the dialog, which stays open with the text, and nothing is stored.
TEST_F(LiveDialogs, StreamSettingsRefuseWhatGbkCannotHold) {
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"StreamName", L"before"));
    struct Case {
        const wchar_t* edit;
        const wchar_t* typed;
        const wchar_t* told;
    } cases[] = {
        {L"editStreamName", L"课堂🎵直播", L"流名称中的“🎵”无法保存，请修改后重试。"},
        {L"editMediaSavedPath", L"/srv/Señor", L"录像保存路径中的“ñ”无法保存，请修改后重试。"},
    };
    for (const Case& c : cases) {
        std::wstring told, kept;
        CSettingWndUI dialog;
        driver_->AnswerNextModal([&](HWND) {
            driver_->FindAs<kit::CControlUI>(c.edit)->SetText(c.typed);
            driver_->AnswerNextModal([&](HWND box) {
                told = driver_->Find(box, L"content")->GetText();
                driver_->Click(L"btnOk");
            });
            driver_->Click(L"btnOk");
            kept = Text(c.edit);
            driver_->Click(L"btnCancel");
        });
        dialog.Create(frame_->GetHWND(), L"设置", kit::kDialogStyle, kit::kEdgeExStyle);
        EXPECT_EQ(dialog.ShowModal(), 2);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(kept, c.typed);
        EXPECT_EQ(CommonTools::ReadBasicSetting(L"StreamName"), L"before");
    }
}

TEST(LiveRelayUrl, IdAndTokenAreEncoded) {
    struct Case {
        const char* id;
        const char* token;
        const char* query;
    } cases[] = {
        {"admin", "tk-0001", "userId=admin&qb_tk=tk-0001"},
        {"a&b=c", "t k+/?#", "userId=a%26b%3Dc&qb_tk=t%20k%2B%2F%3F%23"},
        {"张三", "", "userId=%E5%BC%A0%E4%B8%89&qb_tk="},
    };
    g_strServerAddr = "http://127.0.0.1:8080";
    for (const Case& c : cases) {
        g_strRMLoginClusterUserID = CommonTools::Utf8ToGbk(c.id);
        g_strToken = c.token;
        EXPECT_EQ(LiveModes::OtherLiveUrl(),
                  std::string("http://127.0.0.1:8080/editor/liveSetting.html?") + c.query)
            << c.id;
    }
}

}  // namespace

// A building and a terminal whose names GBK cannot hold show in the picker as the server
// keeps them: the building's row, the terminal's check and the chosen terminal's row.
TEST_F(LiveDialogs, PickerShowsNamesGbkCannotHold) {
    const std::string building = "新楼😀Ab", terminal = "Emoji终端😀🔊📢";
    // Area 3 holds terminal 107, a video terminal.
    ASSERT_TRUE(UpdateAreaUtf8(server_->Base(), "3", building, "", 2, "admin", "S-DEMO-01", 1));
    ASSERT_TRUE(EditDeviceUtf8(server_->Base(), 107, terminal, "", "admin", 2, 0));
    std::map<std::wstring, std::wstring> shown;
    RunPicker({107}, 1, [&] {
        auto* tree = driver_->FindAs<kit::CTreeViewUI>(L"treeTerminal_AddBroad");
        ASSERT_NE(tree, nullptr);
        for (int i = 0; i < tree->GetCount(); ++i) {
            auto* node = dynamic_cast<kit::CTreeNodeUI*>(tree->GetItemAt(i));
            if (!node) continue;
            if (node->GetName().empty() && node->GetUserData() == L"3")
                shown[L"building"] = node->GetItemButton()->GetText();
            if (node->GetUserData() == L"107") {
                shown[L"terminal"] = node->GetFolderButton()->GetText();
                shown[L"tooltip"] = node->GetToolTip();
            }
        }
        auto* list = driver_->FindAs<kit::CContainerUI>(L"tlTerminal");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 1);
        auto* row = dynamic_cast<kit::CContainerUI*>(list->GetItemAt(0));
        shown[L"chosen"] = row ? row->GetItemAt(0)->GetText() : L"<missing>";
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    server_->Reset();
    const std::wstring b = platform::Utf8ToWide(building), t = platform::Utf8ToWide(terminal);
    EXPECT_EQ(shown, (std::map<std::wstring, std::wstring>{
                         {L"building", b}, {L"terminal", t}, {L"tooltip", t}, {L"chosen", t}}));
}
