#pragma once
// An option without a group. A double click raises "checkboxdbclick" between its two
// flips (press-release flips, the double click notifies, the last release flips again).

#include "kit/core/controls/COptionUI.h"

namespace kit {

class CCheckBoxUI : public COptionUI {
public:
    std::wstring GetClass() const override { return L"CheckBox"; }
    bool GetCheck() const { return IsSelected(); }
    void SetCheck(bool check, bool triggerEvent = true) { Selected(check, triggerEvent); }
    void DoEvent(TEventUI& event) override;
    // Without pictures of its own it asks for the plain box and tick.
    void DescribeLook(const LookState& state, ControlLook& look) override;
};

}  // namespace kit
