/*
 * Provides one shared handler and adds the host flags by OR, keeping flags already set in info.
 */
#include "shell/browser/CCustomWebEventHandler.h"

CCustomWebEventHandler& CCustomWebEventHandler::Shared() {
    static CCustomWebEventHandler handler;
    return handler;
}

long CCustomWebEventHandler::GetHostInfo(DocHostUiInfo& info) {
    info.cbSize = 20;
    info.dwFlags |= kDocHostFlags;
    info.dwDoubleClick = 0;
    return kHostOk;
}
