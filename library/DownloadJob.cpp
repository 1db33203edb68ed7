#include "library/DownloadJob.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>

#include "CommonTools/CodePage.h"
#include "platform/http/UrlRequest.h"
#include "shell/dialogs/LoadingTask.h"

namespace {

// Who decides the outcome, under the lock: the worker moving the file into place, or the
// waiting side giving up.
struct Outcome {
    enum Phase { Running, Placed, Failed, Abandoned };
    std::mutex lock;
    Phase phase = Running;
};

std::wstring TemporaryBeside(const std::wstring& target) {
    const size_t slash = target.rfind(L'/');
    const std::wstring dir = slash == std::wstring::npos ? L"." : target.substr(0, slash);
    const std::wstring name = slash == std::wstring::npos ? target : target.substr(slash + 1);
    return dir + L"/." + name + L"." + std::to_wstring(::getpid()) + L".part";
}

}  // namespace

std::string EncodeUrlPath(const std::string& utf8) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : utf8) {
        if (c > 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool FetchUrlToFile(const std::string& url, const std::wstring& file, int timeoutSeconds) {
    const std::string path = CommonTools::WideToUtf8(file);
    platform::UrlRequestOptions options;
    options.timeoutSeconds = timeoutSeconds;
    const platform::UrlResponse reply = platform::UrlGet(url, options);
    if (!reply.completed || reply.status != 200) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reply.body.data(), static_cast<std::streamsize>(reply.body.size()));
    out.close();
    if (!out) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

bool DownloadUnderLoading(HWND parent, int timeoutSeconds, const std::string& url,
                          const std::wstring& target) {
    auto outcome = std::make_shared<Outcome>();
    const std::string temp = CommonTools::WideToUtf8(TemporaryBeside(target));
    const std::string final = CommonTools::WideToUtf8(target);
    std::function<bool()> work = [outcome, url, temp, final, timeoutSeconds] {
        const bool fetched = FetchUrlToFile(url, CommonTools::Utf8ToWide(temp), timeoutSeconds);
        std::lock_guard<std::mutex> guard(outcome->lock);
        if (fetched && outcome->phase == Outcome::Running && std::rename(temp.c_str(), final.c_str()) == 0) {
            outcome->phase = Outcome::Placed;
            return true;
        }
        std::remove(temp.c_str());
        if (outcome->phase == Outcome::Running) outcome->phase = Outcome::Failed;
        return false;
    };
    bool placed = false;
    RunUnderLoading<bool>(parent, timeoutSeconds, work, placed);
    std::lock_guard<std::mutex> guard(outcome->lock);
    if (outcome->phase == Outcome::Running) outcome->phase = Outcome::Abandoned;
    return outcome->phase == Outcome::Placed;
}
