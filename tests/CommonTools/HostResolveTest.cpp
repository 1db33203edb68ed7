#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sstream>

#include "CommonTools/HostResolve.h"

using namespace CommonTools;

namespace {

TEST(HostResolve, IsIPv4Table) {
    struct Case {
        const char* text;
        bool ipv4;
    } cases[] = {
        {"192.168.1.10", true},    {"0.0.0.0", true},         {"255.255.255.255", true},
        {"010.001.002.003", true}, {"199.249.250.251", true}, {"1.2.3.4", true},
        {"01.2.3.4", false},       {"256.1.1.1", false},      {"1.2.3.260", false},
        {"300.1.1.1", false},      {"1.2.3", false},          {"1.2.3.4.5", false},
        {"1.2.3.4:8080", false},   {" 1.2.3.4", false},       {"1.2.3.4 ", false},
        {"1..3.4", false},         {"1.2.3.", false},         {"", false},
        {"a.b.c.d", false},        {"1234.1.1.1", false},     {"localhost", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsIPv4(c.text), c.ipv4) << c.text;
}

TEST(HostResolve, NamesWithoutTheNetwork) {
    EXPECT_EQ(ResolveHostName("localhost"), "127.0.0.1");
    EXPECT_EQ(ResolveHostName("10.20.30.40"), "10.20.30.40");
    EXPECT_EQ(ResolveHostName(""), "");
}

struct UrlCase {
    std::string url;
    bool ok;
    std::string after;
    bool asksDns;  // no hosts file knows the name
};

// A name that no hosts file knows would be asked of a DNS server: the table runs in a child
// process inside a network namespace of its own, where no query leaves the machine. Without
// one, those rows are left out.
TEST(HostResolve, ResolveUrlHostTable) {
    const UrlCase cases[] = {
        {"http://192.168.1.5:8080/api/", true, "http://192.168.1.5:8080/api/", false},
        {"http://010.001.002.003:80/", true, "http://010.001.002.003:80/", false},
        {"http://localhost:8080/path?id=1", true, "http://127.0.0.1:8080/path?id=1", false},
        {"localhost:81/x", true, "127.0.0.1:81/x", false},
        {"http://LOCALHOST", true, "http://127.0.0.1", false},
        {"http://localhost/api/", true, "http://127.0.0.1/api/", false},
        {"http://no-such-host.invalid:80/", false, "http://no-such-host.invalid:80/", true},
        {"no-such-host.invalid/x", false, "no-such-host.invalid/x", true},
        {"http://", false, "http://", false},
        // The certificate is checked against the name: an https address keeps it, and no
        // resolver is asked (the connection's own look-up says whether it exists).
        {"https://localhost:8443/api/", true, "https://localhost:8443/api/", false},
        {"https://no-such-host.invalid/", true, "https://no-such-host.invalid/", false},
        {"https://192.168.1.5/", true, "https://192.168.1.5/", false},
    };
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        bool isolated = unshare(CLONE_NEWNET) == 0;
        std::string report;
        for (const UrlCase& c : cases) {
            if (c.asksDns && !isolated) {
                report += "-\n";
                continue;
            }
            std::string url = c.url;
            bool ok = ResolveUrlHost(url);
            report += (ok ? "1 " : "0 ") + url + "\n";
        }
        ssize_t written = write(out[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string report;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    std::istringstream lines(report);
    for (const UrlCase& c : cases) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << c.url;
        if (line == "-") continue;
        EXPECT_EQ(line, std::string(c.ok ? "1 " : "0 ") + c.after) << c.url;
    }
}

}  // namespace
