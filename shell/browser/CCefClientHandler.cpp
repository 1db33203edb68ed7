/*
 * Passes engine callbacks to the owning control on the UI thread. Tasks capture a shared pointer
 * to the handler, so it outlives the control while work is under way, and m_pOwner tells whether
 * the control still exists. The handler must be held by a shared_ptr before any call that uses
 * shared_from_this.
 */
#include "shell/browser/CCefClientHandler.h"

#include "platform/shell/ShellOpen.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/browser/ClientTaskWindow.h"

bool CCefClientHandler::CreateBrowser(kit::CWebBrowserUI& control, HWND parent, const RECT& rc) {
    CefBrowserCreateInfo info;
    info.control = &control;
    info.parent = parent;
    info.style = kCefBrowserStyle;
    info.rect = rc;
    info.firstUrl = L"about:blank";
    const CefBrowserEngine& engine = GetCefBrowserEngine();
    // An empty engine counts as success, so the control does not keep asking.
    return !engine || engine(info, shared_from_this());
}

void CCefClientHandler::RunOnUIThread(std::function<void()> task) {
    if (!m_pOwner) return;
    // Already on the UI thread, the task runs before this call returns; from another thread it
    // runs later, or not at all if posting fails.
    if (IsUIThread()) {
        task();
        return;
    }
    // Checked once more on arrival: the control may be gone by then.
    PostUITask([self = shared_from_this(), task = std::move(task)]() mutable {
        if (self->m_pOwner && IsUIThread()) task();
    });
}

void CCefClientHandler::OnAfterCreated(const std::shared_ptr<CefBrowser>&) {}

// The control gets its browser here and not in OnAfterCreated, so its queued work starts after the
// first page, "about:blank", has loaded.
void CCefClientHandler::OnLoadEnd(const std::shared_ptr<CefBrowser>& browser, int) {
    RunOnUIThread([self = shared_from_this(), browser] {
        if (CCefBrowserUI* owner = self->m_pOwner) owner->OnBrowserReady(browser);
    });
}

void CCefClientHandler::OnLoadError(const std::shared_ptr<CefBrowser>&, const std::string&) {}

bool CCefClientHandler::OnBeforePopup(const std::string& targetUrl) {
    // Web addresses only; OpenUrl refuses anything else (local files, scripts).
    platform::OpenUrl(platform::Utf8ToWide(targetUrl));
    return true;
}

bool CCefClientHandler::OnBeforeContextMenu() { return true; }

// Tests one bit: a mask of 3 is refused, a mask of 1 is allowed.
bool CCefClientHandler::OnDragEnter(unsigned operationMask) { return (operationMask & 2u) != 0; }

bool CCefClientHandler::OnProcessMessageReceived(const std::string& name, const std::string& args) {
    RunOnUIThread([self = shared_from_this(), name, args] {
        if (CCefBrowserUI* owner = self->m_pOwner) owner->DeliverProcessMessage(name, args);
    });
    return true;
}
