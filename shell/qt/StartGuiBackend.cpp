#include "shell/qt/StartGuiBackend.h"

#include "kit/qt/Backend.h"
#include "kit/qt/FileDialogs.h"
#include "shell/browser/ClientTaskWindow.h"
#include "shell/dialogs/PickFolder.h"
#include "shell/qt/QtCefBrowserEngine.h"

bool StartGuiBackend(int& argc, char** argv) {
    if (!kit::qt::Backend::Start(argc, argv)) return false;
    InstallQtCefBrowserEngine();
    CreateUITaskWindow();
    SetFolderPickerHook(&kit::qt::PickFolder);
    return true;
}
