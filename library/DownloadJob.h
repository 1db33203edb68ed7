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

// UI thread: waits over `parent` while bytes keep coming; the download ends when none came for
// `idleSeconds`. True only when the file now lies at `target`; otherwise `why` (when given)
// says what failed: the server's status, the connection, no room or no right to write. A
// failure is logged as an error.
bool DownloadUnderLoading(HWND parent, int idleSeconds, const std::string& url,
                          const std::wstring& target,
                          std::shared_ptr<DownloadCounter> counter = nullptr,
                          std::wstring* why = nullptr);

// Why a file could not be put in its folder (an errno): no room, no right to write, or the
// system's own words; empty for 0.
std::wstring PlaceFailureText(int error);

// "已下载 1.5MB / 50.0MB" (without the total while it is not known).
std::wstring DownloadProgressText(std::uint64_t received, std::uint64_t total);
