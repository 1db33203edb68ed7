// The windowless start through a link: addresses, token or user name, and what is stored.
#include <string>

#include "CommonTools/IniSettings.h"
#include "CommonTools/RegistrySettings.h"
#include "service/LoginGlobals.h"
#include "shell/StartFromUrl.h"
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
