// The settings page under a user's hand (pointer through the X server, Xvfb with openbox)
// against a failing emulator: a list that cannot be read is told and the cards stay; a
// delete whose answer is lost shows what the server holds; a retry in a failure's place reads
// again; a save made twice, the second answer lost, is told as saved.

#include <QApplication>
#include <QImage>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "QtTestSupport.h"
#include "RealHand.h"
#include "admin/CAreaManagePanelUI.h"
#include "admin/CSystemSettingWnd.h"
#include "CommonTools/HttpHelper.h"
#include "CommonTools/StringConvert.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/qt/ComboDropList.h"
#include "kit/qt/KitWidget.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/AreaService.h"
#include "service/ManageService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"

using namespace kitqt_test;

namespace {

// No request runs and no modal loop (a loading window, a box) waits, and what they left is
// handled.
bool Settled() {
    if (RunningBackgroundWork() != 0 || platform::UiLoop::Instance().ModalDepth() != 0)
        return false;
    RunUntilIdle();
    return RunningBackgroundWork() == 0 && platform::UiLoop::Instance().ModalDepth() == 0;
}

// The page on the whole X screen against `server`, its boxes answered by hand into `told`,
// once its first load has settled.
std::unique_ptr<CSystemSettingWnd> OpenPageByHand(fixtures::DevServer& server,
                                                  std::vector<std::wstring>& told) {
    const std::string home = std::getenv("PELIMOR_HOME");
    std::filesystem::copy_file(std::string(std::getenv("PELIMOR_SOURCE_DIR")) + "/admin/city_ASCII.json",
                               home + "/city_ASCII.json",
                               std::filesystem::copy_options::overwrite_existing);
    g_strServerAddr = server.Base();
    g_strRMLoginClusterUserID = "admin";
    g_nUserClass = 2;
    g_bFirstLoad = false;
    platform::ScreenMetrics metrics;
    metrics.screen = {1280, 1024};  // the X server's own screen: every point can be reached
    metrics.workArea = {0, 0, 1280, 984};
    platform::SetScreenMetrics(metrics);
    AnswerBoxesByHand(told);
    auto page = std::make_unique<CSystemSettingWnd>(RECT{0, 0, 1280, 926});
    page->Create(0, L"Pelimor-设置", kit::WS_POPUP, 0, 0, 0, 1280, 926);
    page->ShowWindow(true, false);
    EXPECT_TRUE(WaitFor([&] { return page->Clock().IsRunning(); }));
    EXPECT_TRUE(WaitShown(page->GetHWND()));
    EXPECT_TRUE(WaitFor(Settled));
    return page;
}

// Opens the combo with the pointer and clicks the row of that index in its drop list.
void PickByHand(CSystemSettingWnd& page, const wchar_t* name, int index) {
    auto* combo = dynamic_cast<kit::CComboUI*>(page.GetPaintManager().FindControl(name));
    ASSERT_NE(combo, nullptr);
    HandClickControl(combo);
    kit::qt::ComboDropList* list = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        list = dynamic_cast<kit::qt::ComboDropList*>(QApplication::activePopupWidget());
        return list && list->windowHandle() && list->windowHandle()->isExposed();
    })) << "no drop list";
    const int first = std::max(
        0, std::min(combo->GetCurSel(), combo->GetCount() - kit::qt::ComboDropList::kMaxRows));
    ASSERT_GE(index, first);
    ASSERT_LT(index, first + list->VisibleRows());
    const QPoint row(list->width() / 2, (index - first) * list->RowHeight() + list->RowHeight() / 2);
    HandClick(page.GetHWND(), list->mapToGlobal(row) - ScreenPointOf(page.GetHWND(), {0, 0}));
    ASSERT_TRUE(WaitFor([&] { return combo->GetCurSel() == index && Settled(); }))
        << "chosen: " << combo->GetCurSel();
}

void ClosePageByHand(CSystemSettingWnd& page) {
    platform::UiLoop::Instance().SetModalHook(nullptr);
    platform::DestroyWindow(page.GetHWND());
    RunUntilIdle();
}

}  // namespace

TEST(SettingsByHand, AFailedListIsToldAndALostDeleteShowsTheServersState) {
    if (!HandAvailable()) GTEST_SKIP() << "no X server with XTest";
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    std::vector<std::wstring> told;
    std::unique_ptr<CSystemSettingWnd> opened = OpenPageByHand(server, told);
    CSystemSettingWnd& page = *opened;
    kit::CPaintManagerUI& pm = page.GetPaintManager();
    auto settled = Settled;
    HandClickControl(pm.FindControl(L"optAreaManager"));
    ASSERT_TRUE(WaitFor([&] { return settled() && pm.FindControl(L"AreaPanel_4"); }))
        << told.size() << " " << (told.empty() ? "" : QString::fromStdWString(told[0]).toStdString());
    EXPECT_TRUE(told.empty());
    told.clear();
    ASSERT_TRUE(server.SetFault("/api/broadcast/areas",
                                fixtures::MakeFault(fixtures::Fault::Status500Text)));
    HandClickControl(pm.FindControl(L"btnAreaRefresh"));
    ASSERT_TRUE(WaitFor([&] { return !told.empty() && settled(); }));
    EXPECT_EQ(told, std::vector<std::wstring>{L"获取区域列表失败！"});
    EXPECT_EQ(pm.FindControl(L"labRecordCount")->GetText(), L"4");
    EXPECT_NE(pm.FindControl(L"AreaPanel_4"), nullptr) << "the cards stay";

    // The delete is made, its answer lost: the cards are read again and show it gone.
    told.clear();
    ASSERT_TRUE(server.SetFault("/api/broadcast/deletearea",
                                fixtures::MakeFault(fixtures::Fault::LostAfter)));
    auto* card = dynamic_cast<CAreaManagePanelUI*>(pm.FindControl(L"AreaPanel_4"));
    ASSERT_NE(card, nullptr);
    HandClickControl(card->FindSubControl(L"btnDeleteArea"));
    ASSERT_TRUE(WaitFor([&] {
        return !told.empty() && told.back() == UnknownChangeText(true) && settled();
    })) << told.size();
    EXPECT_EQ(pm.FindControl(L"AreaPanel_4"), nullptr);
    EXPECT_EQ(pm.FindControl(L"labRecordCount")->GetText(), L"3");
    std::list<AreaInfo> areas;
    ASSERT_TRUE(GetAreas(server.Base(), areas));
    EXPECT_EQ(areas.size(), 3u);
    const QImage shot = ScreenOf(page.GetHWND(), "settings-hand-after-lost-delete");
    ASSERT_FALSE(shot.isNull());
    // Three blue card heads in the first row; the row below, where the fourth stood, is
    // empty page.
    const QColor head(0x1e, 0x88, 0xe5);
    EXPECT_GT(PixelsNear(shot, QRect(100, 125, 1080, 40), head, 30), 3000);
    EXPECT_EQ(PixelsNear(shot, QRect(100, 320, 1080, 200), head, 30), 0);
    ClosePageByHand(page);
}

// The basic tab that could not read the streaming server's address says so above its fields;
// its retry, clicked once the server answers, shows the address and takes the line away.
TEST(SettingsByHand, TheBasicTabsRetryReadsWhatFailed) {
    if (!HandAvailable()) GTEST_SKIP() << "no X server with XTest";
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    // Until cleared: every read of the address fails until the retry.
    ASSERT_TRUE(server.SetFault("/api/manage/smsaddr", fixtures::StatusReply(500, "server error")));
    std::vector<std::wstring> told;
    std::unique_ptr<CSystemSettingWnd> page = OpenPageByHand(server, told);
    kit::CPaintManagerUI& pm = page->GetPaintManager();
    kit::CControlUI* failed = pm.FindControl(L"hlBasicLoadFailed");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(told, std::vector<std::wstring>{L"获取流媒体服务器地址失败！"});
    EXPECT_TRUE(failed->IsVisible());
    EXPECT_EQ(pm.FindControl(L"labBasicLoadFailed")->GetText(), L"获取流媒体服务器地址失败！");
    EXPECT_EQ(pm.FindControl(L"editAddr")->GetText(), L"");
    {
        // The line is drawn above the fields, in its red, with its retry beside it.
        RunUntilIdle();
        const QImage shot = Grab(page->GetHWND(), "settings-basic-load-failed");
        auto holdsColour = [&](const kit::CControlUI* c, auto match) {
            const RECT r = c->GetPos();
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    if (shot.valid(x, y) && match(shot.pixelColor(x, y))) return true;
            return false;
        };
        EXPECT_TRUE(holdsColour(pm.FindControl(L"labBasicLoadFailed"), [](const QColor& c) {
            return c.red() > 170 && c.green() < 130 && c.blue() < 130;
        })) << "no red text where the failure is told";
        const RECT line = failed->GetPos(), fields = pm.FindControl(L"editAddr")->GetPos();
        EXPECT_LE(line.bottom, fields.top) << "the failure line covers the fields";
        EXPECT_TRUE(pm.FindControl(L"btnBasicRetry")->IsVisible());
    }
    told.clear();
    ASSERT_TRUE(server.ClearFaults());
    HandClickControl(pm.FindControl(L"btnBasicRetry"));
    ASSERT_TRUE(WaitFor([&] { return Settled() && !failed->IsVisible(); }));
    EXPECT_TRUE(told.empty());
    EXPECT_NE(pm.FindControl(L"editAddr")->GetText(), L"");
    ClosePageByHand(*page);
}

// The weather place saved once and then again, the second answer never coming: the page
// knows the server holds what it saved the first time, so the user is told it is saved,
// not that the outcome is unknown.
TEST(SettingsByHand, ASecondSaveWhoseAnswerIsLostIsToldAsSaved) {
    if (!HandAvailable()) GTEST_SKIP() << "no X server with XTest";
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    std::vector<std::wstring> told;
    std::unique_ptr<CSystemSettingWnd> page = OpenPageByHand(server, told);
    kit::CPaintManagerUI& pm = page->GetPaintManager();
    ASSERT_TRUE(told.empty());
    PickByHand(*page, L"combo_Province", 2);  // 河北省, its first city and district with it
    HandClickControl(pm.FindControl(L"btnSaveSet"));
    ASSERT_TRUE(WaitFor([&] { return !told.empty() && Settled(); }));
    EXPECT_EQ(told, std::vector<std::wstring>{L"保存设置成功！"});
    std::string weather;
    ASSERT_TRUE(ReadWeatherAddr(server.Base(), weather));
    const std::string province = CommonTools::WStringToString(L"河北省");
    ASSERT_EQ(weather.compare(0, province.size(), province), 0) << weather;

    told.clear();
    CommonTools::HttpHelper::SetTimeoutSeconds(8);  // past the loading window's wait
    ASSERT_TRUE(server.SetFault("/api/manage/UpdateWeatherAddr",
                                fixtures::MakeFault(fixtures::Fault::Hang)));
    HandClickControl(pm.FindControl(L"btnSaveSet"));
    ASSERT_TRUE(WaitFor([&] { return !told.empty() && Settled(); }));
    EXPECT_EQ(told.back(), L"保存设置成功！");
    for (const std::wstring& t : told) {
        EXPECT_EQ(t.find(UnknownChangeText(true)), std::wstring::npos);
        EXPECT_EQ(t.find(UnknownChangeText(false)), std::wstring::npos);
    }
    EXPECT_TRUE(WaitForBackgroundWork(kPatienceMs)) << "the hung save never ended";
    CommonTools::HttpHelper::SetTimeoutSeconds(0);
    ASSERT_TRUE(server.ClearFaults());
    std::string after;
    ASSERT_TRUE(ReadWeatherAddr(server.Base(), after));
    EXPECT_EQ(after, weather);
    ClosePageByHand(*page);
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
