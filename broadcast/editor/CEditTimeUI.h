#pragma once
// The inline editor of a new time period: start and end hours and minutes, each an edit of
// digits ("00" at first) with up and down buttons, then confirm and cancel. It changes no
// value itself: the editor window steps, checks and stores them on the buttons' clicks.

#include <string>

#include "kit/core/layout/CHorizontalLayoutUI.h"

class CEditTimeUI : public kit::CHorizontalLayoutUI {
public:
    CEditTimeUI();
    ~CEditTimeUI() override;

    std::wstring GetClass() const override { return L"EditTime"; }
    // The row for "EditTime", else none.
    CEditTimeUI* GetInterface(const std::wstring& name);

private:
    void CreateControls();
};
