/*
 * Keeps a duplicate-free list of handlers and sends to a copy of it, so that handlers can change
 * the list in mid-send.
 */
#include "kit/core/window/NotifierList.h"

#include <algorithm>

namespace kit {

bool NotifierList::Add(INotifyUI* notifier) {
    if (!notifier || std::find(notifiers_.begin(), notifiers_.end(), notifier) != notifiers_.end())
        return false;
    notifiers_.push_back(notifier);
    return true;
}

bool NotifierList::Remove(INotifyUI* notifier) {
    auto it = std::find(notifiers_.begin(), notifiers_.end(), notifier);
    if (it == notifiers_.end()) return false;
    notifiers_.erase(it);
    return true;
}

bool NotifierList::Send(TNotifyUI& msg, const WindowLiveness& window) {
    std::vector<INotifyUI*> snapshot = notifiers_;
    for (INotifyUI* n : snapshot) {
        // If A removes B, B is skipped although the copy still holds it; one added meanwhile waits
        // for the next message.
        if (std::find(notifiers_.begin(), notifiers_.end(), n) == notifiers_.end()) continue;
        n->Notify(msg);
        // The list may have died with its window, so this comes before the next look at
        // notifiers_.
        if (!window) return false;
    }
    return true;
}

}  // namespace kit
