#pragma once
// A progress bar with a thumb the user drags; "valuechanged" when the thumb is released
// or the wheel moves it, never when code sets the value. wheel="false" leaves the value to
// the thumb alone (a volume that a scrolling page must not change).

#include "kit/core/controls/CProgressUI.h"

namespace kit {

class CSliderUI : public CProgressUI {
public:
    std::wstring GetClass() const override { return L"Slider"; }
    SIZE GetThumbSize() const { return m_szThumb; }
    int GetChangeStep() const { return m_nStep; }
    // The value a press at pt gives, and the point that gives value (for drivers).
    int ValueAt(POINT pt) const;
    POINT PointFor(int value) const;
    RECT GetThumbRect() const;
    bool IsWheelEnabled() const { return m_bWheel; }
    void SetWheelEnabled(bool enabled) { m_bWheel = enabled; }

    void DoEvent(TEventUI& event) override;
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    // The progress's fill and the thumb (pushed while dragged, hot under the pointer).
    void DescribeLook(const LookState& state, ControlLook& look) override;

private:
    StateImages m_thumbImages;  // normal, hot, pushed
    SIZE m_szThumb{10, 10};
    int m_nStep = 1;
    bool m_bCaptured = false;
    bool m_bSendMove = false;
    bool m_bWheel = true;
};

}  // namespace kit
