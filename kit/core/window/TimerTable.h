#pragma once
// Control timers of one window: each (control, id) pair gets a window timer id of its own
// above kControlTimerBase, so pages' own window timers never collide with them.

#include <map>
#include <vector>

#include "kit/core/UIDefs.h"

namespace kit {

class TimerTable {
public:
    // The window timer id for (control, id), new or existing.
    UINT_PTR Add(CControlUI* control, UINT id);
    bool Remove(CControlUI* control, UINT id, UINT_PTR& windowId);
    // Removes the timers of control and its descendants; returns their window ids.
    std::vector<UINT_PTR> RemoveSubtree(CControlUI* control);
    std::vector<UINT_PTR> RemoveControl(CControlUI* control);
    bool Lookup(UINT_PTR windowId, CControlUI*& control, UINT& id) const;

private:
    struct Entry {
        CControlUI* control;
        UINT id;
    };
    std::map<UINT_PTR, Entry> entries_;
    UINT_PTR next_ = kControlTimerBase;
};

}  // namespace kit
