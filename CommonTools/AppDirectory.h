#pragma once
// The program folder: the directory of the running executable, or PELIMOR_HOME when set.
// Skins, settings files and logs live there.

#include <string>

#include "platform/strings/CStringW.h"

namespace CommonTools {

// Without a trailing "/"; empty when the executable lies in the root folder.
std::wstring GetExeDirectory();
CStringW GetAppDirectory();

// The folder joined with a relative name: "<folder>/<name>".
std::wstring AppPath(const std::wstring& name);

}  // namespace CommonTools
