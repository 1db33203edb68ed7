#include "tests/service/BroadcastRequestTable.h"

#include <gtest/gtest.h>
#include <thread>

#include "CommonTools/CodePage.h"
#include "CommonTools/HttpHelper.h"
#include "service/LoginGlobals.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/service/ServiceTestSupport.h"

namespace broadcasttest {

const char kToken[] = "tk-admin-0001";
const char kUser[] = "admin";

namespace {

std::string FaultPath(const std::string& path) {
    std::string p = "/" + path.substr(0, path.find('?'));
    for (char& c : p) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return p;
}

const std::string& NoReply(const RequestCase& c) {
    return c.noReply.empty() ? c.failure : c.noReply;
}

}  // namespace

BroadcastLogin::BroadcastLogin()
    : serverAddr_(g_strServerAddr),
      token_(g_strToken),
      userId_(g_strRMLoginClusterUserID),
      schoolId_(g_strSchoolID) {
    servicetest::UsePrivateHome();
    g_strToken = kToken;
    g_strRMLoginClusterUserID = kUser;
    g_strSchoolID = "S-DEMO-01";
}

BroadcastLogin::~BroadcastLogin() {
    g_strServerAddr = serverAddr_;
    g_strToken = token_;
    g_strRMLoginClusterUserID = userId_;
    g_strSchoolID = schoolId_;
    CommonTools::HttpHelper::SetTimeoutSeconds(0);
}

std::string Envelope(const std::string& data) {
    return "{\"data\":" + data + ",\"token\":\"" + kToken + "\"}\n";
}

std::string Gbk(const char* utf8) { return CommonTools::Utf8ToGbk(utf8); }

void RunRequestTable(fixtures::DevServer& server, const std::vector<RequestCase>& cases) {
    ASSERT_TRUE(server.Started());
    g_strServerAddr = server.Base();

    // What each function sends and reads.
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.Reset());
        EXPECT_EQ(c.call(server.Base()), c.result);
        const auto seen = server.Requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, c.method);
        EXPECT_EQ(seen[0].target, server.Base() + c.path);
        EXPECT_EQ(seen[0].body, c.body);
    }

    // An error page, and a reply that is not JSON at all: unreadable under an ordinary status,
    // and no answer at all under an error status.
    for (const int status : {200, 500}) {
        for (const char* page :
             {"<html><body>500 Internal Server Error</body></html>", "404 Not Found"}) {
            for (const RequestCase& c : cases) {
                SCOPED_TRACE(c.name + " / " + std::to_string(status) + " " + page);
                ASSERT_TRUE(server.Reset());
                ASSERT_TRUE(server.SetFault(FaultPath(c.path),
                                            fixtures::StatusReply(status, page, "text/html")));
                EXPECT_EQ(c.call(server.Base()), status == 200 ? c.failure : NoReply(c));
            }
        }
    }

    // The route's own readable answer under an error status: no answer, as if none came,
    // unless it is the server's no.
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name + " / 500 with the route's body");
        ASSERT_TRUE(server.Reset());
        ASSERT_TRUE(server.SetFault(FaultPath(c.path), fixtures::StatusOnly(500)));
        EXPECT_EQ(c.call(server.Base()), c.seedRefuses ? c.result : NoReply(c));
    }

    // Nobody listening.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(servicetest::ClosedPort()) + "/";
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name + " / refused");
        EXPECT_EQ(c.call(refused), NoReply(c));
    }

    // A server that reads the request and never answers: all at once, so the table waits
    // for one time-out, not one per case.
    ASSERT_TRUE(server.Reset());
    ASSERT_TRUE(server.SetFault("*", fixtures::Hang()));
    CommonTools::HttpHelper::SetTimeoutSeconds(1);
    std::vector<std::string> results(cases.size());
    std::vector<std::thread> workers;
    for (size_t i = 0; i < cases.size(); ++i)
        workers.emplace_back([&, i] { results[i] = cases[i].call(server.Base()); });
    for (std::thread& w : workers) w.join();
    CommonTools::HttpHelper::SetTimeoutSeconds(0);
    server.ClearFaults();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name + " / hanging");
        EXPECT_EQ(results[i], NoReply(cases[i]));
    }
}

}  // namespace broadcasttest
