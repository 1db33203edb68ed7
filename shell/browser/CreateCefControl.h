#pragma once
// The custom skin tags of the program's windows: "CefWebKit" makes an embedded browser
// (CCefBrowserUI). Every window's CreateControl hands its unknown tags here.

#include <string>

namespace kit {
class CControlUI;
}

// Null for a tag that is not the program's.
kit::CControlUI* CreateCefControl(const std::wstring& className);
