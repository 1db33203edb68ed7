#pragma once
// What the settings page's parts need of the page: the window that owns their timers and
// parents their dialogs and boxes, its controls, and the switch to a tab.

#include "kit/core/KitFwd.h"
#include "platform/loop/WinTypes.h"

// The page's tabs, in the order of their options and of "tabPageSeting".
enum class SettingsTab { Basic = 0, Areas = 1, Terminals = 2, Rights = 3 };

class SettingsWindow {
public:
    virtual HWND Hwnd() const = 0;
    virtual kit::CPaintManagerUI& Controls() = 0;
    // Shows the tab and reads it again, as a click on its option does.
    virtual void ShowTab(SettingsTab tab) = 0;

    // A control of the page by name; null when the skin has none.
    kit::CControlUI* Find(const wchar_t* name);

protected:
    ~SettingsWindow() = default;
};
