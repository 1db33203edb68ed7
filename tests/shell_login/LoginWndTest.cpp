// The login window inside the interactive sequence, headless, through the real component.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CommonTools/Base64.h"
#include "CommonTools/IniSettings.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CControlUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/http/UrlRequest.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/protect/Protect.h"
#include "platform/shell/ShellOpen.h"
#include "service/LoginGlobals.h"
#include "shell/login/CLoginMethod.h"
#include "shell/login/CLoginWnd.h"
#include "shell/login/LoginSequence.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/shell_login/LoginFixture.h"

namespace {

class LoginWndTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        StoreAddresses();
    }
    // Runs the sequence; `inWindow` runs inside the login window's modal loop.
    bool RunWithWindow(std::function<void(HWND)> inWindow) {
        driver_->AnswerNextModal(std::move(inWindow));
        return RunLoginSequence();
    }
    // Any thread: the platform has received a login request since its log was cleared.
    bool LoginAsked() {
        for (const auto& r : server_->Requests())
            if (r.target.find("method=Login&") != std::string::npos) return true;
        return false;
    }
    void LogIn(const std::wstring& id, const std::wstring& pwd) {
        LogInLater(id, pwd);
        EXPECT_TRUE(driver_->Click(L"btn_login"));
    }
    // Fills both fields; a remembered id is replaced.
    void LogInLater(const std::wstring& id, const std::wstring& pwd) {
        if (kit::CControlUI* edit = driver_->Find(L"user_id")) edit->SetText(L"");
        EXPECT_TRUE(driver_->Type(L"user_id", id));
        EXPECT_TRUE(driver_->Type(L"user_pwd", pwd));
    }
    static void Leave(HWND hwnd) { platform::UiLoop::Instance().EndModal(hwnd, 2); }
    // The logo comes from a worker: pump in real time until the window has its answer.
    static void WaitForLogo(HWND hwnd) {
        auto* window = dynamic_cast<CLoginWnd*>(kit::WindowImplBase::FromHandle(hwnd));
        ASSERT_NE(window, nullptr);
        // The limit only ends a hung run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (window->IsLogoPending() && std::chrono::steady_clock::now() < end) {
            platform::PumpPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(window->IsLogoPending());
    }
    std::wstring Text(const std::wstring& name) const {
        kit::CControlUI* c = driver_->Find(name);
        return c ? c->GetText() : L"<missing>";
    }
    std::wstring Ini(const wchar_t* section, const wchar_t* key) {
        return CommonTools::ReadIniString(section, key, 1024, L"Login.ini");
    }
};

TEST_F(LoginWndTest, EmptyFieldsShowTheirTipsAndTheErrorImage) {
    EXPECT_FALSE(RunWithWindow([&](HWND hwnd) {
        EXPECT_TRUE(driver_->Click(L"btn_login"));
        EXPECT_TRUE(driver_->IsVisible(L"tip_id"));
        EXPECT_EQ(Text(L"tip_id"), L"请输入用户名");
        EXPECT_EQ(driver_->Attribute(L"conn_user_id", L"bkimage"),
                  L"file='LoginWnd/账号-error.png'");
        EXPECT_TRUE(driver_->Type(L"user_id", L"admin"));
        EXPECT_FALSE(driver_->IsVisible(L"tip_id"));  // typing hides the tips
        EXPECT_TRUE(driver_->Click(L"btn_login"));
        EXPECT_TRUE(driver_->IsVisible(L"tip_pwd"));
        EXPECT_EQ(driver_->Attribute(L"conn_user_pwd", L"bkimage"),
                  L"file='LoginWnd/密码-error.png'");
        Leave(hwnd);
    }));
    EXPECT_TRUE(g_strToken.empty());
}

TEST_F(LoginWndTest, WrongPasswordAndUnknownUserReachTheirTips) {
    EXPECT_FALSE(RunWithWindow([&](HWND hwnd) {
        LogIn(L"admin", L"wrong");
        EXPECT_TRUE(driver_->IsVisible(L"tip_check"));
        EXPECT_EQ(Text(L"tip_check"), L"密码错误！");
        LogIn(L"nobody", L"x");
        EXPECT_TRUE(driver_->IsVisible(L"tip_id"));
        EXPECT_EQ(Text(L"tip_id"), L"验证失败");
        Leave(hwnd);
    }));
}

TEST_F(LoginWndTest, TypingTheIdEmptiesThePassword) {
    EXPECT_FALSE(RunWithWindow([&](HWND hwnd) {
        EXPECT_TRUE(driver_->Type(L"user_id", L"adm"));
        EXPECT_TRUE(driver_->Type(L"user_pwd", L"secret"));
        EXPECT_TRUE(driver_->Type(L"user_id", L"in"));
        EXPECT_EQ(Text(L"user_pwd"), L"");
        Leave(hwnd);
    }));
}

TEST_F(LoginWndTest, LoginFillsTheGlobalsAndRemembersTheIdOnly) {
    EXPECT_TRUE(RunWithWindow([&](HWND) { LogIn(L"admin", L"Admin@123"); }));
    EXPECT_FALSE(g_strToken.empty());
    EXPECT_EQ(g_strRMLoginClusterUserID, "admin");
    EXPECT_EQ(g_strUserName, "\xCF\xB5\xCD\xB3\xB9\xDC\xC0\xED\xD4\xB1");  // GBK
    EXPECT_EQ(g_nUserClass, 2);
    std::string id;
    CommonTools::Base64Encode(id, "admin");
    EXPECT_EQ(Ini(L"Login", L"Secret_ID"), std::wstring(id.begin(), id.end()));
    EXPECT_EQ(Ini(L"Login", L"Secret_PWD"), L"");
    // Unasked, the last login keeps no password either.
    EXPECT_EQ(Ini(L"LoginCluster", L"Secret_PWD"), L"");
    EXPECT_EQ(ReadHomeFile("Login.ini").find("Admin@123"), std::string::npos);
}

TEST_F(LoginWndTest, EnterInThePasswordFieldLogsInAndRememberedPasswordComesBack) {
    EXPECT_TRUE(RunWithWindow([&](HWND) {
        EXPECT_TRUE(driver_->Type(L"user_id", L"zhangmin"));
        EXPECT_TRUE(driver_->Type(L"user_pwd", L"Zm#2024"));
        EXPECT_TRUE(driver_->Click(L"remember_pwd"));
        EXPECT_TRUE(driver_->PressEnter(L"user_pwd"));
    }));
    EXPECT_EQ(g_strRMLoginClusterUserID, "zhangmin");
    const std::wstring stored = Ini(L"Login", L"Secret_PWD");
    EXPECT_TRUE(platform::IsProtectedValue(std::string(stored.begin(), stored.end())));

    // The next window shows both and the box checked. A held login would skip the window,
    // so this one is ended first.
    CLoginMethod::DestroyInstance();
    g_bLoginDllReady = false;
    EXPECT_FALSE(RunWithWindow([&](HWND hwnd) {
        EXPECT_EQ(Text(L"user_id"), L"zhangmin");
        EXPECT_EQ(Text(L"user_pwd"), L"Zm#2024");
        auto* box = driver_->FindAs<kit::CCheckBoxUI>(L"remember_pwd");
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->GetCheck());
        Leave(hwnd);
    }));
}

TEST_F(LoginWndTest, RememberedIdWithoutPasswordLeavesTheBoxUnchecked) {
    std::string id;
    CommonTools::Base64Encode(id, "liqiang");
    WriteHomeFile("Login.ini", "[Login]\nSecret_ID=" + id + "\nSecret_PWD=\n");
    EXPECT_FALSE(RunWithWindow([&](HWND hwnd) {
        EXPECT_EQ(Text(L"user_id"), L"liqiang");
        EXPECT_EQ(Text(L"user_pwd"), L"");
        auto* box = driver_->FindAs<kit::CCheckBoxUI>(L"remember_pwd");
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->GetCheck());
        Leave(hwnd);
    }));
}

TEST_F(LoginWndTest, AnOlderBase64PasswordIsReadThenStoredProtected) {
    std::string id, pwd;
    CommonTools::Base64Encode(id, "liqiang");
    CommonTools::Base64Encode(pwd, "Lq!5678");
    WriteHomeFile("Login.ini", "[Login]\nSecret_ID=" + id + "\nSecret_PWD=" + pwd + "\n");
    EXPECT_TRUE(RunWithWindow([&](HWND) {
        EXPECT_EQ(Text(L"user_pwd"), L"Lq!5678");
        EXPECT_TRUE(driver_->Click(L"btn_login"));
    }));
    EXPECT_EQ(g_strRMLoginClusterUserID, "liqiang");
    const std::wstring stored = Ini(L"Login", L"Secret_PWD");
    EXPECT_TRUE(platform::IsProtectedValue(std::string(stored.begin(), stored.end())));
}

TEST_F(LoginWndTest, StudentsAndParentsAreRefusedAndLoggedOut) {
    for (const auto& account :
         {std::make_pair(L"chenxiao", L"Cx2015"), std::make_pair(L"chenjian", L"Cj1980")}) {
        driver_->AnswerNextModal([&](HWND) {
            LogInLater(account.first, account.second);
            driver_->AnswerNextModal([&](HWND) {
                EXPECT_EQ(Text(L"content"), L"您当前没有权限！");
                EXPECT_TRUE(driver_->Click(L"btnOk"));
            });
            EXPECT_TRUE(driver_->Click(L"btn_login"));
            EXPECT_EQ(driver_->PendingAnswers(), 0u);
            // Still open: another account may log in.
            LogIn(L"admin", L"Admin@123");
        });
        EXPECT_TRUE(RunLoginSequence());
        EXPECT_EQ(g_strRMLoginClusterUserID, "admin");
        CLoginMethod::DestroyInstance();
        g_bLoginDllReady = false;
    }
}

}  // namespace

namespace {

TEST_F(LoginWndTest, ForgottenPasswordOpensThePlatformPageAndTheLogoComesFromTheCache) {
    std::vector<std::vector<std::string>> launched;
    platform::ShellLauncher previous =
        platform::SetShellLauncher([&](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    ASSERT_TRUE(server_->SetFault("/res/Base/Product/SchoolLogo.png",
                                  fixtures::StatusReply(200, "\x89PNG-school-logo", "image/png")));
    // The token the emulator knows the program by; the program has none of its own.
    WriteHomeFile("BasicSet.ini",
                  "[Setting]\r\nProductAccessToken=5f0c2a9e7b1d4e63a8c9f2b04d6e1a37\r\n");
    EXPECT_FALSE(RunWithWindow([&](HWND hwnd) {
        EXPECT_TRUE(driver_->Click(L"forget_pwd"));
        WaitForLogo(hwnd);
        // Downloaded into the writable cache, never into the skin folder.
        EXPECT_EQ(driver_->Attribute(L"labSchoolLogo", L"bkimage"),
                  L"file='" + Wide(home_) + L"/cache/SchoolLogo.png'");
        Leave(hwnd);
    }));
    platform::SetShellLauncher(previous);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].back(), server_->Base() + "UserMgr/Login/GetPwdBack/CheckUserID.aspx");
    EXPECT_EQ(ReadHomeFile("cache/SchoolLogo.png"), "\x89PNG-school-logo");
}

TEST_F(LoginWndTest, ALogoThatCannotBeDownloadedLeavesTheSkinsLogoAndTheCachedFile) {
    struct Case {
        const char* what;
        fixtures::DevFault fault;
        const char* cached;  // the cache file afterwards
    };
    // An empty answer is a download of its own, just never shown.
    const Case cases[] = {{"404", fixtures::StatusOnly(404), "earlier logo"},
                          {"empty body", fixtures::StatusReply(200, ""), ""},
                          {"connection closed", fixtures::LostAfter(), "earlier logo"}};
    std::filesystem::create_directories(home_ + "/cache");
    // Without the product's token the logo is never asked for.
    WriteHomeFile("BasicSet.ini",
                  "[Setting]\r\nProductAccessToken=5f0c2a9e7b1d4e63a8c9f2b04d6e1a37\r\n");
    for (const Case& c : cases) {
        WriteHomeFile("cache/SchoolLogo.png", "earlier logo");
        ASSERT_TRUE(server_->SetFault("/res/Base/Product/SchoolLogo.png", c.fault));
        EXPECT_FALSE(RunWithWindow([&](HWND hwnd) {
            WaitForLogo(hwnd);
            EXPECT_EQ(driver_->Attribute(L"labSchoolLogo", L"bkimage"), L"file='LoginWnd/logo.png'")
                << c.what;
            Leave(hwnd);
        }));
        EXPECT_EQ(ReadHomeFile("cache/SchoolLogo.png"), c.cached) << c.what;
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(home_ + "/cache")) {
            (void)entry;
            ++files;
        }
        EXPECT_EQ(files, 1u) << c.what << ": no temporary file stays behind";
    }
}

}  // namespace

namespace {

TEST_F(LoginWndTest, AComponentThatDidNotStartIsReportedInABox) {
    g_strBasicAddr = "http://" + refused_.HostPort() + "/";  // InitDLL's probe cannot reach it
    CLoginWnd window;
    window.Create(0, L"登录Pelimor", kit::kDialogStyle, kit::kEdgeExStyle);
    EXPECT_FALSE(g_bLoginDllReady);
    driver_->AnswerNextModal([&](HWND hwnd) {
        driver_->AnswerNextModal([&](HWND) {
            EXPECT_EQ(Text(L"content"), L"登录框插件初始化失败，请重新登录或者联系管理员！");
            EXPECT_TRUE(driver_->Click(L"btnOk"));
        });
        EXPECT_TRUE(driver_->Click(L"btn_login"));
        EXPECT_EQ(driver_->PendingAnswers(), 0u);
        Leave(hwnd);
    });
    EXPECT_EQ(window.ShowModal(), 2);
}

}  // namespace

namespace {

// While the component's synchronous login waits on a server that does not answer, the window
// shows that it is busy, and its × ends the wait at once and closes it.
TEST_F(LoginWndTest, AWaitingLoginIsBusyAndTheCloseButtonEndsIt) {
    struct Seen {
        bool busy = false, idDisabled = false, pwdDisabled = false, buttonDisabled = false;
        bool noteShown = false;
        std::wstring note, button;
    } seen;
    std::chrono::steady_clock::time_point clicked;
    double waited = -1;
    EXPECT_FALSE(RunWithWindow([&](HWND hwnd) {
        auto* window = dynamic_cast<CLoginWnd*>(kit::WindowImplBase::FromHandle(hwnd));
        ASSERT_NE(window, nullptr);
        // A refused login first: the form comes back as it was, with the server's words.
        LogIn(L"admin", L"wrong");
        EXPECT_FALSE(window->IsBusy());
        EXPECT_TRUE(driver_->Find(L"user_id")->IsEnabled());
        EXPECT_TRUE(driver_->Find(L"btn_login")->IsEnabled());
        EXPECT_EQ(Text(L"btn_login"), L"登 录");
        EXPECT_EQ(Text(L"tip_check"), L"密码错误！");

        ASSERT_TRUE(server_->SetFault("/UserMgr/Login/Api/Login.ashx", fixtures::Hang()));
        ASSERT_TRUE(server_->ClearLog());
        LogInLater(L"admin", L"Admin@123");
        // The hand that clicks × while the login waits: it reaches the window through the
        // loop, which the wait keeps turning.
        std::thread([&] {
            // Once the platform has the login request, the window waits for its answer.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!LoginAsked() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            platform::PostToLoop([&] {
                seen.busy = window->IsBusy();
                seen.idDisabled = !driver_->Find(L"user_id")->IsEnabled();
                seen.pwdDisabled = !driver_->Find(L"user_pwd")->IsEnabled();
                seen.buttonDisabled = !driver_->Find(L"btn_login")->IsEnabled();
                seen.noteShown = driver_->IsVisible(L"tip_check");
                seen.note = Text(L"tip_check");
                seen.button = Text(L"btn_login");
                // Enter again does not start a second login inside the first.
                driver_->PressEnter(L"user_pwd");
                clicked = std::chrono::steady_clock::now();
                EXPECT_TRUE(driver_->Click(L"btn_close"));
            });
        }).detach();
        EXPECT_TRUE(driver_->Click(L"btn_login"));
        waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count();
        driver_->Pump();
    }));
    EXPECT_TRUE(seen.busy);
    EXPECT_TRUE(seen.idDisabled && seen.pwdDisabled && seen.buttonDisabled);
    EXPECT_TRUE(seen.noteShown);
    EXPECT_EQ(seen.note, L"正在连接云平台，请稍候…（可点击右上角关闭）");
    EXPECT_EQ(seen.button, L"正在登录…");
    EXPECT_GE(waited, 0);
    // Waiting for the server would take the request's 30 s.
    EXPECT_LT(waited, 10.0) << "× waited for the server";
    EXPECT_TRUE(g_strToken.empty());
    int logins = 0;
    for (const auto& r : server_->Requests())
        logins += r.target.find("method=Login&") != std::string::npos;
    EXPECT_EQ(logins, 1) << "the login given up, and no second one";
}

// The login's tip names what failed: no answer in time, a refused connection, a server
// error, a reply that cannot be read.
TEST_F(LoginWndTest, AFailedLoginNamesItsCause) {
    platform::SetDefaultUrlTimeoutSeconds(1);
    const fixtures::DevFault hang = fixtures::Hang();
    const fixtures::DevFault error = fixtures::StatusOnly(500);
    const fixtures::DevFault garbage = fixtures::Reply("<html>oops</html>");
    struct Case {
        const fixtures::DevFault* fault;  // nullptr: the server is gone
        std::wstring tip;
    } cases[] = {
        {&hang, L"网络异常：云平台未应答（超时）！"},
        {&error, L"服务器异常：云平台出错（HTTP 500）！"},
        {&garbage, L"服务器异常：云平台的应答无法识别！"},
        {nullptr, L"网络异常：云平台拒绝连接！"},
    };
    std::vector<std::wstring> tips;
    EXPECT_FALSE(RunWithWindow([&](HWND hwnd) {
        for (const Case& c : cases) {
            if (c.fault)
                ASSERT_TRUE(server_->SetFault("/UserMgr/Login/Api/Login.ashx", *c.fault));
            else
                server_.reset();
            LogIn(L"admin", L"Admin@123");
            EXPECT_TRUE(driver_->IsVisible(L"tip_check"));
            tips.push_back(Text(L"tip_check"));
        }
        Leave(hwnd);
    }));
    platform::SetDefaultUrlTimeoutSeconds(0);
    ASSERT_EQ(tips.size(), std::size(cases));
    for (size_t i = 0; i < tips.size(); ++i) EXPECT_EQ(tips[i], cases[i].tip) << i;
    server_ = std::make_unique<fixtures::DevServer>();  // for the fixture's teardown
}

}  // namespace
