// The identity check after a login, against the emulator's identity service.
#include <string>

#include "service/LoginGlobals.h"
#include "shell/login/LoginGlobalsHelpers.h"
#include "shell/login/StartFromUrl.h"
#include "tests/shell_login/LoginFixture.h"

namespace {

class JudgeAuthorizationTest : public LoginFixture {
protected:
    // The payload is the token, the emulator's host and port and, if given, an identity code,
    // joined by "$": "tk-liqiang-0003" with "ic0102" gives "tk-liqiang-0003$host:port$ic0102". An
    // empty code leaves out the third field together with its "$", which is the case where the
    // identities are tried in turn.
    bool StartWith(const std::string& token, const std::string& code = std::string()) {
        std::string payload = token + "$" + server_->HostPort();
        if (!code.empty()) payload += "$" + code;
        return StartFromPlatformUrl(Wide(payload));
    }
};

TEST_F(JudgeAuthorizationTest, AValidIdentityAdmitsAndFillsTheIdentityGlobals) {
    ASSERT_TRUE(StartWith("tk-admin-0001"));
    EXPECT_TRUE(JudgeAuthorization());
    EXPECT_EQ(g_strUserIC, "IC0001");
    EXPECT_FALSE(g_strIdentityName.empty());
    EXPECT_EQ(g_strIdentityIconUrl, server_->Base() + "res/icon/ic0001.png");
    EXPECT_TRUE(g_bIdentityIsPreset);
}

TEST_F(JudgeAuthorizationTest, WithoutACodeTheSecondIdentityIsTriedAfterTheFirstFails) {
    ASSERT_TRUE(StartWith("tk-liqiang-0003"));
    EXPECT_TRUE(JudgeAuthorization());
    // IC0102 can only be reached by going past a failed identity: the same token with IC0101 named
    // in the link is refused in a later test.
    EXPECT_EQ(g_strUserIC, "IC0102");
    EXPECT_FALSE(g_bIdentityIsPreset);
}

TEST_F(JudgeAuthorizationTest, NoIdentityOrNoneThatValidatesRefuses) {
    ASSERT_TRUE(StartWith("tk-zhaolei-0007"));
    EXPECT_FALSE(JudgeAuthorization());
    EXPECT_TRUE(g_strIdentityName.empty());
}

TEST_F(JudgeAuthorizationTest, OnlyIdentityThatDoesNotValidateRefuses) {
    ASSERT_TRUE(StartWith("tk-wangfang-0004"));
    EXPECT_FALSE(JudgeAuthorization());
}

TEST_F(JudgeAuthorizationTest, TheLinksCodeInLowerCaseMatches) {
    ASSERT_TRUE(StartWith("tk-liqiang-0003", "ic0102"));
    // The global already holds the upper-case form before the check runs, so the match happens
    // during the start; the check must then leave the chosen code as it is.
    EXPECT_EQ(g_strUserIC, "IC0102");
    EXPECT_TRUE(JudgeAuthorization());
    EXPECT_EQ(g_strUserIC, "IC0102");
}

TEST_F(JudgeAuthorizationTest, TheLinksCodeThatFailsIsNotReplacedByALaterIdentity) {
    ASSERT_TRUE(StartWith("tk-liqiang-0003", "IC0101"));
    EXPECT_FALSE(JudgeAuthorization());
}

TEST_F(JudgeAuthorizationTest, ACodeOfNoIdentityRefuses) {
    ASSERT_TRUE(StartWith("tk-admin-0001", "IC9999"));
    EXPECT_FALSE(JudgeAuthorization());
}

}  // namespace
