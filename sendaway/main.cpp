// sendaway: uploads one file into a folder of the broadcast server's media library.
//   sendaway <upload address> <local file> <user id> <folder id>
// Exit status 0 when the server stored the file; otherwise 1 with the reason on standard
// error. Progress goes to standard output as whole percents.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sendaway/SendFile.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: sendaway <upload address> <local file> <user id> <folder id>\n");
        return 2;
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
        return 1;
    }
    return 0;
}
