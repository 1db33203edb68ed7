#include "shell/qt/StartGuiBackend.h"

#include "kit/qt/Backend.h"
#include "shell/browser/ClientTaskWindow.h"
#include "shell/qt/QtCefBrowserEngine.h"

bool StartGuiBackend(int& argc, char** argv) {
    if (!kit::qt::Backend::Start(argc, argv)) return false;
    InstallQtCefBrowserEngine();
    CreateUITaskWindow();
    return true;
}
