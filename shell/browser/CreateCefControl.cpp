/*
 * Matches the tag exactly, including case; a match allocates a new control.
 */
#include "shell/browser/CreateCefControl.h"

#include "shell/browser/CCefBrowserUI.h"

kit::CControlUI* CreateCefControl(const std::wstring& className) {
    if (className == L"CefWebKit") return new CCefBrowserUI;
    return nullptr;
}
