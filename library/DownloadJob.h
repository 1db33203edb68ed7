#pragma once
// One download into a target path on a worker under the loading window. The file is written
// in the program's cache and moved into place only when it is whole and the wait has not
// been given up; a failed or abandoned download leaves nothing in the target's folder.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/loop/WinTypes.h"

// What the worker has received so far; read on the UI thread while it waits.
struct DownloadCounter {
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> total{0};  // 0 while the size is not known
};

// UI thread: waits up to `timeoutSeconds` over `parent`. True only when the file now lies at
// `target` (also when the worker finished just as the wait ran out).
bool DownloadUnderLoading(HWND parent, int timeoutSeconds, const std::string& url,
                          const std::wstring& target,
                          std::shared_ptr<DownloadCounter> counter = nullptr);

// A server path as it may stand in a URL: bytes outside printable ASCII (UTF-8 names,
// blanks, control characters) percent-encoded; everything else kept.
std::string EncodeUrlPath(const std::string& utf8);

// "已下载 1.5MB / 50.0MB" (without the total while it is not known).
std::wstring DownloadProgressText(std::uint64_t received, std::uint64_t total);
