/*
 * Adds a double-click notification and a plain box look to what COptionUI already does.
 */
#include "kit/core/controls/CCheckBoxUI.h"

#include "kit/core/NotifyTypes.h"

namespace kit {

void CCheckBoxUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_DBLCLICK) {
        if (!IsEnabledInTree() || !PtInRect(m_rcItem, event.ptMouse)) return;
        // False means a handler destroyed the window, so the bits below must not be touched.
        if (!Notify(kNotifyCheckBoxDbClick)) return;
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        return;
    }
    COptionUI::DoEvent(event);
}

void CCheckBoxUI::DescribeLook(const LookState& state, ControlLook& look) {
    COptionUI::DescribeLook(state, look);
    const StateImages& i = m_images;
    // One picture of its own is enough to keep the option's look.
    if (!i.normal.empty() || !i.selected.empty() || !i.hot.empty() || !m_sForeImage.empty() ||
        !i.selectedFore.empty() || !m_sBkImage.empty())
        return;
    look.defaultMark = true;
    look.checked = m_bSelected;
    look.stateImage.clear();
    look.foreImage.clear();
}

}  // namespace kit
