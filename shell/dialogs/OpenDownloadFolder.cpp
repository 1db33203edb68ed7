/*
 * Passes the configured download path to the desktop, or does nothing when it is empty.
 */
#include "shell/dialogs/OpenDownloadFolder.h"

#include "CommonTools/IniSettings.h"
#include "platform/shell/ShellOpen.h"

void OpenDownloadFolder() {
    std::wstring folder = CommonTools::GetDownloadPath();
    if (folder.empty()) return;
    platform::OpenFolder(folder);
}
