// A user platform named "https://localhost:<port>/", through the address dialog and through
// a link: the login component and the program's own requests reach it over TLS, its name is
// kept for the certificate, and a certificate the machine does not trust stops everything
// before a request is sent, with words that say so.
#include <string>
#include <vector>

#include "CommonTools/RegistrySettings.h"
#include "kit/core/controls/CControlUI.h"
#include "service/LoginGlobals.h"
#include "shell/login/LoginSequence.h"
#include "shell/login/StartFromUrl.h"
#include "tests/fixtures/TestCertificates.h"
#include "tests/shell_login/LoginFixture.h"

namespace {

class HttpsPlatformLoginTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        folder_ = fixtures::CertificateFolder();
        ASSERT_FALSE(folder_.empty());
        ASSERT_TRUE(fixtures::MakeCertificate(folder_, "served", "localhost")) << "openssl failed";
        ASSERT_TRUE(fixtures::MakeCertificate(folder_, "other", "localhost"));
        server_ = std::make_unique<fixtures::DevServer>(
            std::vector<std::string>{}, std::vector<std::string>{},
            fixtures::ServedTlsOptions(folder_));
        ASSERT_TRUE(server_->Started());
        ASSERT_NE(server_->TlsPort(), 0);
        named_ = "https://localhost:" + std::to_string(server_->TlsPort());
    }
    std::string Certificate(const char* stem) const { return folder_ + "/" + stem + ".crt"; }
    // Every request the emulator saw came through its TLS listener; how many there were.
    size_t RequestsAllOverTls() {
        const std::vector<fixtures::SeenRequest> seen = server_->Requests();
        for (const fixtures::SeenRequest& r : seen) EXPECT_TRUE(r.overTls) << r.target;
        return seen.size();
    }
    void LogInAsAdmin() {
        driver_->AnswerNextModal([&](HWND) {
            EXPECT_TRUE(driver_->Type(L"user_id", L"admin"));
            EXPECT_TRUE(driver_->Type(L"user_pwd", L"Admin@123"));
            EXPECT_TRUE(driver_->Click(L"btn_login"));
        });
    }

    std::string folder_;
    std::string named_;  // "https://localhost:<tls port>"
};

TEST_F(HttpsPlatformLoginTest, TheDialogAndTheLoginWindowReachItOverTls) {
    const fixtures::TrustOnly trust(Certificate("served"));
    driver_->AnswerNextModal([&](HWND) {
        kit::CControlUI* scheme = driver_->Find(L"labScheme");
        ASSERT_NE(scheme, nullptr);
        EXPECT_EQ(scheme->GetText(), L"http://") << "the scheme a bare host is spoken with";
        EXPECT_TRUE(driver_->Type(L"QBBaseAddrEdit", Wide(named_)));
        EXPECT_EQ(scheme->GetText(), L"") << "a typed scheme is not contradicted";
        EXPECT_TRUE(driver_->Click(L"btnOk"));
        EXPECT_FALSE(driver_->IsVisible(L"check_tips"));
    });
    LogInAsAdmin();
    ASSERT_TRUE(RunLoginSequence());
    EXPECT_EQ(g_strBasicAddr, named_ + "/");
    EXPECT_EQ(RegistryValue(L"BasicAddr"), Wide(named_ + "/"));
    EXPECT_EQ(g_strServerAddr, named_ + "/") << "the platform names its broadcast server";
    EXPECT_EQ(g_strRMLoginClusterUserID, "admin");
    EXPECT_GT(RequestsAllOverTls(), 2u);

    // The next start finds the stored https platform and the component's login again.
    const std::string token = g_strToken;
    g_bLoginDllReady = false;
    g_strBasicAddr.clear();
    g_strToken.clear();
    ASSERT_TRUE(server_->ClearLog());
    ExpectNoModal();
    ASSERT_TRUE(RunLoginSequence());
    EXPECT_EQ(g_strToken, token);
    EXPECT_EQ(g_strBasicAddr, named_ + "/");
    EXPECT_GT(RequestsAllOverTls(), 0u);
}

TEST_F(HttpsPlatformLoginTest, ALinkToItLogsInAndStoresItsScheme) {
    const fixtures::TrustOnly trust(Certificate("served"));
    ExpectNoModal();
    std::wstring why;
    ASSERT_TRUE(StartFromPlatformUrl(Wide("tk-admin-0001$" + named_ + "/\""), &why)) << why.size();
    EXPECT_EQ(g_strBasicAddr, named_ + "/");
    EXPECT_EQ(RegistryValue(L"BasicAddr"), Wide(named_ + "/"));
    EXPECT_EQ(RegistryValue(L"ServerIP"), Wide(named_ + "/")) << "the name stays, unresolved";
    EXPECT_EQ(g_strToken, "tk-admin-0001");
    EXPECT_GT(RequestsAllOverTls(), 2u);
}

// The same host and port under the other scheme is another platform: a link may not move the
// machine to it, or from it, unasked; declined, nothing is sent.
TEST_F(HttpsPlatformLoginTest, AnotherSchemeIsAnotherPlatform) {
    const fixtures::TrustOnly trust(Certificate("served"));
    const std::string hostPort = "localhost:" + std::to_string(server_->TlsPort());
    struct Case {
        std::string stored, linked, shown;
    } cases[] = {
        {"https://" + hostPort + "/", hostPort, hostPort},
        {"http://" + hostPort + "/", "https://" + hostPort, "https://" + hostPort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linked);
        ASSERT_TRUE(CommonTools::WriteRegValue(L"BasicAddr", Wide(c.stored)));
        std::wstring question;
        driver_->AnswerNextModal([&](HWND box) {
            if (kit::CControlUI* content = driver_->Find(box, L"content"))
                question = content->GetText();
            EXPECT_TRUE(driver_->Click(L"btnCancel"));
        });
        std::wstring why = L"unset";
        EXPECT_FALSE(StartFromPlatformUrl(Wide("tk-admin-0001$" + c.linked), &why));
        EXPECT_EQ(why, L"");
        EXPECT_EQ(question, L"启动链接指向新的平台地址 " + Wide(c.shown) + L" ，是否切换？");
        EXPECT_EQ(RegistryValue(L"BasicAddr"), Wide(c.stored));
    }
    EXPECT_EQ(server_->Requests().size(), 0u);
}

TEST_F(HttpsPlatformLoginTest, AnUntrustedCertificateIsNamedAndNothingIsSent) {
    const fixtures::TrustOnly trust(Certificate("other"));
    // Through the dialog: its tip names the cause, nothing is stored.
    std::wstring tip;
    driver_->AnswerNextModal([&](HWND) {
        EXPECT_TRUE(driver_->Type(L"QBBaseAddrEdit", Wide(named_)));
        EXPECT_TRUE(driver_->Click(L"btnOk"));
        EXPECT_TRUE(driver_->IsVisible(L"check_tips"));
        if (kit::CControlUI* tips = driver_->Find(L"check_tips")) tip = tips->GetText();
        EXPECT_TRUE(driver_->Click(L"btnCancel"));
    });
    EXPECT_FALSE(RunLoginSequence());
    EXPECT_EQ(tip, L"该地址的证书未被信任，无法建立安全连接，请检查网络或地址");
    EXPECT_TRUE(RegistryValue(L"BasicAddr").empty());

    // Stored by an earlier login: the login component meets the certificate, and the dialog
    // that asks for the platform again says so from the start.
    ASSERT_TRUE(CommonTools::WriteRegValue(L"BasicAddr", Wide(named_ + "/")));
    ASSERT_TRUE(CommonTools::WriteRegValue(L"ServerIp", Wide(named_ + "/")));
    tip.clear();
    driver_->AnswerNextModal([&](HWND) {
        EXPECT_TRUE(driver_->IsVisible(L"check_tips"));
        if (kit::CControlUI* tips = driver_->Find(L"check_tips")) tip = tips->GetText();
        EXPECT_TRUE(driver_->Click(L"btnCancel"));
    });
    EXPECT_FALSE(RunLoginSequence());
    EXPECT_EQ(tip, L"该地址的证书未被信任，无法建立安全连接，请检查网络或地址");
    ASSERT_TRUE(CommonTools::WriteRegValue(L"BasicAddr", L""));
    ASSERT_TRUE(CommonTools::WriteRegValue(L"ServerIp", L""));

    // Through a link: the start says why it cannot go on.
    ExpectNoModal();
    std::wstring why;
    EXPECT_FALSE(StartFromPlatformUrl(Wide("tk-admin-0001$" + named_), &why));
    EXPECT_EQ(why, L"无法获取广播服务器地址：云平台的证书未被信任，无法建立安全连接！");
    // With the broadcast server stored, the login component meets the certificate first.
    ASSERT_TRUE(CommonTools::WriteRegValue(L"ServerIp", Wide(named_ + "/")));
    EXPECT_FALSE(StartFromPlatformUrl(Wide("tk-admin-0001$" + named_), &why));
    EXPECT_EQ(why, L"无法连接云平台登录服务：云平台的证书未被信任，无法建立安全连接！");
    EXPECT_TRUE(RegistryValue(L"BasicAddr").empty());
    EXPECT_EQ(server_->Requests().size(), 0u) << "a request reached the platform";
}

}  // namespace
