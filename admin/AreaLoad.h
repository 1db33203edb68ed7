#pragma once
// The school's areas, read under the loading window over the frame: for the settings page's
// area tab and for the area choice of the deployment dialog.

#include <list>

#include "service/AreaRecords.h"

struct AreaLoad {
    bool inTime = false;        // the worker ended before the wait ran out
    bool read = false;          // a whole answer came in time
    std::list<AreaInfo> areas;  // only from a whole answer
};

// The caller tells a failure (the loading window shows no time-out box of its own).
AreaLoad LoadAreas();
