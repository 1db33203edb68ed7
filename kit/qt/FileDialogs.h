#pragma once
// The program's file and folder choosers, modal over a kit window (0: no owner). Paths are
// UTF-8 wide strings as everywhere else; an empty result means the user cancelled.

#include <string>
#include <vector>

#include "platform/loop/WinTypes.h"

namespace kit::qt {

constexpr std::size_t kMaxFolderPath = 260;

// filter like "图片 (*.png *.jpg)"; empty: any file.
std::wstring OpenFileDialog(HWND owner, const std::wstring& title,
                            const std::wstring& initialFolder, const std::wstring& filter);
std::vector<std::wstring> OpenFilesDialog(HWND owner, const std::wstring& title,
                                          const std::wstring& initialFolder,
                                          const std::wstring& filter);
// A folder chooser that starts at initialFolder and confirms only an existing folder whose
// path has at most kMaxFolderPath characters. Empty when cancelled.
std::wstring PickFolder(HWND owner, const std::wstring& title, const std::wstring& initialFolder);
// Whether a chosen path is acceptable to PickFolder.
bool IsPickableFolder(const std::wstring& path);

}  // namespace kit::qt
