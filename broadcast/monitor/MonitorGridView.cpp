/*
 * Switches a card view between its cards, the "no items" control and the failure control, and
 * offers small setters that do nothing when the named control does not exist.
 */
#include "broadcast/monitor/MonitorGridView.h"

#include <algorithm>
#include <cwchar>

#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/CPaintManagerUI.h"

void FinishGrid(kit::CPaintManagerUI& pm, kit::CContainerUI& grid, const wchar_t* emptyName,
                const wchar_t* failedName, int height) {
    const bool any = grid.GetCount() > 0;
    // Cleared first, because an earlier failed load may have left the failure control showing.
    SetShown(pm, failedName, false);
    grid.SetFixedHeight(std::max(0, height));
    grid.SetVisible(any);
    SetShown(pm, emptyName, !any);
    // The grid's scrolling parent shows with it.
    if (kit::CControlUI* parent = grid.GetParent()) parent->SetVisible(any);
}

void ShowLoadFailedView(kit::CPaintManagerUI& pm, kit::CContainerUI* grid, const wchar_t* emptyName,
                        const wchar_t* failedName) {
    if (grid) {
        grid->SetVisible(false);
        if (kit::CControlUI* parent = grid->GetParent()) parent->SetVisible(false);
    }
    SetShown(pm, emptyName, false);
    SetShown(pm, failedName, true);
}

void SetCheckQuietly(kit::CPaintManagerUI& pm, const wchar_t* name, bool on) {
    // The cast gives null both for a missing control and for one that is no check box, so either
    // is ignored.
    if (auto* box = dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl(name))) box->SetCheck(on, false);
}

void SetShown(kit::CPaintManagerUI& pm, const wchar_t* name, bool visible) {
    if (kit::CControlUI* control = pm.FindControl(name)) control->SetVisible(visible);
}

int CardIdOf(const kit::CControlUI* control) {
    // Parsing stops at the first character that is not part of a number: "12" gives 12, and empty
    // or non-numeric text gives 0, the same as no control.
    return control ? static_cast<int>(std::wcstol(control->GetUserData().c_str(), nullptr, 10)) : 0;
}
