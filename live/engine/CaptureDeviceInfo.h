#pragma once
// A capture device as the engine lists it, and the kinds of user source of the live page.

#include <string>

struct CaptureDeviceInfo {
    std::string id;    // the value the source's "device_id" setting takes
    std::string name;  // display name, GBK; made unique within its list
};

// The same index in the add-source dialog's kind combo and in the source list.
enum LiveSourceKind {
    LIVE_SOURCE_MICROPHONE = 0,
    LIVE_SOURCE_CAMERA = 1,
    LIVE_SOURCE_MEDIA_FILE = 2,
    LIVE_SOURCE_COMPUTER_AUDIO = 3,
};
