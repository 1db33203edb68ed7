#pragma once
// The engine without a display: each browser fetches its pages over HTTP on a worker thread
// and keeps the text as its source; it draws nothing. Callbacks come from the worker, as an
// engine's would come from its browser thread.

#include <memory>

#include "shell/browser/CefBrowserEngine.h"

bool CreateHeadlessCefBrowser(const CefBrowserCreateInfo& info,
                              std::shared_ptr<CefClientCallbacks> client);
