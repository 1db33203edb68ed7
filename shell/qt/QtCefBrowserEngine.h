#pragma once
// The embedded browsers on the kit's QtWebEngine host. Installed once the GUI backend has
// started; the load ends come on the UI thread, where the Qt loop runs.

void InstallQtCefBrowserEngine();
