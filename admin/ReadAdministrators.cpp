/*
 * Reads the user list through the shared loading-window fetch and returns its answer unchanged.
 */
#include "admin/ReadAdministrators.h"

#include <string>

#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "shell/frame/PageSeams.h"

ServerAnswer ReadAdministrators(std::vector<UserRightInfo>& users) {
    // Copied into the task, so the worker does not read the global.
    const std::string base = g_strServerAddr;
    return FetchUnderLoading<std::vector<UserRightInfo>>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base](std::vector<UserRightInfo>& out) { return GetUsers(base, out); }, users);
}
