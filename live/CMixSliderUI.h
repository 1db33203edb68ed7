#pragma once
// The mixer's volume slider: the mouse wheel over it does nothing, so scrolling the mixer
// never changes a volume by accident.

#include "kit/core/controls/CSliderUI.h"

class CMixSliderUI : public kit::CSliderUI {
public:
    void DoEvent(kit::TEventUI& event) override {
        if (event.Type == kit::UIEVENT_SCROLLWHEEL) {
            if (m_pParent) m_pParent->DoEvent(event);
            return;
        }
        kit::CSliderUI::DoEvent(event);
    }
};
