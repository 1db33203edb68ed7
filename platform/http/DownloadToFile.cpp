/*
 * Runs one blocking libcurl transfer into a temporary file and renames it over the target once
 * everything has succeeded. The two public functions differ in the kind of time limit they hand to
 * Download, which checks the arguments, creates the temporary file, lets Perform configure and run
 * the transfer, and then syncs, closes and renames, or unlinks. Perform and the write callback
 * share a Transfer that lives on Download's stack. The callback notes there why it stopped,
 * because libcurl itself only learns that a write fell short.
 */
#include "platform/http/DownloadToFile.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>

#include "platform/http/CurlGlobal.h"

namespace platform {
namespace {

// Checks the first address only, without regard to case; redirects are held to the same two
// schemes by the options set in Perform.
bool IsHttpUrl(const std::string& url) {
    return strncasecmp(url.c_str(), "http://", 7) == 0 ||
           strncasecmp(url.c_str(), "https://", 8) == 0;
}

// "a.bin" gives ".", "/a.bin" gives "/" and "/data/a.bin" gives "/data". The temporary file must
// share the target's folder because rename cannot move a file across file systems.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A fresh file beside the target. The name is short and fixed in shape, so a long target
// name cannot push it past the file system's limit.
int CreateTemporary(const std::string& path, std::string& temp) {
    // Shared by all threads: with the process id it keeps downloads that run at once apart, as in
    // ".download-4242-0.part" and ".download-4242-1.part".
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + (folder == "/" ? "" : "/") + ".download-" + std::to_string(getpid()) + "-" +
               std::to_string(counter++) + ".part";
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name that is already taken deserves another try. Other errors go straight back,
        // with errno left for the caller's message.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// What the write callback needs and what it reports back. Download opens and closes fd and easy;
// progress points at the caller's function, which may be empty but must outlive the transfer.
struct Transfer {
    CURL* easy = nullptr;
    int fd = -1;
    uint64_t maxBytes = 0;
    uint64_t received = 0;
    const DownloadProgress* progress = nullptr;
    bool tooLarge = false;
    bool writeFailed = false;
    std::string writeError;
};

size_t WritePiece(char* data, size_t size, size_t count, void* target) {
    auto& t = *static_cast<Transfer*>(target);
    const size_t length = size * count;
    // received never passes maxBytes, so this subtraction cannot wrap, while received + length
    // could. With maxBytes 100 and received 90, a piece of 10 is written and one of 11 is refused
    // whole.
    if (length > t.maxBytes - t.received) {
        t.tooLarge = true;
        return 0;  // makes libcurl stop
    }
    // write may take only part of the piece, so the rest is offered again; an interrupted call is
    // simply repeated.
    for (size_t done = 0; done < length;) {
        const ssize_t n = write(t.fd, data + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            t.writeFailed = true;
            t.writeError = n < 0 ? std::strerror(errno) : "nothing written";
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    t.received += length;
    if (*t.progress) {
        // libcurl answers -1 for an unknown size, which the progress function gets as 0.
        curl_off_t announced = -1;
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        (*t.progress)(t.received, announced > 0 ? static_cast<uint64_t>(announced) : 0);
    }
    return length;
}

DownloadResult Failure(DownloadStatus status, std::string error, long httpStatus = 0) {
    DownloadResult result;
    result.status = status;
    result.error = std::move(error);
    result.httpStatus = httpStatus;
    return result;
}

// `whole` bounds the transfer; `idle` (when positive) ends it instead once no byte came for
// that long, however long it runs while data flows.
DownloadResult Perform(const std::string& url, std::chrono::milliseconds whole,
                       std::chrono::seconds idle, Transfer& t) {
    curl_easy_setopt(t.easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(t.easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t.easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which does not work in a program with
    // several threads.
    curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
    UseTrustAnchors(t.easy);
    if (idle.count() > 0) {
        curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(idle.count()));
        // Less than 1 byte per second over idle seconds ends the transfer with
        // CURLE_OPERATION_TIMEDOUT, the same code the whole limit gives. Connecting has its own
        // limit of the same length.
        curl_easy_setopt(t.easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(t.easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(idle.count()));
    } else {
        curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(whole.count()));
    }
    curl_easy_setopt(t.easy, CURLOPT_FAILONERROR, 1L);
    // Lets libcurl refuse an announced size before the body starts; a body without one is stopped
    // by the count in WritePiece.
    curl_easy_setopt(t.easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes));
    curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, WritePiece);
    curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
    char detail[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, detail);

    const CURLcode code = curl_easy_perform(t.easy);
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    const std::string why = detail[0] ? detail : curl_easy_strerror(code);
    // The callback's own flags come before the general codes: its return of 0 reaches this point
    // as a libcurl write error, which would otherwise be reported as NetworkError.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return Failure(DownloadStatus::TooLarge,
                       "more than " + std::to_string(t.maxBytes) + " bytes", status);
    if (t.writeFailed)
        return Failure(DownloadStatus::WriteFailed, "cannot write the download: " + t.writeError,
                       status);
    if (code == CURLE_OPERATION_TIMEDOUT) return Failure(DownloadStatus::TimedOut, why, status);
    if (code == CURLE_HTTP_RETURNED_ERROR) return Failure(DownloadStatus::HttpError, why, status);
    if (code != CURLE_OK) return Failure(DownloadStatus::NetworkError, why, status);
    // CURLOPT_FAILONERROR covers only 400 and above. An answer such as 304 still arrives here as
    // CURLE_OK and must not replace the target.
    if (status < 200 || status > 299)
        return Failure(DownloadStatus::HttpError, "HTTP status " + std::to_string(status), status);
    DownloadResult result;
    result.status = DownloadStatus::Ok;
    result.httpStatus = status;
    result.bytes = t.received;
    return result;
}

}  // namespace

namespace {

DownloadResult Download(const std::string& url, const std::string& path,
                        std::chrono::milliseconds timeout, std::chrono::seconds idle,
                        const DownloadProgress& progress, uint64_t maxBytes) {
    if (!IsHttpUrl(url)) return Failure(DownloadStatus::BadRequest, "not an http or https address");
    if (path.empty() || path.back() == '/')
        return Failure(DownloadStatus::BadRequest, "no file name");
    if (timeout.count() <= 0 && idle.count() <= 0) return Failure(DownloadStatus::BadRequest, "no time limit");

    std::string temp;
    Transfer t;
    t.fd = CreateTemporary(path, temp);
    if (t.fd < 0)
        return Failure(DownloadStatus::WriteFailed,
                       "cannot create a file beside " + path + ": " + std::strerror(errno));
    CurlGlobalInitOnce();
    t.easy = curl_easy_init();
    t.maxBytes = maxBytes;
    t.progress = &progress;
    DownloadResult result = t.easy
                                ? Perform(url, timeout, idle, t)
                                : Failure(DownloadStatus::NetworkError, "libcurl could not start");
    if (t.easy) curl_easy_cleanup(t.easy);

    if (!result.ok()) {
        close(t.fd);
    } else {
        // The data must be on the disk before the name points at it, or a crash could leave
        // an empty file where the old one was.
        const bool synced = fsync(t.fd) == 0;
        // Saved at once, because the close below may overwrite errno.
        const int syncError = errno;
        const bool closed = close(t.fd) == 0;
        if (!synced || !closed)
            result =
                Failure(DownloadStatus::WriteFailed, std::string("cannot write the download: ") +
                                                         std::strerror(synced ? errno : syncError));
        else if (std::rename(temp.c_str(), path.c_str()) != 0)
            result = Failure(DownloadStatus::WriteFailed, "cannot put the download in place as " +
                                                              path + ": " + std::strerror(errno));
        else
            return result;
    }
    // Reached after any failure since the temporary file was created; a successful rename has
    // already returned.
    unlink(temp.c_str());
    return result;
}

}  // namespace

DownloadResult DownloadToFile(const std::string& url, const std::string& path,
                              std::chrono::milliseconds timeout, const DownloadProgress& progress,
                              uint64_t maxBytes) {
    if (timeout.count() <= 0) return Failure(DownloadStatus::BadRequest, "no time limit");
    // An idle time of 0 makes Perform take the branch that limits the whole transfer.
    return Download(url, path, timeout, std::chrono::seconds(0), progress, maxBytes);
}

DownloadResult DownloadToFileWhileMoving(const std::string& url, const std::string& path,
                                         std::chrono::seconds idle,
                                         const DownloadProgress& progress, uint64_t maxBytes) {
    if (idle.count() <= 0) return Failure(DownloadStatus::BadRequest, "no time limit");
    // The 0 here never reaches libcurl, where it would mean no limit: a positive idle selects the
    // other branch.
    return Download(url, path, std::chrono::milliseconds(0), idle, progress, maxBytes);
}

}  // namespace platform
