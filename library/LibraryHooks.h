#pragma once
// The library's ways to the desktop that the GUI backend provides: the multi-select file
// chooser of the upload dialog and the folder chooser of the download dialog. The program
// sets them at start; tests put their own choices here. Unset, a chooser returns nothing
// (as if the user cancelled).

#include <functional>
#include <string>
#include <vector>

#include "platform/loop/WinTypes.h"

struct LibraryHooks {
    // Full paths of the chosen files; empty when cancelled.
    std::function<std::vector<std::wstring>(HWND owner, const std::wstring& title,
                                            const std::wstring& filter)>
        chooseFiles;
    // The chosen folder; empty when cancelled.
    std::function<std::wstring(HWND owner, const std::wstring& title, const std::wstring& initial)>
        pickFolder;
};

LibraryHooks& GetLibraryHooks();
