/*
 * Picks smaller heights from the screen size, then applies them to the page's controls by name; a
 * height left at -1 and a control not found are skipped.
 */
#include "admin/SettingsLayout.h"

#include "kit/core/controls/CControlUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "platform/screen/ScreenMetrics.h"

SettingsLayout SettingsLayoutFor(SIZE screen) {
    SettingsLayout layout;
    if (screen.cx <= 1366 || screen.cy <= 800) {
        layout.ccEmpty0 = 10;
        layout.hideSpacers = true;
        layout.hlBasicSet = 355;
    }
    // Comes second so that its heights win: 1366x768 meets both tests and ends with 5, 20, 365 and
    // hidden spacers, 1280x1024 keeps 10 and 355, and 1440x900 gets the second set with its
    // spacers visible.
    if (screen.cy <= 900) {
        layout.ccEmpty0 = 5;
        layout.ccEmpty2 = 20;
        layout.hlBasicSet = 365;
    }
    return layout;
}

void ApplySettingsLayout(kit::CPaintManagerUI& controls) {
    const SettingsLayout layout = SettingsLayoutFor(platform::GetScreenMetrics().screen);
    if (layout.hideSpacers)
        for (const wchar_t* name : {L"ccEmpty1", L"ccEmpty2", L"ccEmpty3"})
            if (kit::CControlUI* c = controls.FindControl(name)) c->SetVisible(false);
    auto height = [&controls](const wchar_t* name, int value) {
        if (value < 0) return;
        if (kit::CControlUI* c = controls.FindControl(name)) c->SetFixedHeight(value);
    };
    height(L"ccEmpty0", layout.ccEmpty0);
    height(L"ccEmpty2", layout.ccEmpty2);
    height(L"hlBasicSet", layout.hlBasicSet);
}
