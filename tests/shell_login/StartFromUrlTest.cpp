// The windowless start through a link: addresses, token or user name, and what is stored.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CommonTools/HttpHelper.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/RegistrySettings.h"
#include "kit/core/controls/CControlUI.h"
#include "platform/http/UrlRequest.h"
#include "platform/loop/UiLoop.h"
#include "service/LoginGlobals.h"
#include "shell/login/CLoginMethod.h"
#include "shell/login/StartFromUrl.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/shell_login/LoginFixture.h"

namespace {

using StartFromUrlTest = LoginFixture;

// The link's two fields are parted by "$": the token, then the platform address. This one carries
// a scheme, a trailing slash and a stray closing quote, and must still come out as exactly Base()
// in both the global and the registry.
TEST_F(StartFromUrlTest, ATokenLogsInAndTheAddressesAreStoredAfterwards) {
    ExpectNoModal();
    ASSERT_TRUE(StartFromPlatformUrl(Wide("tk-admin-0001$http://" + server_->HostPort() + "/\"")));
    EXPECT_EQ(g_strBasicAddr, server_->Base());
    EXPECT_EQ(g_strToken, "tk-admin-0001");
    EXPECT_EQ(g_strRMLoginClusterUserID, "admin");
    EXPECT_EQ(g_nUserClass, 2);
    EXPECT_EQ(RegistryValue(L"BasicAddr"), Wide(server_->Base()));
    EXPECT_FALSE(RegistryValue(L"ServerIP").empty());
}

// The broadcast server is asked for before the login, so a forged token fails when that address
// may already be known. Checking both values shows that neither is kept until the login has
// succeeded.
TEST_F(StartFromUrlTest, ARefusedTokenStoresNoAddress) {
    ExpectNoModal();
    EXPECT_FALSE(StartFromPlatformUrl(Wide("tk-forged$" + server_->HostPort())));
    EXPECT_TRUE(RegistryValue(L"BasicAddr").empty());
    EXPECT_TRUE(RegistryValue(L"ServerIP").empty());
}

// Without a "$" there is no address field, so the start has no platform to turn to and must return
// false without a box.
TEST_F(StartFromUrlTest, OneFieldIsRefused) {
    ExpectNoModal();
    EXPECT_FALSE(StartFromPlatformUrl(L"tk-admin-0001"));
}

TEST_F(StartFromUrlTest, AStoredServerAddressIsUsedWithoutAskingThePlatform) {
    // The "bs/" suffix marks the stored value: seeing it in g_strServerAddr afterwards shows that
    // the address came from the registry and not from the platform's answer.
    ASSERT_TRUE(CommonTools::WriteRegValue(L"ServerIp", Wide(server_->Base()) + L"bs/"));
    ASSERT_TRUE(StartFromPlatformUrl(Wide("tk-admin-0001$" + server_->HostPort())));
    EXPECT_EQ(g_strServerAddr, server_->Base() + "bs/");
}

// A leading "&" makes the first field a user name instead of a token. The password then has to
// come from the AdminPassword setting, which this test does not write.
TEST_F(StartFromUrlTest, AUserNameNeedsTheConfiguredAdministratorPassword) {
    ExpectNoModal();
    // Not configured: refused before anything is sent.
    EXPECT_FALSE(StartFromPlatformUrl(Wide("&admin$" + server_->HostPort())));
    EXPECT_TRUE(RegistryValue(L"BasicAddr").empty());
}

// A link that names another platform than the stored one: the user is asked before anything
// goes there, and only a link whose platform logs in moves what is stored.
class PlatformMoveTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        other_ = std::make_unique<fixtures::DevServer>();
        ASSERT_TRUE(other_->Started());
    }
    // Answers the next box with `button`, noting its text.
    void AnswerBox(const wchar_t* button, std::wstring* text) {
        // The handler runs later, while StartFromPlatformUrl has the box open, so `text` must
        // outlive that call. The text is read before the click, because the click ends the box. If
        // no content control is found, `text` keeps its old value.
        driver_->AnswerNextModal([this, button, text](HWND box) {
            if (kit::CControlUI* content = driver_->Find(box, L"content")) *text = content->GetText();
            EXPECT_TRUE(driver_->Click(button));
        });
    }
    // Counts what the emulator has logged since its last ClearLog, so clear the log before the
    // step to be measured.
    static int Seen(fixtures::DevServer& server) {
        return static_cast<int>(server.Requests().size());
    }
    std::unique_ptr<fixtures::DevServer> other_;
};

// The stored address and the one in the link differ only in spelling, here a doubled slash and a
// quote. They have to be compared in their normalised form, or the user would be asked about a
// move to the same platform.
TEST_F(PlatformMoveTest, TheSamePlatformWrittenAnotherWayAsksNothing) {
    StoreAddresses();
    ExpectNoModal();
    EXPECT_TRUE(StartFromPlatformUrl(
        Wide("tk-admin-0001$http://" + server_->HostPort() + "//\"")));
    EXPECT_EQ(RegistryValue(L"BasicAddr"), Wide(server_->Base()));
}

TEST_F(PlatformMoveTest, TheUserDecidesBeforeTheLinkMovesThePlatform) {
    struct Case {
        const char* what;
        const wchar_t* button;  // nullptr: no question
        // The result expected from StartFromPlatformUrl itself.
        bool loggedIn;
        bool movedTo;  // the other platform is stored afterwards
    } cases[] = {
        {"declined", L"btnCancel", false, false},
        {"closed", L"btnClose", false, false},
        {"accepted", L"btnOk", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts again from server_ as the stored platform, with no login object left
        // from the round before and an empty log on other_, so the request count below belongs to
        // this round alone.
        StoreAddresses();
        CLoginMethod::DestroyInstance();
        other_->ClearLog();
        std::wstring question;
        AnswerBox(c.button, &question);
        // A declined move must set the reason to an empty string. Starting from "unset" tells that
        // apart from a call that never wrote to it.
        std::wstring why = L"unset";
        EXPECT_EQ(StartFromPlatformUrl(Wide("tk-admin-0001$" + other_->HostPort()), &why),
                  c.loggedIn);
        EXPECT_EQ(question, L"启动链接指向新的平台地址 " + Wide(other_->HostPort()) + L" ，是否切换？");
        const std::wstring stored = RegistryValue(L"BasicAddr");
        if (c.movedTo) {
            EXPECT_EQ(stored, Wide(other_->Base()));
            // The new platform named its own broadcast server; the old one was not used.
            EXPECT_EQ(RegistryValue(L"ServerIp").find(Wide(other_->HostPort())), 0u + 7);
            EXPECT_EQ(g_strBasicAddr, other_->Base());
        } else {
            EXPECT_EQ(why, L"") << "a declined move is no failure to tell";
            EXPECT_EQ(stored, Wide(server_->Base()));
            EXPECT_EQ(Seen(*other_), 0) << "nothing may reach a platform the user declined";
        }
    }
}

TEST_F(PlatformMoveTest, MalformedAddressesFromALinkOrThePlatformAreRefused) {
    // In the second pass an address is stored, so a link to another host could raise the question
    // about switching. A malformed address must be refused before that question is put.
    ExpectNoModal();
    const std::string port = std::to_string(server_->Port());
    // %P becomes the port of the running emulator, so these entries fail for their shape and not
    // because nobody answers. The two without %P are the port 0 and the empty address.
    const char* hosts[] = {
        "127.0.0.1:%P/`id`;x|y&z/../", "127.0.0.1:%P/x", "127.0.0.1:%P?x=1", "127.0.0.1:%P#x",
        "127.0.0.1:%P\r\nX-A: b",      "a..b:%P",       "-a:%P",           "user@127.0.0.1:%P",
        "127.0.0.1:%P:1",              "127.0.0.1:0",   " 127.0.0.1:%P",   "",
    };
    for (int stored = 0; stored < 2; ++stored) {
        if (stored) StoreAddresses();
        for (const char* pattern : hosts) {
            std::string host = pattern;
            if (host.find("%P") != std::string::npos) host.replace(host.find("%P"), 2, port);
            SCOPED_TRACE(host + (stored ? " (addresses stored)" : ""));
            std::wstring why;
            EXPECT_FALSE(StartFromPlatformUrl(Wide("tk-admin-0001$" + host), &why));
            EXPECT_EQ(why, kStartLinkMalformed);
            // A refusal changes nothing: the value stays empty in the first pass and stays
            // server_'s address in the second.
            EXPECT_EQ(RegistryValue(L"BasicAddr"), stored ? Wide(server_->Base()) : L"");
        }
    }
}

TEST_F(PlatformMoveTest, ABroadcastServerAddressThatCannotBeUsedIsNotStored) {
    ExpectNoModal();
    const char* addresses[] = {
        "http://127.0.0.1:1/&#13;&#10;X", "http://127.0.0.1:1/../x/", "ftp://127.0.0.1/",
        "http://127.0.0.1:1/a b/",        "http://127.0.0.1:1",       "//127.0.0.1/",
        "http://127.0.0.1:1/x?y=1/",      "http://127.0.0.1:70000/",
    };
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        // The address under test goes into the fourth string of the reply; the three before it are
        // only there to fill their places.
        const fixtures::DevFault bad = fixtures::Reply(
            std::string("<?xml version=\"1.0\"?><ArrayOfString><string>K47</string>") +
            "<string>x</string><string>x</string><string>" + address + "</string></ArrayOfString>");
        ASSERT_TRUE(server_->SetFault("/Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo",
                                      bad));
        std::wstring why;
        EXPECT_FALSE(StartFromPlatformUrl(Wide("tk-admin-0001$" + server_->HostPort()), &why));
        EXPECT_EQ(why, L"云平台提供的广播服务器地址无效，无法登录！");
        EXPECT_TRUE(RegistryValue(L"ServerIP").empty());
    }
    // One stored by an older copy is asked for again and replaced.
    server_->ClearFaults();
    // Written as ServerIp but read back as ServerIP: both spellings have to reach the same value
    // for the checks below to say anything about it.
    ASSERT_TRUE(CommonTools::WriteRegValue(L"ServerIp", L"http://127.0.0.1:1/\r\nX"));
    ASSERT_TRUE(StartFromPlatformUrl(Wide("tk-admin-0001$" + server_->HostPort())));
    EXPECT_EQ(RegistryValue(L"ServerIP").find(L"\n"), std::wstring::npos);
    // Needed beside the check for a line break, which an empty value would pass as well.
    EXPECT_FALSE(RegistryValue(L"ServerIP").empty());
}

// What the user is told names what really failed.
TEST_F(StartFromUrlTest, AFailedStartNamesItsCause) {
    // Keeps the rows that hang to about a second per request. Both settings are static and reach
    // beyond this test, so they are set back at its end.
    CommonTools::HttpHelper::SetTimeoutSeconds(1);
    platform::SetDefaultUrlTimeoutSeconds(1);
    const std::string subSystem = "/Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo";
    const std::string login = "/UserMgr/Login/Api/Login.ashx";
    const fixtures::DevFault hang = fixtures::Hang();
    const fixtures::DevFault error = fixtures::StatusOnly(500);
    const fixtures::DevFault garbage = fixtures::Reply("<html>oops</html>");
    const fixtures::DevFault empty =
        fixtures::Reply("<?xml version=\"1.0\"?><ArrayOfString></ArrayOfString>");
    // The rows follow the order of the start: first the broadcast server's address, then the
    // login. A reply that cannot be read and a well-formed one with no entries are different
    // causes with different texts. The last row has no path and so no fault; only its token is
    // wrong.
    struct Case {
        std::string path;
        fixtures::DevFault fault;
        std::string token;
        std::wstring why;
    } cases[] = {
        {subSystem, hang, "tk-admin-0001", L"无法获取广播服务器地址：云平台未应答（超时）！"},
        {subSystem, error, "tk-admin-0001", L"无法获取广播服务器地址：云平台出错（HTTP 500）！"},
        {subSystem, garbage, "tk-admin-0001", L"无法获取广播服务器地址：云平台的应答无法识别！"},
        {subSystem, empty, "tk-admin-0001", kStartNoBroadcastServer},
        {login, hang, "tk-admin-0001", L"无法连接云平台登录服务：云平台未应答（超时）！"},
        {login, error, "tk-admin-0001", L"无法连接云平台登录服务：云平台出错（HTTP 500）！"},
        {login, garbage, "tk-admin-0001", L"登录失败：云平台的应答无法识别！"},
        {"", {}, "tk-forged", kStartLoginRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.fault.status) + c.fault.mode);
        CLoginMethod::DestroyInstance();
        // The fault of the previous row has to go first: a broadcast request that still hangs
        // would stop the login rows before they reach the login.
        ASSERT_TRUE(server_->ClearFaults());
        if (!c.path.empty()) {
            ASSERT_TRUE(server_->SetFault(c.path, c.fault));
        }
        std::wstring why;
        EXPECT_FALSE(StartFromPlatformUrl(Wide(c.token + "$" + server_->HostPort()), &why));
        EXPECT_EQ(why, c.why);
        // This also keeps the rows independent, since a stored platform address would change how
        // the next start begins.
        EXPECT_TRUE(RegistryValue(L"BasicAddr").empty());
    }
    std::wstring why;
    // A connection that is turned away has its own text, distinct from the timeout of the hanging
    // rows.
    EXPECT_FALSE(StartFromPlatformUrl(L"tk-admin-0001$" + refused_.WideHostPort(), &why));
    EXPECT_EQ(why, L"无法获取广播服务器地址：云平台拒绝连接！");
    CommonTools::HttpHelper::SetTimeoutSeconds(0);
    platform::SetDefaultUrlTimeoutSeconds(0);
}

}  // namespace

namespace {

// The emulator's seed with one platform-generated administrator account.
class AdminAccountTest : public LoginFixture {
protected:
    // The account is added by editing the seed as text, and a second emulator is started on the
    // result. The base SetUp must come first, as it prepares home_. PELIMOR_SOURCE_DIR has to be
    // set.
    void SetUp() override {
        LoginFixture::SetUp();
        std::string seed;
        std::ifstream in(std::string(std::getenv("PELIMOR_SOURCE_DIR")) +
                         "/devserver/seed/platform.json");
        seed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const std::size_t users = seed.find("\"users\"");
        // Also stops the test when the seed file could not be read, because the text is then
        // empty.
        ASSERT_NE(users, std::string::npos);
        const std::size_t open = seed.find('[', users);
        // Goes in right behind the opening bracket and ends with a comma, so the list must already
        // hold at least one user: [{first}] becomes [{demo},{first}].
        seed.insert(open + 1,
                    "{\"userId\": \"admin_demo\", \"userName\": \"demo\", \"password\": "
                    "\"135790\", \"userType\": 0,"
                    " \"userClass\": 2, \"token\": \"tk-admin-demo\", \"photoPath\": \"\", "
                    "\"identities\": []},");
        WriteHomeFile("seed.json", seed);
        // Replaces the emulator that the base SetUp started. Tests must take the address from
        // server_ afterwards, not keep one from before.
        server_ =
            std::make_unique<fixtures::DevServer>(std::vector<std::string>{home_ + "/seed.json"});
        ASSERT_TRUE(server_->Started());
    }
};

TEST_F(AdminAccountTest, OneOrTwoAmpersandsLogInAsAdminUnderscoreName) {
    // Written once, ahead of the loop, so "&&demo" has only the protected form left by "&demo" to
    // log in with. Either spelling loses its ampersands and gains "admin_", which gives the
    // account admin_demo.
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"AdminPassword", L"135790"));
    for (const char* first : {"&demo", "&&demo"}) {
        SCOPED_TRACE(first);
        ASSERT_TRUE(StartFromPlatformUrl(Wide(std::string(first) + "$" + server_->HostPort())));
        EXPECT_EQ(g_strRMLoginClusterUserID, "admin_demo");
        EXPECT_EQ(g_nUserClass, 2);
        // Typed in plain text, stored protected after its first use; the second start reads it so.
        const std::wstring stored = CommonTools::ReadBasicSetting(L"AdminPassword");
        // rfind with position 0 matches only at the very start, so this checks for the prefix
        // {P1}.
        EXPECT_EQ(stored.rfind(L"{P1}", 0), 0u);
        EXPECT_EQ(stored.find(L"135790"), std::wstring::npos);
        CLoginMethod::DestroyInstance();
    }
}

TEST_F(AdminAccountTest, AProtectedPasswordOfAnotherUserIsNoPassword) {
    // The prefix says the value is protected, but the rest cannot be turned back into a password.
    // It must neither serve as a plain password nor be protected a second time, so the setting is
    // expected unchanged.
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"AdminPassword", L"{P1}AAAAdamaged"));
    EXPECT_FALSE(StartFromPlatformUrl(Wide("&demo$" + server_->HostPort())));
    EXPECT_EQ(CommonTools::ReadBasicSetting(L"AdminPassword"), L"{P1}AAAAdamaged");
}

TEST_F(AdminAccountTest, AWrongAdministratorPasswordIsRefused) {
    // Differs from the seed's 135790, so a password is configured this time and the start still
    // has to fail, leaving no address behind.
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"AdminPassword", L"000000"));
    EXPECT_FALSE(StartFromPlatformUrl(Wide("&demo$" + server_->HostPort())));
    EXPECT_TRUE(RegistryValue(L"BasicAddr").empty());
}

}  // namespace
