/*
 * Maps window timer ids to (control, id) pairs; the map is keyed by window id, so finding a pair
 * means scanning it, while a due timer is found directly by Lookup.
 */
#include "kit/core/window/TimerTable.h"

#include "kit/core/controls/CControlUI.h"

namespace kit {

UINT_PTR TimerTable::Add(CControlUI* control, UINT id) {
    for (const auto& e : entries_)
        if (e.second.control == control && e.second.id == id) return e.first;
    // Ids only count up: adding, removing and adding a pair again gives the base, then base + 1,
    // so a late tick of the old timer finds no entry.
    UINT_PTR windowId = next_++;
    entries_[windowId] = Entry{control, id};
    return windowId;
}

// Sets windowId only when it returns true.
bool TimerTable::Remove(CControlUI* control, UINT id, UINT_PTR& windowId) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.control == control && it->second.id == id) {
            windowId = it->first;
            entries_.erase(it);
            return true;
        }
    return false;
}

std::vector<UINT_PTR> TimerTable::RemoveSubtree(CControlUI* control) {
    std::vector<UINT_PTR> removed;
    for (auto it = entries_.begin(); it != entries_.end();) {
        CControlUI* c = it->second.control;
        // Asks the stored control for its ancestors, so the controls in the table must still exist
        // here; RemoveControl only compares pointers.
        if (c == control || c->IsDescendantOf(control)) {
            removed.push_back(it->first);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    return removed;
}

std::vector<UINT_PTR> TimerTable::RemoveControl(CControlUI* control) {
    std::vector<UINT_PTR> removed;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.control == control) {
            removed.push_back(it->first);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    return removed;
}

bool TimerTable::Lookup(UINT_PTR windowId, CControlUI*& control, UINT& id) const {
    auto it = entries_.find(windowId);
    if (it == entries_.end()) return false;
    control = it->second.control;
    id = it->second.id;
    return true;
}

}  // namespace kit
