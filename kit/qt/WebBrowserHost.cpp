#include "kit/qt/WebBrowserHost.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <map>

#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/controls/CWebBrowserUI.h"
#include "kit/qt/KitWidget.h"

namespace kit::qt {

struct WebBrowserHost::Impl {
    CWebBrowserUI* control = nullptr;
    HWND hwnd = 0;
    QPointer<KitWidget> window;
    QPointer<QWebEngineView> view;
    bool loaded = false;
    bool visible = true;
    std::function<void(bool)> onLoad;
};

namespace {
std::map<CWebBrowserUI*, std::unique_ptr<WebBrowserHost>>& Hosts() {
    // Never destroyed: the page views must not outlive the browser engine at exit.
    static auto* hosts = new std::map<CWebBrowserUI*, std::unique_ptr<WebBrowserHost>>;
    return *hosts;
}
}  // namespace

WebBrowserHost::WebBrowserHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebBrowserHost::~WebBrowserHost() { delete impl_->view.data(); }

WebBrowserHost* WebBrowserHost::For(CWebBrowserUI& control) {
    auto it = Hosts().find(&control);
    if (it != Hosts().end()) {
        // A host whose window went away (or a new control at the same address) starts over.
        if (it->second->impl_->window && it->second->impl_->view) return it->second.get();
        Hosts().erase(it);
    }
    CPaintManagerUI* manager = control.GetManager();
    KitWidget* window = manager ? KitWidget::ForWindow(manager->GetPaintWindow()) : nullptr;
    if (!window) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->control = &control;
    impl->hwnd = manager->GetPaintWindow();
    impl->window = window;
    impl->view = new QWebEngineView(window);
    Impl* raw = impl.get();
    QObject::connect(impl->view.data(), &QWebEngineView::loadFinished, [raw](bool ok) {
        // A load that ended counts as up, an error page included (the caller gets ok).
        raw->loaded = true;
        if (raw->onLoad) raw->onLoad(ok);
    });
    QObject::connect(impl->view.data(), &QWebEngineView::loadStarted, [raw] { raw->loaded = false; });
    auto* host = new WebBrowserHost(std::move(impl));
    Hosts()[&control].reset(host);
    host->Place();
    return host;
}

void WebBrowserHost::ForgetWindow(HWND hwnd) {
    auto& hosts = Hosts();
    for (auto it = hosts.begin(); it != hosts.end();)
        it = it->second->impl_->hwnd == hwnd ? hosts.erase(it) : std::next(it);
}

void WebBrowserHost::PlaceAll(HWND hwnd) {
    for (auto& entry : Hosts())
        if (entry.second->impl_->hwnd == hwnd) entry.second->Place();
}

bool WebBrowserHost::WindowHasViews(HWND hwnd) {
    for (auto& entry : Hosts())
        if (entry.second->impl_->hwnd == hwnd && entry.second->impl_->view) return true;
    return false;
}

bool WebBrowserHost::AllViewsUp(HWND hwnd) {
    for (auto& entry : Hosts()) {
        Impl& impl = *entry.second->impl_;
        if (impl.hwnd == hwnd && impl.view && !impl.loaded) return false;
    }
    return true;
}

void WebBrowserHost::LoadUrl(const std::wstring& url) {
    if (!impl_->view) return;
    impl_->loaded = false;
    impl_->view->load(QUrl(QString::fromStdWString(url)));
    Place();
}

void WebBrowserHost::SetVisible(bool visible) {
    impl_->visible = visible;
    Place();
}

void WebBrowserHost::RunScript(const std::wstring& script, std::function<void(std::wstring)> done) {
    if (!impl_->view) {
        if (done) done(std::wstring());
        return;
    }
    impl_->view->page()->runJavaScript(QString::fromStdWString(script), [done](const QVariant& value) {
        if (done) done(value.toString().toStdWString());
    });
}

void WebBrowserHost::ReadPageText(std::function<void(std::wstring)> done) {
    if (!impl_->view) {
        if (done) done(std::wstring());
        return;
    }
    impl_->view->page()->toPlainText([done](const QString& text) {
        if (done) done(text.toStdWString());
    });
}

void WebBrowserHost::SetLoadFinished(std::function<void(bool)> done) { impl_->onLoad = std::move(done); }

bool WebBrowserHost::IsLoaded() const { return impl_->loaded; }

void WebBrowserHost::Place() {
    if (!impl_->view) return;
    // The control is checked through its window: a control that left it has no manager.
    CControlUI* c = impl_->control;
    bool show = impl_->visible && impl_->window && impl_->window->Manager() && c->GetManager() && c->IsVisible();
    if (show) {
        RECT rc = c->GetPos();
        impl_->view->setGeometry(rc.left, rc.top, std::max(1, rc.right - rc.left), std::max(1, rc.bottom - rc.top));
    }
    impl_->view->setVisible(show);
}

}  // namespace kit::qt
