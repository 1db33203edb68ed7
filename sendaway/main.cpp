// sendaway: uploads one file into a folder of the broadcast server's media library.
//   sendaway <upload address> <local file> <user id> <folder id>
// Exit status 0 when the server stored the file; 3 when the whole file went out and no
// answer came (the server may hold it); otherwise 1 with the reason on standard error
// (2 for wrong arguments). Progress goes to standard output as whole percents. SIGTERM and
// SIGINT end it at once, whatever signal handling its starter had.

#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sendaway/SendFile.h"

int main(int argc, char** argv) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGPIPE, SIG_IGN);  // a closed connection is an error of the write, not a death
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: sendaway <upload address> <local file> <user id> <folder id>\n");
        return sendaway::kExitUsage;
    }
    sendaway::UploadJob job{argv[1], argv[2], argv[3], argv[4]};
    if (const char* idle = std::getenv("SENDAWAY_IDLE_SECONDS")) {
        const int seconds = std::atoi(idle);
        if (seconds > 0) job.idleSeconds = seconds;
    }
    int shown = -1;
    const sendaway::UploadResult result =
        sendaway::SendFile(job, [&shown](std::uint64_t sent, std::uint64_t total) {
            const int percent = total ? static_cast<int>(sent * 100 / total) : 100;
            if (percent == shown) return;
            shown = percent;
            std::printf("%d%%\n", percent);
            std::fflush(stdout);
        });
    if (!result.ok) {
        std::fprintf(stderr, "sendaway: %s\n", result.error.c_str());
        return result.unconfirmed ? sendaway::kExitUnconfirmed : sendaway::kExitFailed;
    }
    return sendaway::kExitStored;
}
