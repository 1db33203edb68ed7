#include "platform/http/CurlGlobal.h"

#include <curl/curl.h>
#include <mutex>

namespace platform {

void CurlGlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace platform
