#pragma once
// The engine's device lists, as copied for a dialog.

#include <vector>

#include "live/engine/CaptureDeviceInfo.h"

struct LiveDeviceLists {
    std::vector<CaptureDeviceInfo> audioInputs;
    std::vector<CaptureDeviceInfo> audioOutputs;
    std::vector<CaptureDeviceInfo> videos;
};
