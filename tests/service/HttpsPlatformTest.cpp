// A user platform spoken to over https ("https://localhost:<port>/"): the address a user or
// a link names, and every request the program makes to the platform itself, over TLS with
// the certificate checked against the platform's name and the roots SSL_CERT_FILE names.

#include <gtest/gtest.h>
#include <string>

#include "CommonTools/IniSettings.h"
#include "service/LoginGlobals.h"
#include "service/PlatformAddress.h"
#include "service/PlatformService.h"
#include "service/RequestOutcome.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/TestCertificates.h"
#include "tests/service/ServiceTestSupport.h"

namespace {

TEST(PlatformAddress, WhatAUserOrALinkNames) {
    struct Case {
        const char* named;
        const char* address;  // "" refused
        const char* shown;
    } cases[] = {
        {"127.0.0.1:8080", "http://127.0.0.1:8080/", "127.0.0.1:8080"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/", "127.0.0.1:8080"},
        {"http://platform.school//", "http://platform.school/", "platform.school"},
        {"https://localhost:8443", "https://localhost:8443/", "https://localhost:8443"},
        {"HTTPS://localhost:8443/", "https://localhost:8443/", "https://localhost:8443"},
        {"https://platform.school", "https://platform.school/", "https://platform.school"},
        {"hts.school", "http://hts.school/", "hts.school"},
        {"", "", ""},
        {"https://", "", ""},
        {"https://localhost:0", "", ""},
        {"https://localhost:8443/path", "", ""},
        {"ftp://localhost", "", ""},
        {"https://https://localhost", "", ""},
        {"http://https://localhost", "", ""},
        {"https:/localhost", "", ""},
        {"https://user@localhost", "", ""},
        {"https://localhost\r\nX: y", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        const std::string address = PlatformAddressFor(c.named);
        EXPECT_EQ(address, c.address);
        // A refused name has no address to derive a shown name or origin from, and address.size()
        // - 1 would wrap around on an empty string.
        if (address.empty()) continue;
        EXPECT_EQ(PlatformShownName(address), c.shown);
        EXPECT_EQ(PlatformOrigin(address), address.substr(0, address.size() - 1));
        EXPECT_EQ(PlatformAddressFor(address), address) << "an address names itself";
    }
}

class HttpsPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        servicetest::UsePrivateHome();
        folder_ = fixtures::CertificateFolder();
        ASSERT_FALSE(folder_.empty());
        ASSERT_TRUE(fixtures::MakeCertificate(folder_, "other", "localhost")) << "openssl failed";
        // The setting is written after UsePrivateHome so that it lands in the test's own home
        // folder. The requests below run with it in place.
        ASSERT_TRUE(CommonTools::WriteBasicSetting(L"ProductAccessToken",
                                                   L"5f0c2a9e7b1d4e63a8c9f2b04d6e1a37"));
    }
    std::string folder_;
    servicetest::GlobalsGuard guard_;
};

TEST_F(HttpsPlatformTest, EveryPlatformRequestGoesOverTlsWithTheCertificateChecked) {
    for (const fixtures::CertificateCase& c : fixtures::kCertificateCases) {
        SCOPED_TRACE(c.what);
        // The certificate is made again under the same file name for each case, and before the
        // server is built, because the server's TLS options are taken from this folder.
        ASSERT_TRUE(fixtures::MakeCertificate(folder_, "served", c.servedName));
        fixtures::DevServer server({}, {}, fixtures::ServedTlsOptions(folder_));
        ASSERT_TRUE(server.Started());
        ASSERT_NE(server.TlsPort(), 0);
        // The object lives until the end of the loop body, so the chosen roots are in force for
        // all requests of this case and the next case sets its own.
        const fixtures::TrustOnly trust(fixtures::TrustedFile(folder_, c));
        const std::string platform =
            PlatformAddressFor("https://localhost:" + std::to_string(server.TlsPort()));
        ASSERT_EQ(platform, "https://localhost:" + std::to_string(server.TlsPort()) + "/");
        // The calls below take no arguments and work from these globals, so they must be set
        // before the first call. The port belongs to this case's server, so the address cannot be
        // reused from the case before.
        g_strBasicAddr = platform;
        g_strRMLoginClusterUserID = "admin";
        g_strToken = "tk-admin-0001";
        g_strSchoolID = "S-DEMO-01";
        ASSERT_TRUE(server.ClearLog());

        struct Call {
            const char* name;
            // A plain function pointer accepts only lambdas without captures, which is why the
            // calls read the globals instead of local variables. Each reduces its own success
            // value, such as 0 for the timetable or 1 for the token check, to one bool.
            bool (*run)();
        } calls[] = {
            {"sub-system address",
             [] { return !GetSubSystemAddress(PlatformOrigin(g_strBasicAddr)).empty(); }},
            {"token check", [] { return CheckUserToken(g_strToken) == 1; }},
            {"school logo", [] { return !GetSchoolLogoUrl().empty(); }},
            {"timetable", [] { return GetScheduleHours() == 0; }},
            {"identities",
             [] {
                 IdentityInfoList list;
                 return GetIdentityTypes(list) == 0 && !list.empty();
             }},
            {"administrators", [] {
                 PlatformUserMap users;
                 return GetPlatformUsers(users, 1) == 0 && !users.empty();
             }}};
        for (const Call& call : calls) {
            SCOPED_TRACE(call.name);
            // A fresh watch for each call keeps one call's failure from being taken for the next
            // one's.
            RequestWatch watch;
            EXPECT_EQ(call.run(), c.answered);
            if (!c.answered) {
                EXPECT_EQ(watch.Failure().failure, RequestFailure::Untrusted);
            }
        }
        // The log is copied here, so the two further requests at the end of the loop body do not
        // count towards the six.
        const auto seen = server.Requests();
        // The message reads seen[0], but gtest evaluates it only when the expectation fails, which
        // is when there is at least one request.
        if (!c.answered) {
            // Refused at the handshake: not one request reached the platform.
            EXPECT_TRUE(seen.empty()) << seen.size() << " requests, first " << seen[0].target;
            continue;
        }
        // Each request to the platform itself came over TLS, to the name it was given; the
        // timetable server is the one the platform names ("K01", plain here).
        int toPlatform = 0;
        for (const fixtures::SeenRequest& r : seen) {
            // Targets are logged in absolute form, so the scheme, host and port at their start
            // tell the platform's requests from those to another server, which are skipped.
            if (r.target.rfind(platform, 0) != 0) continue;
            ++toPlatform;
            EXPECT_TRUE(r.overTls) << r.target;
        }
        // The exact count catches a request that was left out, repeated, or sent to the platform
        // under another address, which the prefix test alone would pass over.
        EXPECT_EQ(toPlatform, 6);
        // Asked over https, the platform names its logo over https, where it is checked too.
        EXPECT_EQ(GetSchoolLogoUrl(), platform + "res/Base/Product/SchoolLogo.png");
        EXPECT_EQ(GetSubSystemAddress(PlatformOrigin(platform)),
                  "https://localhost:" + std::to_string(server.TlsPort()) + "/");
    }
}

}  // namespace
