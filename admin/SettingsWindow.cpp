/*
 * Looks a control up in the page's paint manager on each call, keeping no pointer.
 */
#include "admin/SettingsWindow.h"

#include "kit/core/window/CPaintManagerUI.h"

kit::CControlUI* SettingsWindow::Find(const wchar_t* name) { return Controls().FindControl(name); }
