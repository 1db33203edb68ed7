/*
 * Starts the GUI backend and, only when that succeeds, connects the embedded browsers, the task
 * window and the folder picker before the heartbeat, the click map and the web engine's idle start
 * are set going.
 */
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
    kit::qt::WebBrowserHost::StartEngineWhenIdle();
    return true;
}
