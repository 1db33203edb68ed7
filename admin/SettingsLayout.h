#pragma once
// The settings page on small screens: the spacers and the settings block made smaller.

#include "kit/core/KitFwd.h"
#include "platform/loop/WinTypes.h"

struct SettingsLayout {
    int ccEmpty0 = -1;  // fixed height; -1: as the skin has it
    int ccEmpty2 = -1;
    int hlBasicSet = -1;
    bool hideSpacers = false;  // "ccEmpty1" to "ccEmpty3"
};
SettingsLayout SettingsLayoutFor(SIZE screen);

// The layout for the primary screen, on the page's controls.
void ApplySettingsLayout(kit::CPaintManagerUI& controls);
