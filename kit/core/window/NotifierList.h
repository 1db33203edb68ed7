#pragma once
// The handlers a window's notifications go to, in the order they were added.

#include <vector>

#include "kit/core/TNotifyUI.h"

namespace kit {

class NotifierList {
public:
    bool Add(INotifyUI* notifier);
    bool Remove(INotifyUI* notifier);
    // A handler may remove itself or others while this runs.
    void Send(TNotifyUI& msg);
    bool Empty() const { return notifiers_.empty(); }

private:
    std::vector<INotifyUI*> notifiers_;
};

}  // namespace kit
