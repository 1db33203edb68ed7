#pragma once
// The primary screen's size and work area. The GUI backend sets the real values;
// headless they are a fixed 1920 x 1080 screen with a 40-pixel task bar.

#include "platform/loop/WinTypes.h"

namespace platform {

struct ScreenMetrics {
    SIZE screen{1920, 1080};
    RECT workArea{0, 0, 1920, 1040};
};

ScreenMetrics GetScreenMetrics();
void SetScreenMetrics(const ScreenMetrics& metrics);

}  // namespace platform
