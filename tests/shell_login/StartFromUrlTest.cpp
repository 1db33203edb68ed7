// The windowless start through a link: addresses, token or user name, and what is stored.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CommonTools/IniSettings.h"
#include "CommonTools/RegistrySettings.h"
#include "service/LoginGlobals.h"
#include "shell/login/CLoginMethod.h"
#include "shell/login/StartFromUrl.h"
#include "tests/shell_login/LoginFixture.h"

namespace {

using StartFromUrlTest = LoginFixture;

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

TEST_F(StartFromUrlTest, ARefusedTokenStoresNoAddress) {
    ExpectNoModal();
    EXPECT_FALSE(StartFromPlatformUrl(Wide("tk-forged$" + server_->HostPort())));
    EXPECT_TRUE(RegistryValue(L"BasicAddr").empty());
    EXPECT_TRUE(RegistryValue(L"ServerIP").empty());
}

TEST_F(StartFromUrlTest, OneFieldIsRefused) {
    ExpectNoModal();
    EXPECT_FALSE(StartFromPlatformUrl(L"tk-admin-0001"));
}

TEST_F(StartFromUrlTest, AStoredServerAddressIsUsedWithoutAskingThePlatform) {
    ASSERT_TRUE(CommonTools::WriteRegValue(L"ServerIp", Wide(server_->Base()) + L"bs/"));
    ASSERT_TRUE(StartFromPlatformUrl(Wide("tk-admin-0001$" + server_->HostPort())));
    EXPECT_EQ(g_strServerAddr, server_->Base() + "bs/");
}

TEST_F(StartFromUrlTest, AUserNameNeedsTheConfiguredAdministratorPassword) {
    ExpectNoModal();
    // Not configured: refused before anything is sent.
    EXPECT_FALSE(StartFromPlatformUrl(Wide("&admin$" + server_->HostPort())));
    EXPECT_TRUE(RegistryValue(L"BasicAddr").empty());
}

}  // namespace

namespace {

// The emulator's seed with one platform-generated administrator account.
class AdminAccountTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        std::string seed;
        std::ifstream in(std::string(std::getenv("PELIMOR_SOURCE_DIR")) +
                         "/devserver/seed/platform.json");
        seed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const std::size_t users = seed.find("\"users\"");
        ASSERT_NE(users, std::string::npos);
        const std::size_t open = seed.find('[', users);
        seed.insert(open + 1,
                    "{\"userId\": \"admin_demo\", \"userName\": \"demo\", \"password\": "
                    "\"135790\", \"userType\": 0,"
                    " \"userClass\": 2, \"token\": \"tk-admin-demo\", \"photoPath\": \"\", "
                    "\"identities\": []},");
        WriteHomeFile("seed.json", seed);
        server_ =
            std::make_unique<fixtures::DevServer>(std::vector<std::string>{home_ + "/seed.json"});
        ASSERT_TRUE(server_->Started());
    }
};

TEST_F(AdminAccountTest, OneOrTwoAmpersandsLogInAsAdminUnderscoreName) {
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"AdminPassword", L"135790"));
    for (const char* first : {"&demo", "&&demo"}) {
        SCOPED_TRACE(first);
        ASSERT_TRUE(StartFromPlatformUrl(Wide(std::string(first) + "$" + server_->HostPort())));
        EXPECT_EQ(g_strRMLoginClusterUserID, "admin_demo");
        EXPECT_EQ(g_nUserClass, 2);
        // Typed in plain text, stored protected after its first use; the second start reads it so.
        const std::wstring stored = CommonTools::ReadBasicSetting(L"AdminPassword");
        EXPECT_EQ(stored.rfind(L"{P1}", 0), 0u);
        EXPECT_EQ(stored.find(L"135790"), std::wstring::npos);
        CLoginMethod::DestroyInstance();
    }
}

TEST_F(AdminAccountTest, AProtectedPasswordOfAnotherUserIsNoPassword) {
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"AdminPassword", L"{P1}AAAAdamaged"));
    EXPECT_FALSE(StartFromPlatformUrl(Wide("&demo$" + server_->HostPort())));
    EXPECT_EQ(CommonTools::ReadBasicSetting(L"AdminPassword"), L"{P1}AAAAdamaged");
}

TEST_F(AdminAccountTest, AWrongAdministratorPasswordIsRefused) {
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"AdminPassword", L"000000"));
    EXPECT_FALSE(StartFromPlatformUrl(Wide("&demo$" + server_->HostPort())));
    EXPECT_TRUE(RegistryValue(L"BasicAddr").empty());
}

}  // namespace
