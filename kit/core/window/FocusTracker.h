#pragma once
// Which control of a window has the focus, holds the mouse capture and lies under the
// pointer. The hover state is a chain from the root down to the deepest control, so
// moving onto a child neither leaves nor re-enters its parent.

#include <vector>

#include "kit/core/KitFwd.h"

namespace kit {

class FocusTracker {
public:
    CControlUI* Focus() const { return focus_; }
    // Returns the control that had the focus before.
    CControlUI* SetFocus(CControlUI* control);
    CControlUI* Capture() const { return capture_; }
    void SetCapture(CControlUI* control) { capture_ = control; }
    void ReleaseCapture() { capture_ = nullptr; }
    CControlUI* Hot() const { return chain_.empty() ? nullptr : chain_.back(); }
    const std::vector<CControlUI*>& HoverChain() const { return chain_; }
    // Replaces the hover chain with the one ending at deepest; fills what the pointer
    // left (deepest first) and entered (outermost first).
    void Hover(CControlUI* deepest, std::vector<CControlUI*>& left,
               std::vector<CControlUI*>& entered);
    // Drops every reference into the subtree of control (removed or destroyed).
    void Forget(CControlUI* control);

private:
    CControlUI* focus_ = nullptr;
    CControlUI* capture_ = nullptr;
    std::vector<CControlUI*> chain_;
};

}  // namespace kit
