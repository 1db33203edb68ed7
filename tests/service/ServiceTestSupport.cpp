/*
 * Gives the service tests their own log folder and lets them inspect what was logged.
 * UsePrivateHome redirects PELIMOR_HOME, ErrorLogText flushes the logger and reads the file back,
 * and Count finds records in that text. GlobalsGuard copies the login globals when built and
 * writes them back when destroyed.
 */
#include "tests/service/ServiceTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CommonTools/log_helper.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"

namespace servicetest {

void UsePrivateHome() {
    static const bool done = [] {
        // Below the folder the test run gave us, removed again when the process ends.
        const char* base = std::getenv("PELIMOR_HOME");
        static std::string dir = std::string(base && *base ? base : "/tmp") + "/svc-XXXXXX";
        // mkdtemp replaces the XXXXXX inside dir itself, so dir then holds the real path; if it
        // fails, PELIMOR_HOME stays as it was.
        if (mkdtemp(dir.data())) {
            setenv("PELIMOR_HOME", dir.c_str(), 1);
            // atexit takes a plain function pointer, so the lambda captures nothing and reaches
            // dir because that is static.
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(dir, ec);
            });
        }
        return true;
    }();
    (void)done;
}

std::string ErrorLogText() {
    CommonTools::FlushLog();
    const std::string path =
        platform::WideToUtf8(CommonTools::GetLogFilePath(CommonTools::LOG_ERROR));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned short ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port is still 0, which lets the system pick a free one; getsockname then reads it back.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

GlobalsGuard::GlobalsGuard()
    : basicAddr_(g_strBasicAddr),
      serverAddr_(g_strServerAddr),
      token_(g_strToken),
      userId_(g_strRMLoginClusterUserID),
      schoolId_(g_strSchoolID) {}

GlobalsGuard::~GlobalsGuard() {
    g_strBasicAddr = basicAddr_;
    g_strServerAddr = serverAddr_;
    g_strToken = token_;
    g_strRMLoginClusterUserID = userId_;
    g_strSchoolID = schoolId_;
    // This list is emptied, not restored, so entries from before the guard are lost.
    g_listScheduleHours.clear();
}

}  // namespace servicetest
