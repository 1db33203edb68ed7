#pragma once
// Downloads an http or https address into a file through libcurl (redirects and the
// environment's proxy settings followed, certificates checked, nothing cached). The body is
// written to a temporary file in the target's folder, which replaces the target only when the
// whole body arrived with a 2xx answer; after any failure the temporary file is gone and a
// target that existed before is unchanged. The target's folder must exist.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class DownloadStatus {
    Ok,
    BadRequest,    // no http/https address, no file name, or no time limit
    HttpError,     // the answer's status is not 2xx (see httpStatus)
    TooLarge,      // announced or sent more than the stated size
    TimedOut,      // not complete within the time limit
    NetworkError,  // no connection, TLS refused, transfer broken off
    WriteFailed,   // the temporary file could not be made, written or put in place
};

struct DownloadResult {
    DownloadStatus status = DownloadStatus::BadRequest;
    long httpStatus = 0;  // of the final answer, 0 without one
    uint64_t bytes = 0;   // the size of the file put in place
    std::string error;    // why it failed, for the log
    bool ok() const { return status == DownloadStatus::Ok; }
};

// Called on the downloading thread after each piece is written: the bytes written so far and
// the announced size (0 when the server announced none).
using DownloadProgress = std::function<void(uint64_t received, uint64_t total)>;

// path: UTF-8. timeout bounds the whole transfer and must be positive. maxBytes: a larger
// body is refused, before the first byte when the server announces its size.
DownloadResult DownloadToFile(const std::string& url, const std::string& path,
                              std::chrono::milliseconds timeout, const DownloadProgress& progress,
                              uint64_t maxBytes);

// The same without a bound on the whole: it ends (TimedOut) when no byte has come for `idle`,
// the connection included, however long it runs while data flows.
DownloadResult DownloadToFileWhileMoving(const std::string& url, const std::string& path,
                                         std::chrono::seconds idle,
                                         const DownloadProgress& progress, uint64_t maxBytes);

}  // namespace platform
