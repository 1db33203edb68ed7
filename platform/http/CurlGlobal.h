#pragma once
// libcurl's process-wide set-up, done once before the first transfer of any kind.

namespace platform {

void CurlGlobalInitOnce();

}  // namespace platform
