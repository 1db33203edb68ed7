/*
 * Forwards a folder choice to the installed hook and changes the caller's string only for a
 * non-empty answer.
 */
#include "shell/dialogs/PickFolder.h"

namespace {

FolderPickerHook& Hook() {
    // Built on first use, so it exists whenever a hook is set.
    static FolderPickerHook hook;
    return hook;
}

}  // namespace

void SetFolderPickerHook(FolderPickerHook hook) { Hook() = std::move(hook); }

bool PickFolder(HWND owner, std::wstring& folder) {
    if (!Hook()) return false;
    std::wstring chosen = Hook()(owner, L"选择文件夹", folder);
    if (chosen.empty()) return false;
    folder = std::move(chosen);
    return true;
}
