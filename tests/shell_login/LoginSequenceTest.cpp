// The interactive sequence: the platform-address dialog when nothing is stored, the stored
// addresses otherwise, and a login the component already holds.
#include <string>

#include "CommonTools/IniSettings.h"
#include "CommonTools/RegistrySettings.h"
#include "kit/core/controls/CControlUI.h"
#include "platform/loop/UiLoop.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "shell/login/CLoginMethod.h"
#include "shell/login/LoginSequence.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/shell_login/LoginFixture.h"

namespace {

class LoginSequenceTest : public LoginFixture {
protected:
    // Only queues the answer; nothing is typed until a window opens. Answers are used in the order
    // they were queued, so a test that expects the address dialog first must queue that answer
    // before calling this, and both before RunLoginSequence.
    void LogInAsAdmin() {
        driver_->AnswerNextModal([&](HWND) {
            EXPECT_TRUE(driver_->Type(L"user_id", L"admin"));
            EXPECT_TRUE(driver_->Type(L"user_pwd", L"Admin@123"));
            EXPECT_TRUE(driver_->Click(L"btn_login"));
        });
    }
};

TEST_F(LoginSequenceTest, WithoutStoredAddressesTheDialogStoresBoth) {
    // Typed without a scheme, as a user would; the dialog has to turn it into the full base
    // address, which is what the test expects to find stored.
    const std::wstring host = Wide(server_->HostPort());
    driver_->AnswerNextModal([&](HWND) {
        EXPECT_TRUE(driver_->Type(L"QBBaseAddrEdit", host));
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    LogInAsAdmin();
    ASSERT_TRUE(RunLoginSequence());
    EXPECT_EQ(g_strBasicAddr, server_->Base());
    EXPECT_EQ(RegistryValue(L"BasicAddr"), Wide(server_->Base()));
    EXPECT_FALSE(RegistryValue(L"ServerIP").empty());
    const std::wstring server = RegistryValue(L"ServerIP");
    EXPECT_EQ(std::string(server.begin(), server.end()), g_strServerAddr);
    // The addresses are kept twice, in the registry and in BasicSet.ini, and the two copies must
    // agree.
    EXPECT_EQ(CommonTools::ReadIniString(L"Address", L"QBBaseAddr", 300, L"BasicSet.ini"),
              Wide(server_->Base()));
    EXPECT_EQ(CommonTools::ReadIniString(L"Address", L"QBServerIp", 300, L"BasicSet.ini"),
              RegistryValue(L"ServerIP"));
    EXPECT_FALSE(g_strToken.empty());
}

TEST_F(LoginSequenceTest, ATypedHttpSchemeIsTheSamePlatform) {
    driver_->AnswerNextModal([&](HWND) {
        EXPECT_TRUE(driver_->Type(L"QBBaseAddrEdit", L"http://" + Wide(server_->HostPort())));
        // Enter in the edit confirms the dialog just as its OK button does in the other tests.
        EXPECT_TRUE(driver_->PressEnter(L"QBBaseAddrEdit"));
    });
    LogInAsAdmin();
    ASSERT_TRUE(RunLoginSequence());
    EXPECT_EQ(RegistryValue(L"BasicAddr"), Wide(server_->Base()));
}

// Each problem has its own words in the tip, and nothing is stored.
TEST_F(LoginSequenceTest, TheTipSaysWhyTheAddressLeadsNowhere) {
    // The port limits are tried from both sides: 65536 is one above the highest port and 0 one
    // below the lowest. The refused addresses are well formed, so they pass the format check and
    // fail at the connection, with another tip. A path after the host counts as a format error
    // even though the host itself answers.
    struct Case {
        std::wstring typed;
        std::wstring tip;
    } cases[] = {
        {L"", L"地址格式不正确，请输入主机名或IP地址（端口1-65535）"},
        {L"127.0.0.1:65536", L"地址格式不正确，请输入主机名或IP地址（端口1-65535）"},
        {L"127.0.0.1:0", L"地址格式不正确，请输入主机名或IP地址（端口1-65535）"},
        {L"127.0.0.1:abc", L"地址格式不正确，请输入主机名或IP地址（端口1-65535）"},
        {L"host name", L"地址格式不正确，请输入主机名或IP地址（端口1-65535）"},
        {refused_.WideHostPort(), L"该地址拒绝连接，请检查网络或地址"},
        {L"https://" + refused_.WideHostPort(), L"该地址拒绝连接，请检查网络或地址"},
        {L"ftp://" + Wide(server_->HostPort()),
         L"地址格式不正确，请输入主机名或IP地址（端口1-65535）"},
        {L"https://", L"地址格式不正确，请输入主机名或IP地址（端口1-65535）"},
        {Wide(server_->HostPort()) + L"/nowhere",
         L"地址格式不正确，请输入主机名或IP地址（端口1-65535）"},
    };
    for (const Case& c : cases) {
        std::wstring tip;
        driver_->AnswerNextModal([&](HWND) {
            EXPECT_TRUE(driver_->Type(L"QBBaseAddrEdit", c.typed));
            EXPECT_TRUE(driver_->Click(L"btnOk"));
            EXPECT_TRUE(driver_->IsVisible(L"check_tips"));
            // The text is copied while the dialog is open, because its controls are gone once the
            // sequence returns.
            if (kit::CControlUI* tips = driver_->Find(L"check_tips")) tip = tips->GetText();
            // A refused address keeps the dialog open, so it has to be cancelled; that is also
            // what makes the sequence return false.
            EXPECT_TRUE(driver_->Click(L"btnCancel"));
        });
        EXPECT_FALSE(RunLoginSequence());
        EXPECT_EQ(tip, c.tip);
        // An address stored here would also break the next case, which needs the dialog to open
        // again.
        EXPECT_TRUE(RegistryValue(L"BasicAddr").empty());
    }
    // A platform that answers but names no broadcast server.
    ASSERT_TRUE(server_->SetFault(
        "/Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo",
        fixtures::Reply("<?xml version=\"1.0\"?><ArrayOfString></ArrayOfString>")));
    std::wstring tip;
    driver_->AnswerNextModal([&](HWND) {
        EXPECT_TRUE(driver_->Type(L"QBBaseAddrEdit", Wide(server_->HostPort())));
        EXPECT_TRUE(driver_->Click(L"btnOk"));
        if (kit::CControlUI* tips = driver_->Find(L"check_tips")) tip = tips->GetText();
        EXPECT_TRUE(driver_->Click(L"btnCancel"));
    });
    // The address itself is good this time, so the failure comes from the empty server list and
    // has its own tip.
    EXPECT_FALSE(RunLoginSequence());
    EXPECT_EQ(tip, L"无法从该地址获取广播服务器，请检查后重试");
}

TEST_F(LoginSequenceTest, StoredAddressesAndAHeldLoginShowNoWindow) {
    StoreAddresses();
    LogInAsAdmin();
    ASSERT_TRUE(RunLoginSequence());
    // Copied before the global is cleared, to compare with the token that the second start brings
    // back.
    const std::string token = g_strToken;
    // A second start on the same thread finds the component's login and adopts it.
    g_strToken.clear();
    // Only the program's own state is reset. The login object is deliberately kept, because the
    // login it holds is what the second start has to find.
    g_bLoginDllReady = false;
    // Placed after the first sequence, which still needed the login window; from here on a window
    // fails the test.
    ExpectNoModal();
    ASSERT_TRUE(RunLoginSequence());
    EXPECT_EQ(g_strToken, token);
    EXPECT_EQ(g_strRMLoginClusterUserID, "admin");
}

// The platform address stays valid and only the broadcast server is bad: one value has a line
// break inside it, one has no scheme, and one has a path with ".." and backquotes. Each has to be
// treated like a missing address, not used as it stands.
TEST_F(LoginSequenceTest, AMalformedStoredServerIsAskedForAgain) {
    StoreAddresses();
    for (const std::wstring& bad : {std::wstring(L"http://127.0.0.1:1/\r\nX-A: b/"),
                                   std::wstring(L"127.0.0.1:1/"), std::wstring(L"http://h/../`id`/")}) {
        SCOPED_TRACE(platform::WideToUtf8(bad));
        ASSERT_TRUE(CommonTools::WriteRegValue(L"ServerIp", bad));
        // The false result alone would not prove much, since a failed start returns it too; the
        // flag shows that a window was really opened and cancelled.
        bool asked = false;
        driver_->AnswerNextModal([&](HWND) {
            asked = true;
            EXPECT_TRUE(driver_->Click(L"btnCancel"));
        });
        EXPECT_FALSE(RunLoginSequence());
        EXPECT_TRUE(asked) << "the platform address dialog did not open";
    }
}

// The reverse of a missing server: with the server stored but no platform address, the sequence
// gives up without asking, whereas with neither stored it opens the dialog.
TEST_F(LoginSequenceTest, AStoredServerWithoutPlatformAddressFails) {
    ASSERT_TRUE(CommonTools::WriteRegValue(L"ServerIp", Wide(server_->Base())));
    ExpectNoModal();
    EXPECT_FALSE(RunLoginSequence());
}

}  // namespace

namespace {

TEST_F(LoginSequenceTest, AComponentThatCannotStartReopensTheDialogOnce) {
    // Stored addresses of a platform that is gone: InitDLL's probe fails.
    const std::wstring gone = L"http://" + refused_.WideHostPort() + L"/";
    // Both values are well formed, so the sequence goes on with them and fails only when the
    // component starts. The dialog then has to replace them, and the login continues with the new
    // platform.
    ASSERT_TRUE(CommonTools::WriteRegValue(L"BasicAddr", gone));
    ASSERT_TRUE(CommonTools::WriteRegValue(L"ServerIp", gone));
    const std::wstring host = Wide(server_->HostPort());
    driver_->AnswerNextModal([&](HWND) {
        EXPECT_TRUE(driver_->Type(L"QBBaseAddrEdit", host));
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    LogInAsAdmin();
    ASSERT_TRUE(RunLoginSequence());
    EXPECT_EQ(g_strBasicAddr, server_->Base());
    EXPECT_EQ(g_strRMLoginClusterUserID, "admin");
}

TEST_F(LoginSequenceTest, ASecondFailureOfTheComponentEndsTheSequence) {
    const std::wstring gone = L"http://" + refused_.WideHostPort() + L"/";
    ASSERT_TRUE(CommonTools::WriteRegValue(L"BasicAddr", gone));
    ASSERT_TRUE(CommonTools::WriteRegValue(L"ServerIp", gone));
    // The platform names a broadcast server, but its login handler does not answer.
    ASSERT_TRUE(server_->SetFault("/UserMgr/Login/Api/Login.ashx", fixtures::LostAfter()));
    const std::wstring host = Wide(server_->HostPort());
    driver_->AnswerNextModal([&](HWND) {
        EXPECT_TRUE(driver_->Type(L"QBBaseAddrEdit", host));
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    // The one answer queued above serves the dialog; a second dialog or a login window after it
    // counts as a failure, which is how the test shows that the dialog reopens only once.
    ExpectNoModal();
    EXPECT_FALSE(RunLoginSequence());
    EXPECT_EQ(RegistryValue(L"BasicAddr"), Wide(server_->Base()));  // the dialog did store
}

// Goes through the states in order: before the component is loaded, reading the user gives false
// and a login gives an empty string; once it is loaded, an empty token is still refused.
TEST_F(LoginSequenceTest, TheBindingAnswersFalseWithoutAComponentOrToken) {
    CLoginMethod* login = CLoginMethod::GetInstance();
    LoginUserInfo info;
    EXPECT_FALSE(login->ReadLoginUser(&info));
    EXPECT_EQ(login->LoginWithPassword(L"admin", L"Admin@123"), "");
    // The component probes this address when it starts, so it has to be set before InitializeDll.
    g_strBasicAddr = server_->Base();
    ASSERT_TRUE(login->InitializeDll());
    EXPECT_FALSE(login->LoginTokenAndReadUser("", &info));
    EXPECT_EQ(info.UserType, -1);
    // Created again on every call: the first object is released, a second one starts.
    EXPECT_TRUE(login->InitializeDll());
}

}  // namespace
