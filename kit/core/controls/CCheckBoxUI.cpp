#include "kit/core/controls/CCheckBoxUI.h"

#include "kit/core/NotifyTypes.h"

namespace kit {

void CCheckBoxUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_DBLCLICK) {
        if (!IsEnabled() || !PtInRect(m_rcItem, event.ptMouse)) return;
        if (!Notify(kNotifyCheckBoxDbClick)) return;
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        return;
    }
    COptionUI::DoEvent(event);
}

}  // namespace kit
