#include "CommonTools/log_helper.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <sys/stat.h>

#include "CommonTools/AppDirectory.h"
#include "CommonTools/CodePage.h"

// A first, synchronous writer; the queued writer thread replaces it.
namespace CommonTools {

log_helper::log_helper() = default;

log_helper* log_helper::instance() {
    static log_helper* helper = new log_helper();
    return helper;
}

void log_helper::write(int level, std::string text) {
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char day[16], clock[16];
    std::strftime(day, sizeof day, "%Y%m%d", &local);
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    std::string folder = WideToUtf8(GetExeDirectory()) + "/logs";
    mkdir(folder.c_str(), 0755);
    folder += std::string("/") + day;
    mkdir(folder.c_str(), 0755);
    const char* name = level == 0 ? "normal.log" : level == 1 ? "warning.log" : "error.log";
    FILE* file = std::fopen((folder + "/" + name).c_str(), "ab");
    if (!file) return;
    std::fprintf(file, "%s\r\n%s\r\n%s\r\n\r\n", clock, text.c_str(),
                 "----------------------------------------------");
    std::fclose(file);
}

}  // namespace CommonTools
