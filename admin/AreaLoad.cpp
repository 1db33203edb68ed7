/*
 * Fetches the area list under the loading window and reports lateness and success as separate
 * flags.
 */
#include "admin/AreaLoad.h"

#include <string>

#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/frame/PageSeams.h"

AreaLoad LoadAreas() {
    AreaLoad loaded;
    // The lambda captures this copy, so the fetch does not read the global itself.
    const std::string base = g_strServerAddr;
    const ServerAnswer got = FetchUnderLoading<std::list<AreaInfo>>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base](std::list<AreaInfo>& out) { return GetAreas(base, out); }, loaded.areas);
    loaded.inTime = !got.late;
    loaded.read = got.ok;
    return loaded;
}
