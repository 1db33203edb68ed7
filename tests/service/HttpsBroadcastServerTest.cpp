// A broadcast server spoken to over https, as the platform names it: its certificate is
// checked against the name in its address and the roots SSL_CERT_FILE names.

#include <gtest/gtest.h>
#include <list>
#include <string>

#include "CommonTools/HostResolve.h"
#include "service/AreaService.h"
#include "service/PlatformService.h"
#include "service/RequestOutcome.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/TestCertificates.h"
#include "tests/service/BroadcastRequestTable.h"
#include "tests/service/ServiceTestSupport.h"

namespace {

using fixtures::CertificateFolder;
using fixtures::MakeCertificate;
using fixtures::TrustOnly;

size_t AreaRequests(fixtures::DevServer& server) {
    size_t n = 0;
    for (const fixtures::SeenRequest& r : server.Requests())
        if (r.target.find("api/broadcast/areas") != std::string::npos) ++n;
    return n;
}

TEST(HttpsBroadcastServer, CertificateCheckedByName) {
    servicetest::UsePrivateHome();
    const std::string folder = CertificateFolder();
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(MakeCertificate(folder, "other", "localhost")) << "openssl failed";
    for (const fixtures::CertificateCase& c : fixtures::kCertificateCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeCertificate(folder, "served", c.servedName));
        fixtures::DevServer server({}, {}, fixtures::ServedTlsOptions(folder));
        ASSERT_TRUE(server.Started());
        ASSERT_NE(server.TlsPort(), 0);
        const TrustOnly trust(fixtures::TrustedFile(folder, c));
        broadcasttest::BroadcastLogin login;

        // The platform (plain http) names the broadcast server by its certificate's name; the
        // resolution step leaves that name in place.
        std::string base = GetSubSystemAddress(server.HostPort());
        const std::string named = "https://localhost:" + std::to_string(server.TlsPort()) + "/";
        ASSERT_EQ(base, named);
        ASSERT_TRUE(CommonTools::ResolveUrlHost(base));
        EXPECT_EQ(base, named);

        ASSERT_TRUE(server.ClearLog());
        std::list<AreaInfo> areas;
        RequestWatch watch;
        EXPECT_EQ(GetAreas(base, areas), c.answered);
        if (c.answered) {
            EXPECT_FALSE(areas.empty());
            EXPECT_EQ(AreaRequests(server), 1u);
            continue;
        }
        EXPECT_TRUE(areas.empty());
        EXPECT_EQ(watch.Failure().failure, RequestFailure::Untrusted);
        EXPECT_EQ(DescribeRequestFailure(watch.Failure(), L"服务器"),
                  L"服务器的证书未被信任，无法建立安全连接");
        // Refused at the handshake: the request never reached the server.
        EXPECT_EQ(AreaRequests(server), 0u);
    }
}

}  // namespace
