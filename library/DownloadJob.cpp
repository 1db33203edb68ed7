#include "library/DownloadJob.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "CommonTools/AppDirectory.h"
#include "CommonTools/CodePage.h"
#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "platform/files/MakeFolders.h"
#include "platform/http/DownloadToFile.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/dialogs/LoadingTask.h"

namespace {

// A library file is media, not an archive of the server: far below this.
constexpr std::uint64_t kMaxDownloadBytes = 16ull << 30;

// Who decides the outcome, under the lock: the worker moving the file into place, or the
// waiting side giving up.
struct Outcome {
    enum Phase { Running, Placed, Failed, Abandoned };
    std::mutex lock;
    Phase phase = Running;
    std::wstring failure;  // why, once Failed
};

std::wstring TemporaryBeside(const std::wstring& target) {
    const size_t slash = target.rfind(L'/');
    const std::wstring dir = slash == std::wstring::npos ? L"." : target.substr(0, slash);
    const std::wstring name = slash == std::wstring::npos ? target : target.substr(slash + 1);
    return dir + L"/." + name + L"." + std::to_wstring(::getpid()) + L".part";
}

// A download runs in the program's cache until it is whole: a transfer that hangs or fails
// never leaves a piece in the user's folder, even while its worker still runs after the wait
// gave up.
std::string StagingFile() {
    static std::atomic<unsigned> next{0};
    const std::string dir = platform::WideToUtf8(CommonTools::AppPath(L"cache/downloads"));
    platform::MakeFolders(dir, 0700);
    return dir + "/" + std::to_string(::getpid()) + "-" + std::to_string(next++) + ".part";
}

// 0, or the errno of what failed.
int MoveOrCopy(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
    if (errno != EXDEV) return errno;
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) std::remove(to.c_str());
    return ec ? (ec.value() ? ec.value() : EIO) : 0;
}

// Why the transfer itself failed, in the user's words.
std::wstring TransferFailureText(const platform::DownloadResult& got) {
    switch (got.status) {
    case platform::DownloadStatus::Ok: break;
    case platform::DownloadStatus::HttpError:
        return L"服务器出错（HTTP " + std::to_wstring(got.httpStatus) + L"）";
    case platform::DownloadStatus::TimedOut: return L"服务器未应答（超时）";
    case platform::DownloadStatus::NetworkError: return L"与服务器连接异常";
    case platform::DownloadStatus::TooLarge: return L"文件过大";
    case platform::DownloadStatus::WriteFailed: return L"无法写入程序的缓存文件夹";
    case platform::DownloadStatus::BadRequest: return L"下载地址无效";
    }
    return std::wstring();
}

}  // namespace

std::wstring PlaceFailureText(int error) {
    switch (error) {
    case 0: return std::wstring();
    case ENOSPC:
    case EDQUOT: return L"目标文件夹所在的磁盘空间不足";
    case EACCES:
    case EPERM:
    case EROFS: return L"没有写入目标文件夹的权限";
    default: return L"无法写入目标文件夹（" + platform::Utf8ToWide(std::strerror(error)) + L"）";
    }
}

std::wstring DownloadProgressText(std::uint64_t received, std::uint64_t total) {
    wchar_t text[96];
    const double mb = 1024.0 * 1024.0;
    if (total > 0)
        std::swprintf(text, 96, L"已下载 %.1fMB / %.1fMB", received / mb, total / mb);
    else
        std::swprintf(text, 96, L"已下载 %.1fMB", received / mb);
    return text;
}

bool DownloadUnderLoading(HWND parent, int idleSeconds, const std::string& url,
                          const std::wstring& target, std::shared_ptr<DownloadCounter> counter,
                          std::wstring* why) {
    auto outcome = std::make_shared<Outcome>();
    const std::string temp = platform::WideToUtf8(TemporaryBeside(target));
    const std::string final = platform::WideToUtf8(target);
    const std::string staged = StagingFile();
    if (!counter) counter = std::make_shared<DownloadCounter>();
    std::function<bool()> work = [outcome, url, staged, temp, final, idleSeconds, counter] {
        const platform::DownloadResult got = platform::DownloadToFileWhileMoving(
            url, staged, std::chrono::seconds(idleSeconds),
            [counter](std::uint64_t received, std::uint64_t total) {
                counter->received = received;
                counter->total = total;
            },
            kMaxDownloadBytes);
        std::wstring failure = TransferFailureText(got);
        std::string detail = got.error;
        // Beside the target first (a copy when the staging folder is on another disk), so
        // that putting it in place below is one rename.
        int error = got.ok() ? MoveOrCopy(staged, temp) : 0;
        std::remove(staged.c_str());
        std::lock_guard<std::mutex> guard(outcome->lock);
        if (got.ok() && !error && outcome->phase == Outcome::Running) {
            if (std::rename(temp.c_str(), final.c_str()) == 0) {
                outcome->phase = Outcome::Placed;
                return true;
            }
            error = errno;
        }
        std::remove(temp.c_str());
        if (failure.empty()) failure = PlaceFailureText(error);
        if (error) detail = std::strerror(error);
        if (!failure.empty())
            CommonTools::log_helper::instance()->write(
                CommonTools::LOG_ERROR,
                CommonTools::WStringToString(L"[DownloadFile] 下载失败：" + failure + L"（" +
                                             platform::Utf8ToWide(final) + L"）：") +
                    CommonTools::Utf8ToGbk(detail));
        if (outcome->phase == Outcome::Running) {
            outcome->phase = Outcome::Failed;
            outcome->failure = failure;
        }
        return false;
    };
    bool placed = false;
    // No time-out of the window: the transfer's own idle limit ends a stalled download, and
    // one that moves is never cut.
    RunUnderLoading<bool>(parent, 0, work, placed);
    std::lock_guard<std::mutex> guard(outcome->lock);
    if (outcome->phase == Outcome::Running) outcome->phase = Outcome::Abandoned;
    if (why) *why = outcome->failure;
    return outcome->phase == Outcome::Placed;
}
