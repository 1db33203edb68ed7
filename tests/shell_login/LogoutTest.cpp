// Logout through the real component while its request is slow: the request runs the loop's
// queue, so a token check that falls inside it must do nothing (it used to offer a new login
// and restart, which took the binding's lock a second time on the same thread).
#include <string>
#include <vector>

#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/loop/WindowMessages.h"
#include "service/LoginGlobals.h"
#include "shell/frame/CMainFrameWnd.h"
#include "shell/login/CLoginMethod.h"
#include "shell/login/LoginSequence.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/shell_login/LoginFixture.h"

namespace {

class LogoutTest : public LoginFixture {};

TEST_F(LogoutTest, ATokenCheckDuringASlowLogoutDoesNothing) {
    StoreAddresses();
    driver_->AnswerNextModal([&](HWND) {
        EXPECT_TRUE(driver_->Type(L"user_id", L"admin"));
        EXPECT_TRUE(driver_->Type(L"user_pwd", L"Admin@123"));
        EXPECT_TRUE(driver_->Click(L"btn_login"));
    });
    ASSERT_TRUE(RunLoginSequence());

    int starts = 0;
    GetMainFrameHooks() = MainFrameHooks{};
    GetMainFrameHooks().startProcess = [&](const std::string&, const std::vector<std::string>&) {
        ++starts;
        return true;
    };
    CMainFrameWnd frame(1);
    frame.Create(0, L"Pelimor", 0, 0);

    ASSERT_TRUE(server_->SetFault("/UserMgr/Login/Api/Login.ashx", fixtures::Slow(1500)));
    server_->ClearLog();
    // Due while the logout waits; the token is no longer valid by then.
    g_strToken = "tk-expired";
    platform::PostMessage(frame.GetHWND(), WM_TIMER, TIMER_TOKEN_CHECK, 0);

    driver_->AnswerNextModalWithClick(L"btnOk");  // "确定退出当前账号吗？"
    ExpectNoModal();                              // no offer of a new login
    EXPECT_TRUE(driver_->Click(L"btn_logout"));
    driver_->Pump();
    EXPECT_FALSE(platform::IsWindow(frame.GetHWND()));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(CLoginMethod::s_pInstance, nullptr);
    int logouts = 0;
    for (const fixtures::SeenRequest& r : server_->Requests())
        logouts += r.target.find("Logout") != std::string::npos;
    EXPECT_EQ(logouts, 1);
    GetMainFrameHooks() = MainFrameHooks{};
}

}  // namespace
