#pragma once
// One download into a target path on a worker under the loading window. The file is written
// beside the target under a hidden temporary name and moved into place only when it is
// whole and the wait has not been given up; a failed or abandoned download leaves nothing.

#include <string>

#include "platform/loop/WinTypes.h"

// UI thread: waits up to `timeoutSeconds` over `parent`. True only when the file now lies at
// `target` (also when the worker finished just as the wait ran out).
bool DownloadUnderLoading(HWND parent, int timeoutSeconds, const std::string& url,
                          const std::wstring& target);

// A server path as it may stand in a URL: bytes outside printable ASCII (UTF-8 names,
// blanks, control characters) percent-encoded; everything else kept.
std::string EncodeUrlPath(const std::string& utf8);

// The transfer itself, on the calling thread: `url` into `file`, bounded by
// `timeoutSeconds`. False (and nothing at `file`) on any failure or an HTTP status other
// than 200.
bool FetchUrlToFile(const std::string& url, const std::wstring& file, int timeoutSeconds);
