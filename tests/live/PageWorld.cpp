/*
 * Builds and tears down the one world that the test cases share. StartWorld fills in the server,
 * settings and driver but leaves the page empty, so the caller must set it before using P, E, Find
 * or ButtonText, which dereference it unchecked. The steps then act through the driver and read
 * results from the page, the recorded box texts or the server's request list. After the last test
 * the environment's TearDown empties the world.
 */
#include "tests/live/PageWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <thread>

#include "CommonTools/IniSettings.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"

namespace fs = std::filesystem;

namespace livetest {
namespace {

// The page goes before the engine, the engine before the emulator it may still talk to.
class WorldShutdown : public ::testing::Environment {
public:
    void TearDown() override {
        World& w = Wd();
        if (w.page && w.page->GetHWND()) platform::DestroyWindow(w.page->GetHWND());
        // Pumped while the page object still exists, so messages queued by the window's
        // destruction are handled before it goes.
        if (w.driver) w.driver->Pump();
        w.page.reset();
        w.driver.reset();
        // Reached through the static pointer because E() goes through the page, which is already
        // gone.
        if (PelimorOBS* obs = PelimorOBS::s_pInstance) obs->shutdown();
        w.server.reset();
    }
};
::testing::Environment* const kShutdown = ::testing::AddGlobalTestEnvironment(new WorldShutdown);

}  // namespace

World& Wd() {
    static World world;
    return world;
}
kit::test::Driver& D() { return *Wd().driver; }
CLivingWnd& P() { return *Wd().page; }
PelimorOBS* E() { return P().Engine(); }
fixtures::DevServer& S() { return *Wd().server; }
kit::CControlUI* Find(const std::wstring& name) { return P().GetPaintManager().FindControl(name); }

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
std::wstring W(const std::string& utf8) { return platform::Utf8ToWide(utf8); }
void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A failed ASSERT leaves only this function, so the caller must check for a fatal failure before
// going on. The records folder is deleted with all it holds.
void StartWorld(const fs::path& records) {
    World& w = Wd();
    w.server = std::make_unique<fixtures::DevServer>();
    ASSERT_TRUE(w.server->Started());
    g_strServerAddr = w.server->Base();
    g_strRMLoginClusterUserID = "admin";
    g_strToken = "tk-admin-0001";
    std::error_code ec;
    fs::remove(fs::path(Env("PELIMOR_HOME")) / "BasicSet.ini", ec);
    w.records = records;
    fs::remove_all(w.records, ec);
    // Must follow the removal of BasicSet.ini, or the setting would be lost with the old file.
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"MediaSavedPath", W(w.records.string())));
    w.driver = std::make_unique<kit::test::Driver>();
    w.driver->SkipModalsOfClass(L"LoadingGifWndUI");
    kit::CPaintManagerUI::SetResourcePath(W(Env("PELIMOR_SOURCE_DIR") + "/skin/"));
    platform::UiLoop::Instance().SetIdleLimit(30000);
}

// Call this before the action that opens the box. The text is read before the click, which may
// close the box, and the button name must live until then, as a literal does.
void AnswerBox(const wchar_t* button) {
    D().AnswerNextModal([button](HWND box) {
        EXPECT_EQ(platform::UiLoop::Instance().GetClassName(box), L"MyMessageBoxWnd");
        kit::CControlUI* c = D().Find(box, L"content");
        Wd().boxes.push_back(c ? c->GetText() : L"<no text>");
        D().Click(button);
    });
}

std::wstring LastBox() { return Wd().boxes.empty() ? L"" : Wd().boxes.back(); }

void NextSecond() {
    // Waits on the clock the page reads the second from, std::time: it moves only with the
    // kernel's tick and lags the precise clock by a few milliseconds, more on a busy machine.
    const std::time_t before = std::time(nullptr);
    while (std::time(nullptr) <= before) Sleep(2);
}

void ClickStart() {
    NextSecond();
    ASSERT_TRUE(D().Click(L"btnStartLiving"));
    D().Pump();
}

std::wstring ButtonText() { return Find(L"btnStartLiving")->GetText(); }

// Matches any part of the target, so /live also finds /live/stop?id=1.
std::vector<fixtures::SeenRequest> Seen(const std::string& path) {
    std::vector<fixtures::SeenRequest> out;
    for (const fixtures::SeenRequest& r : S().Requests())
        if (r.target.find(path) != std::string::npos) out.push_back(r);
    return out;
}

}  // namespace livetest
