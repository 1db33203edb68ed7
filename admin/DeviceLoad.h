#pragma once
// The network devices the server knows, read under the loading window over the frame: for
// the settings page's deploy button and for the deployment window's refresh.

#include <vector>

#include "service/DeployRecords.h"

struct DeviceLoad {
    bool inTime = false;                    // the worker ended before the wait ran out
    bool read = false;                      // a whole answer came in time
    std::vector<DeployDeviceInfo> devices;  // only from a whole answer
};

// The caller tells a failure (the loading window shows no time-out box of its own).
DeviceLoad LoadDeployDevices();
