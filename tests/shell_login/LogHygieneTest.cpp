// No secret in any file the program writes: the records of a web view that did not load, the
// login window's failures, the starts through a link and their token checks, the frame's token
// test, the live broadcast's bodies and a download are made through the real code, and then
// every file under the program's folder, registry and configuration is searched for the token,
// the password, its hash and their Base64 forms.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "CommonTools/Base64.h"
#include "CommonTools/CodePage.h"
#include "CommonTools/HttpHelper.h"
#include "CommonTools/log_helper.h"
#include "kit/core/KitLog.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CControlUI.h"
#include "library/DownloadJob.h"
#include "platform/loop/LogSink.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LiveService.h"
#include "service/LoginGlobals.h"
#include "shell/frame/CMainFrameWnd.h"
#include "shell/frame/FramePages.h"
#include "shell/login/CLoginMethod.h"
#include "shell/login/LoginSequence.h"
#include "shell/login/StartFromUrl.h"
#include "silentauth/MD5Helper.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/shell_frame/StandInPages.h"
#include "tests/shell_login/LoginFixture.h"

namespace fs = std::filesystem;

namespace {

// The token has to be one the emulator accepts and the password has to be admin's real one,
// because the rows below expect successful starts and logins with them. Both are also searched for
// in the written files.
const char kToken[] = "tk-admin-0001";
const char kPassword[] = "Admin@123";

// Read in binary so that GBK text, protected values and other raw bytes reach the search
// unchanged. A file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Base64(const std::string& text) {
    std::string out;
    CommonTools::Base64Encode(out, text);
    return out;
}

class LogHygieneTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        // The program's route: the platform's and the kit's records into its log service.
        previousSink_ = platform::SetLogSink([](platform::LogLevel level, const std::string& utf8) {
            // Records arrive as UTF-8 and are written as GBK, which is why the proof of each row
            // is converted to GBK before it is looked for.
            CommonTools::log_helper::instance()->write(static_cast<int>(level),
                                                       CommonTools::Utf8ToGbk(utf8));
        });
    }
    // The sink, the frame's hooks and the page factories are shared by the whole process and
    // outlive the fixture, so each is put back here. The sink goes first, so records made while
    // the base class tears down no longer reach the program's log.
    void TearDown() override {
        platform::SetLogSink(previousSink_);
        GetMainFrameHooks() = MainFrameHooks{};
        ClearFramePageFactories();
        LoginFixture::TearDown();
    }

    // Every file the program may have written (the login component's own copy aside).
    std::vector<std::pair<std::string, std::string>> WrittenFiles() const {
        std::vector<std::pair<std::string, std::string>> files;
        // The fixture places the registry and the configuration under home_ too, so this one walk
        // covers them together with the logs and the ini files.
        for (const auto& e : fs::recursive_directory_iterator(home_)) {
            if (!e.is_regular_file()) continue;
            const std::string name = e.path().filename().string();
            if (name == "libsilentauth.so") continue;
            files.emplace_back(e.path().string(), ReadBytes(e.path()));
        }
        return files;
    }

    platform::LogSinkFn previousSink_;
};

TEST_F(LogHygieneTest, NoFileTheProgramWroteHoldsASecret) {
    // The array's size counts the closing zero, so one is taken off: "Admin@123" occupies 10 bytes
    // and 9 characters are hashed. With the zero included the hash would differ from that of the
    // typed password, and the search would look for the wrong text.
    const std::string hash = platform::WideToUtf8(
        silentauth::PasswordHash(std::wstring(kPassword, kPassword + sizeof kPassword - 1)));
    // An MD5 digest in hexadecimal has 32 digits; another length would mean that the search below
    // looks for something that is not the hash.
    ASSERT_EQ(hash.size(), 32u);
    // The rows run in order in one program folder, and their files add up until the final search.
    // A row's proof shows that its record was really written; without it, a row that logged
    // nothing would pass the search for secrets unnoticed.
    struct Row {
        const char* what;
        std::function<void()> run;
        const char* proof;  // a GBK fragment of the record the row must have left
    } rows[] = {
        {"a web view that did not load",
         [&] {
             // The kit's own words for it (kit/qt/WebBrowserHost), through the kit's log.
             kit::LogKitError(platform::Utf8ToWide(
                 "web page did not load: " + server_->Base() +
                 "editor/liveSetting.html?userId=admin&qb_tk=" + kToken));
         },
         "qb_tk=***"},
        {"the login window's failures and its login",
         [&] {
             // With both addresses stored the sequence skips the platform-address dialog, so the
             // answer queued next goes to the login window.
             StoreAddresses();
             // Three attempts in one window: a wrong password, the right one against a server
             // error, and the right one again once the error is lifted. The two failures leave
             // their records, and the last attempt closes the window with a login.
             driver_->AnswerNextModal([&](HWND) {
                 EXPECT_TRUE(driver_->Type(L"user_id", L"admin"));
                 EXPECT_TRUE(driver_->Type(L"user_pwd", L"wrong"));
                 EXPECT_TRUE(driver_->Click(L"btn_login"));
                 server_->SetFault("/UserMgr/Login/Api/Login.ashx", fixtures::StatusOnly(500));
                 // Typing adds to what the field holds, so "wrong" is removed first; otherwise the
                 // next attempts would send it in front of the real password.
                 if (kit::CControlUI* pwd = driver_->Find(L"user_pwd")) pwd->SetText(L"");
                 EXPECT_TRUE(driver_->Type(L"user_pwd", platform::Utf8ToWide(kPassword)));
                 EXPECT_TRUE(driver_->Click(L"btn_login"));
                 server_->ClearFaults();
                 // A remembered password is written to Login.ini, so checking the box brings that
                 // stored form into the search as well. The box is set before the click, because
                 // the login reads it then.
                 if (auto* remember = driver_->FindAs<kit::CCheckBoxUI>(L"remember_pwd"))
                     remember->SetCheck(true, false);
                 EXPECT_TRUE(driver_->Click(L"btn_login"));
             });
             EXPECT_TRUE(RunLoginSequence());
             // The component would otherwise keep this login, and the following rows would start
             // from it.
             CLoginMethod::DestroyInstance();
         },
         "[CLoginWnd]"},
        {"starts through a link and their token checks",
         [&] {
             EXPECT_TRUE(StartFromPlatformUrl(platform::Utf8ToWide(std::string(kToken) + "$" +
                                                                  server_->HostPort())));
             CLoginMethod::DestroyInstance();
             // A token the platform does not know takes the refused path through the same
             // function, so both outcomes of the token check leave their records.
             EXPECT_FALSE(StartFromPlatformUrl(platform::Utf8ToWide("tk-forged$" +
                                                                   server_->HostPort())));
             CLoginMethod::DestroyInstance();
         },
         "[StartFromPlatformUrl]"},
        {"the frame's token test",
         [&] {
             g_strToken = kToken;
             RegisterStandInPages();
             // These hooks replace the frame's real actions: logging out does nothing, and a
             // process start reports success without launching anything. TearDown puts the
             // defaults back.
             GetMainFrameHooks().logout = [] {};
             GetMainFrameHooks().startProcess = [](const std::string&,
                                                   const std::vector<std::string>&) {
                 return true;
             };
             CMainFrameWnd frame(1);
             frame.Create(0, L"Pelimor", 0, 0);
             driver_->Advance(100);
             // The failing reply and the answer to the box it leads to must both be in place
             // before time is moved on, since the token test runs while Advance and the loop below
             // turn the message loop.
             server_->SetFault("/UserMgr/Login/Api/Login.ashx",
                               fixtures::StatusReply(500, "<html>Internal Server Error</html>"));
             driver_->AnswerNextModalWithClick(L"btnCancel");
             driver_->Advance(5000);
             const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             // The check finishes outside the driver's clock, so the loop waits in real time and
             // pumps on every round to let its result in. The 60 seconds only end a hung run.
             while (frame.IsTokenCheckRunning() && std::chrono::steady_clock::now() < end) {
                 driver_->Pump();
                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
             }
             driver_->Pump();
             server_->ClearFaults();
             // The window is destroyed while its frame object still exists; the object itself goes
             // at the end of this row.
             platform::DestroyWindow(frame.GetHWND());
         },
         "token=***"},
        {"the live broadcast's bodies",
         [&] {
             // The token reaches the two requests through the global and not as an argument. The
             // proof looks for its masked form inside the logged JSON body.
             g_strToken = kToken;
             int code = 0;
             StartLive(server_->Base(), "admin-7", "", {101, 103}, 0, &code);
             EndLive(server_->Base(), {101, 103}, 0, "admin-7", "");
         },
         "\"token\":\"***\""},
        {"a download that fails",
         [&] {
             // The token is part of the query here, so a record that quotes the whole address of
             // the failed download would expose it.
             DownloadUnderLoading(0, 5, server_->Base() + "files/none.mp3?token=" + kToken,
                                  platform::Utf8ToWide(home_ + "/none.mp3"));
         },
         "[DownloadFile]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.run();
        // The records must be on disk before the files are read, or the proof could be missing
        // only because it was still waiting to be written.
        ASSERT_TRUE(CommonTools::FlushLog());
        std::string logs;
        for (const auto& [path, bytes] : WrittenFiles())
            if (path.find("/logs/") != std::string::npos) logs += bytes;
        EXPECT_NE(logs.find(CommonTools::Utf8ToGbk(row.proof)), std::string::npos)
            << "the row left no record of its own";
    }
    // Each secret is searched for as it is and as Base64, which makes six texts. The hash is among
    // them because it stands for the password.
    const std::string secrets[] = {kToken, kPassword, hash, Base64(kToken), Base64(kPassword),
                                   Base64(hash)};
    const auto files = WrittenFiles();
    // Guards against a search that passes because it found next to nothing to look through.
    EXPECT_GT(files.size(), 5u);
    for (const auto& [path, bytes] : files)
        for (const std::string& secret : secrets)
            EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " in " << path;
    // The logs name users, addresses and the school's terminals: for this user's eyes only.
    for (const auto& [path, bytes] : files) {
        if (path.find("/logs/") != std::string::npos) {
            // The group and other bits must all be clear: 0600 leaves nothing after the mask,
            // while 0640 leaves 0040 and fails.
            EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all),
                      fs::perms::none)
                << path;
        }
    }
}

}  // namespace
