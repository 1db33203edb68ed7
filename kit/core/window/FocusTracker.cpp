/*
 * Holds focus, capture and hover as bare pointers to controls it doesn't own, so Forget has to run
 * while the tracked controls can still be asked for their ancestors.
 */
#include "kit/core/window/FocusTracker.h"

#include <algorithm>

#include "kit/core/controls/CControlUI.h"

namespace kit {

CControlUI* FocusTracker::SetFocus(CControlUI* control) {
    CControlUI* old = focus_;
    focus_ = control;
    return old;
}

// Appends to left and entered without clearing them. A null deepest builds an empty chain, so
// everything is left.
void FocusTracker::Hover(CControlUI* deepest, std::vector<CControlUI*>& left,
                         std::vector<CControlUI*>& entered) {
    std::vector<CControlUI*> chain;
    for (CControlUI* c = deepest; c; c = c->GetParent()) chain.push_back(c);
    std::reverse(chain.begin(), chain.end());
    std::size_t common = 0;
    // With root, A, B stored and root, A, C new, common stops at 2: B is left, C entered.
    while (common < chain.size() && common < chain_.size() && chain[common] == chain_[common])
        ++common;
    for (std::size_t i = chain_.size(); i > common; --i) left.push_back(chain_[i - 1]);
    for (std::size_t i = common; i < chain.size(); ++i) entered.push_back(chain[i]);
    chain_ = std::move(chain);
}

void FocusTracker::Forget(CControlUI* control) {
    auto inside = [control](CControlUI* c) {
        return c && (c == control || c->IsDescendantOf(control));
    };
    if (inside(focus_)) focus_ = nullptr;
    if (inside(capture_)) capture_ = nullptr;
    for (std::size_t i = 0; i < chain_.size(); ++i)
        if (inside(chain_[i])) {
            // Whatever follows in the chain lies deeper in the same subtree, so cutting here drops
            // it too.
            chain_.resize(i);
            break;
        }
}

}  // namespace kit
