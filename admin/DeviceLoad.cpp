/*
 * Fetches the device list in one call and splits the outcome into the fields callers check.
 */
#include "admin/DeviceLoad.h"

#include <string>

#include "service/DeployService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/frame/PageSeams.h"

DeviceLoad LoadDeployDevices() {
    DeviceLoad loaded;
    // The task captures a copy, so the worker reads neither the global nor this local.
    const std::string base = g_strServerAddr;
    const ServerAnswer got = FetchUnderLoading<std::vector<DeployDeviceInfo>>(
        GetMainFrameWindow(), kLoadingSeconds,
        [base](std::vector<DeployDeviceInfo>& out) { return GetAllDeploy(base, out); },
        loaded.devices);
    loaded.inTime = !got.late;
    loaded.read = got.ok;
    return loaded;
}
