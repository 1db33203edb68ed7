#pragma once
// The handlers a window's notifications go to, in the order they were added.

#include <vector>

#include "kit/core/TNotifyUI.h"
#include "kit/core/window/WindowLiveness.h"

namespace kit {

class NotifierList {
public:
    bool Add(INotifyUI* notifier);
    bool Remove(INotifyUI* notifier);
    // A handler may remove itself or others while this runs, or destroy the window that
    // owns this list: then the rest is skipped and the answer is false.
    bool Send(TNotifyUI& msg, const WindowLiveness& window);
    bool Empty() const { return notifiers_.empty(); }

private:
    std::vector<INotifyUI*> notifiers_;
};

}  // namespace kit
