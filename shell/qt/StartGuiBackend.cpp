#include "shell/qt/StartGuiBackend.h"

#include "kit/qt/Backend.h"
#include "kit/qt/ClickMap.h"
#include "kit/qt/FileDialogs.h"
#include "kit/qt/UiHeartbeat.h"
#include "kit/qt/WebBrowserHost.h"
#include "shell/browser/ClientTaskWindow.h"
#include "shell/dialogs/PickFolder.h"
#include "shell/qt/QtCefBrowserEngine.h"

bool StartGuiBackend(int& argc, char** argv) {
    if (!kit::qt::Backend::Start(argc, argv)) return false;
    kit::qt::Backend::SetProductName(L"Pelimor");
    InstallQtCefBrowserEngine();
    CreateUITaskWindow();
    SetFolderPickerHook(&kit::qt::PickFolder);
    kit::qt::StartUiHeartbeat();
    kit::qt::StartClickMap();
#if !defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the engine's start is many times slower and would be a pause in
    // every run; there it starts when a page first needs it, as before.
    kit::qt::WebBrowserHost::StartEngineWhenIdle();
#endif
    return true;
}
