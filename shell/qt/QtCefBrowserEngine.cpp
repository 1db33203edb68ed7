#include "shell/qt/QtCefBrowserEngine.h"

#include <memory>

#include "kit/core/controls/CWebBrowserUI.h"
#include "kit/qt/WebBrowserHost.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/browser/CefBrowserEngine.h"

namespace {

// A browser is its control's web view; it is looked up on every call, so a view that went
// with its window is never touched.
class QtCefBrowser : public CefBrowser {
public:
    explicit QtCefBrowser(kit::CWebBrowserUI* control) : control_(control) {}
    void LoadURL(const std::wstring& url) override {
        if (kit::qt::WebBrowserHost* host = Host()) host->LoadUrl(url);
    }
    void GetSource(std::function<void(const std::wstring&)> visit) override {
        kit::qt::WebBrowserHost* host = Host();
        if (!host) return;
        host->RunScript(L"document.documentElement.outerHTML",
                        [visit](std::wstring html) { visit(html); });
    }
    void MoveWindow(int x, int y, int cx, int cy) override {
        if (kit::qt::WebBrowserHost* host = Host()) host->MoveTo(RECT{x, y, x + cx, y + cy});
    }
    bool IsPopupWindow() const override { return false; }
    void WasHidden(bool hidden) override {
        if (kit::qt::WebBrowserHost* host = Host()) host->SetVisible(!hidden);
    }
    void CloseBrowser(bool) override {
        if (kit::qt::WebBrowserHost* host = Host()) {
            host->SetLoadFinished(nullptr);
            host->SetHooks({});
        }
        closed_ = true;
    }

private:
    kit::qt::WebBrowserHost* Host() const {
        return closed_ || !control_ ? nullptr : kit::qt::WebBrowserHost::For(*control_);
    }
    kit::CWebBrowserUI* control_;
    bool closed_ = false;
};

bool CreateQtBrowser(const CefBrowserCreateInfo& info, std::shared_ptr<CefClientCallbacks> client) {
    if (!info.control) return true;  // nothing could ever show it
    kit::qt::WebBrowserHost* host = kit::qt::WebBrowserHost::For(*info.control);
    if (!host) return false;  // the window has no native surface yet
    auto browser = std::make_shared<QtCefBrowser>(info.control);
    std::weak_ptr<CefClientCallbacks> weak = client;
    host->SetLoadFinished([weak, browser](bool ok) {
        if (auto c = weak.lock()) c->OnLoadEnd(browser, ok ? 200 : 0);
    });
    // The client decides on pop-ups, the context menu and drags, as the engine's handlers would.
    kit::qt::BrowserHooks hooks;
    hooks.newWindow = [weak](const std::wstring& url) {
        auto c = weak.lock();
        return !c || c->OnBeforePopup(platform::WideToUtf8(url));
    };
    hooks.contextMenu = [weak] {
        auto c = weak.lock();
        return !c || c->OnBeforeContextMenu();
    };
    hooks.dragEnter = [weak](unsigned mask) {
        auto c = weak.lock();
        return c && c->OnDragEnter(mask);
    };
    host->SetHooks(std::move(hooks));
    client->OnAfterCreated(browser);
    host->LoadUrl(info.firstUrl);
    return true;
}

}  // namespace

void InstallQtCefBrowserEngine() { SetCefBrowserEngine(CreateQtBrowser); }
