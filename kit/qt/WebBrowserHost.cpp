#include "kit/qt/WebBrowserHost.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <map>
#include <optional>

#include "kit/core/KitLog.h"
#include "kit/core/controls/CWebBrowserUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/AfterEvent.h"
#include "kit/qt/KitWidget.h"
#include "kit/qt/QtTextMetrics.h"
#include "kit/qt/WebLoadFailure.h"
#include "platform/shell/ShellOpen.h"

namespace kit::qt {

namespace {

// Stands in for the window a page asked for: its first address goes to the host, and the
// page itself never shows.
class PopupCatcher : public QWebEnginePage {
public:
    PopupCatcher(QWebEngineProfile* profile, std::function<void(const QUrl&)> done)
        : QWebEnginePage(profile), done_(std::move(done)) {
        connect(this, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) { Take(url); });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isMainFrame) Take(url);
        return false;
    }

private:
    void Take(const QUrl& url) {
        if (taken_ || url.isEmpty()) return;
        taken_ = true;
        if (done_) done_(url);  // queues the host's work; touches nothing of this page
        deleteLater();
    }
    std::function<void(const QUrl&)> done_;
    bool taken_ = false;
};

class KitWebPage : public QWebEnginePage {
public:
    KitWebPage(QObject* parent, std::function<bool(const QUrl&, bool)> navigate,
               std::function<void(const QUrl&)> newWindow)
        : QWebEnginePage(parent),
          navigate_(std::move(navigate)),
          newWindow_(std::move(newWindow)) {}
    // The host has gone; the page lives on until its view is deleted.
    void Detach() {
        navigate_ = nullptr;
        newWindow_ = nullptr;
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        // The handler answers at once and may close the window, which detaches this page:
        // the call runs on a copy, and nothing of the page is touched after it.
        std::function<bool(const QUrl&, bool)> navigate = navigate_;
        return !navigate || navigate(url, isMainFrame);
    }
    QWebEnginePage* createWindow(WebWindowType) override {
        auto* catcher = new PopupCatcher(profile(), newWindow_);
        catcher->setParent(this);  // goes with the page when it never navigates
        return catcher;
    }

private:
    std::function<bool(const QUrl&, bool)> navigate_;
    std::function<void(const QUrl&)> newWindow_;
};

// Drags into the page's input widget are shown to the hook first.
class DragFilter : public QObject {
public:
    explicit DragFilter(std::function<bool(unsigned)> refuse) : refuse_(std::move(refuse)) {}
    std::function<bool(unsigned)> refuse_;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        QEvent::Type t = event->type();
        if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return false;
        auto* drag = static_cast<QDropEvent*>(event);
        const QMimeData* data = drag->mimeData();
        unsigned mask = 0;
        Qt::DropActions actions = drag->possibleActions();
        if (actions & Qt::CopyAction) mask |= 1u;
        if ((actions & Qt::LinkAction) || (data && data->hasUrls())) mask |= 2u;
        if (refuse_ && refuse_(mask)) {
            drag->setDropAction(Qt::IgnoreAction);
            drag->ignore();
            return true;
        }
        return false;
    }
};

std::wstring ToWide(const QUrl& url) { return url.toString().toStdWString(); }

bool Lives(const std::weak_ptr<bool>& token) {
    auto held = token.lock();
    return held && *held;
}

}  // namespace

struct WebBrowserHost::Impl {
    CWebBrowserUI* control = nullptr;
    HWND hwnd = 0;
    QPointer<KitWidget> window;
    QPointer<QWebEngineView> view;
    QPointer<QWidget> input;
    bool loaded = false;
    bool visible = true;
    std::optional<RECT> placed;
    std::function<void(bool)> onLoad;
    BrowserHooks hooks;
    // The last load failed: told in the view's place until the next load begins.
    bool failed = false;
    QUrl failedUrl;
    int failedStatus = 0;
    QString failedError;
    QPointer<WebLoadFailure> failure;
    DragFilter* drags = nullptr;  // owned by the view
    KitWebPage* page = nullptr;   // owned by the view
    // The context of the view's signal connections: deleting it cuts them at once, queued
    // deliveries included, while the view itself is deleted later.
    std::unique_ptr<QObject> links = std::make_unique<QObject>();
    // False once the host is gone: the page's handlers run after the view's signal has
    // returned (AfterEvent.h) and only while this holds.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // Runs page work after the current Qt handler, while this host and its window live.
    void Later(std::function<void(Impl&)> work) {
        if (!window) return;
        std::weak_ptr<bool> token = alive;
        Impl* self = this;
        RunAfterEvent(*window, [token, self, work = std::move(work)] {
            if (Lives(token)) work(*self);
        });
    }

    CWebBrowserEventHandler* Handler() const {
        return control ? control->GetWebBrowserEventHandler() : nullptr;
    }
    void NewWindow(const QUrl& url) {
        std::wstring target = ToWide(url);
        std::weak_ptr<bool> token = alive;
        if (auto hook = hooks.newWindow; hook && hook(target)) return;
        if (!Lives(token)) return;
        bool cancel = false;
        if (CWebBrowserEventHandler* h = Handler()) h->NewWindow3(control, target, cancel);
        // OpenUrl takes web addresses only.
        if (!cancel) platform::OpenUrl(target);
    }
    bool Navigate(const QUrl& url, bool mainFrame) {
        bool cancel = false;
        if (CWebBrowserEventHandler* h = Handler(); h && mainFrame)
            h->BeforeNavigate2(control, ToWide(url), cancel);
        return !cancel;
    }
    void ContextMenu(QPoint at) {
        std::weak_ptr<bool> token = alive;
        if (auto hook = hooks.contextMenu; hook && hook()) return;
        if (!Lives(token)) return;
        if (CWebBrowserEventHandler* h = Handler(); h && h->ShowContextMenu() == kHostOk) return;
        if (!Lives(token) || !view) return;
        QMenu* menu = view->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(view->mapToGlobal(at));
    }
    void TellFailure() {
        if (!window) return;
        if (!failure) {
            const QFont font =
                window->Manager() ? MakeFont(window->Manager()->GetFontInfo(-1)) : window->font();
            std::weak_ptr<bool> token = alive;
            failure = new WebLoadFailure(window, font, [this, token] {
                if (Lives(token)) Retry();
            });
        }
        const QUrl url = failedUrl.isEmpty() && view ? view->url() : failedUrl;
        failure->Tell(url, failedStatus, failedError);
    }
    // Over the view, while it shows and its last load failed.
    void PlaceFailure() {
        if (!failure) return;
        const bool show = failed && view && !view->isHidden();
        if (show) {
            failure->setGeometry(view->geometry());
            failure->raise();
        }
        failure->setVisible(show);
    }
    void Retry() {
        if (!view) return;
        const QUrl url = failedUrl.isEmpty() ? view->url() : failedUrl;
        failed = false;
        loaded = false;
        if (failure) failure->hide();
        view->load(url);
    }
    bool RefuseDrag(unsigned mask) const { return hooks.dragEnter && hooks.dragEnter(mask); }
    void WatchInput() {
        QWidget* proxy = view ? view->focusProxy() : nullptr;
        if (!proxy || proxy == input) return;
        input = proxy;
        proxy->installEventFilter(drags);
    }
};

namespace {
std::map<CWebBrowserUI*, std::unique_ptr<WebBrowserHost>>& Hosts() {
    // Never destroyed: the page views must not outlive the browser engine at exit.
    static auto* hosts = new std::map<CWebBrowserUI*, std::unique_ptr<WebBrowserHost>>;
    return *hosts;
}
}  // namespace

namespace {

bool g_engineStarted = false;

void StartEngine() {
    if (g_engineStarted) return;
    g_engineStarted = true;
    QWebEngineProfile::defaultProfile();
}

// Waits for the first window on the screen, then for the user to leave it alone a while: a
// window shown or the user's input puts the start off again.
class EngineStarter : public QObject {
public:
    explicit EngineStarter(int quietMs) {
        quiet_.setSingleShot(true);
        quiet_.setInterval(quietMs);
        connect(&quiet_, &QTimer::timeout, this, [this] {
            StartEngine();
            deleteLater();
        });
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (g_engineStarted) {
            quiet_.stop();
            deleteLater();
            return false;
        }
        switch (event->type()) {
        case QEvent::Expose:
            if (!object->isWindowType()) return false;
            shown_ = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel: break;
        default: return false;
        }
        if (shown_) quiet_.start();
        return false;
    }

private:
    QTimer quiet_;
    bool shown_ = false;
};

}  // namespace

WebBrowserHost::WebBrowserHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebBrowserHost::~WebBrowserHost() {
    // Possibly inside one of the view's own signals, so the view is deleted later; until
    // then nothing of it may call back into this host.
    *impl_->alive = false;
    impl_->links.reset();
    if (impl_->failure) impl_->failure->deleteLater();
    if (impl_->view) {
        if (impl_->drags) impl_->drags->refuse_ = nullptr;
        if (impl_->page) impl_->page->Detach();
        impl_->view->hide();
        impl_->view->deleteLater();
    }
}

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
    StartEngine();
    impl->view = new QWebEngineView(window);
    Impl* raw = impl.get();
    auto* page = new KitWebPage(
        impl->view.data(),
        [raw](const QUrl& url, bool mainFrame) { return raw->Navigate(url, mainFrame); },
        [raw](const QUrl& url) { raw->Later([url](Impl& impl) { impl.NewWindow(url); }); });
    impl->view->setPage(page);
    impl->page = page;
    // The menu is the hooks' and the handler's to allow.
    impl->view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(impl->view.data(), &QWidget::customContextMenuRequested, raw->links.get(),
                     [raw](QPoint at) { raw->Later([at](Impl& impl) { impl.ContextMenu(at); }); });
    impl->drags = new DragFilter([raw](unsigned mask) { return raw->RefuseDrag(mask); });
    impl->drags->setParent(impl->view.data());
    impl->view->installEventFilter(impl->drags);
    if (CWebBrowserEventHandler* h = raw->Handler()) {
        DocHostUiInfo info;
        if (h->GetHostInfo(info) == kHostOk && (info.dwFlags & kDocHostScrollNo))
            impl->view->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    }
    QObject::connect(impl->view.data(), &QWebEngineView::loadFinished, raw->links.get(), [raw](bool ok) {
        // A load that ended counts as up, an error page included (the caller gets ok).
        raw->loaded = true;
        raw->WatchInput();
        QUrl url = raw->view ? raw->view->url() : QUrl();
        if (!ok) LogKitError(L"web page did not load: " + ToWide(url));
        raw->failed = !ok;
        if (!ok) raw->TellFailure();
        raw->PlaceFailure();
        raw->Later([ok, url](Impl& impl) {
            std::weak_ptr<bool> token = impl.alive;
            if (CWebBrowserEventHandler* h = impl.Handler()) {
                bool cancel = false;
                if (ok)
                    h->NavigateComplete2(impl.control, ToWide(url));
                else
                    h->NavigateError(impl.control, ToWide(url), cancel);
            }
            if (!Lives(token)) return;  // the handler closed the window
            if (auto done = impl.onLoad) done(ok);
        });
    });
    QObject::connect(impl->view.data(), &QWebEngineView::loadProgress, raw->links.get(), [raw](int progress) {
        raw->WatchInput();
        raw->Later([progress](Impl& impl) {
            if (CWebBrowserEventHandler* h = impl.Handler())
                h->ProgressChange(impl.control, progress, 100);
        });
    });
    QObject::connect(impl->view.data(), &QWebEngineView::loadStarted, raw->links.get(), [raw] {
        raw->loaded = false;
        raw->failed = false;
        if (raw->failure) raw->failure->hide();
        raw->WatchInput();
    });
    // What failed.
    QObject::connect(page, &QWebEnginePage::loadingChanged, raw->links.get(),
                     [raw](const QWebEngineLoadingInfo& info) {
                         if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
                             raw->failedStatus = 0;
                             raw->failedError.clear();
                             return;
                         }
                         if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return;
                         raw->failedUrl = info.url();
                         raw->failedStatus =
                             info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain
                                 ? info.errorCode()
                                 : 0;
                         raw->failedError = info.errorString();
                         // It may come after loadFinished has told the failure.
                         if (raw->failed) raw->TellFailure();
                     });
    auto* host = new WebBrowserHost(std::move(impl));
    Hosts()[&control].reset(host);
    host->Place();
    return host;
}

void WebBrowserHost::StartEngineWhenIdle(int quietMs) {
    if (!g_engineStarted && QCoreApplication::instance()) new EngineStarter(quietMs);
}

bool WebBrowserHost::IsEngineStarted() { return g_engineStarted; }

void WebBrowserHost::ForgetWindow(HWND hwnd) {
    auto& hosts = Hosts();
    for (auto it = hosts.begin(); it != hosts.end();)
        it = it->second->impl_->hwnd == hwnd ? hosts.erase(it) : std::next(it);
}

void WebBrowserHost::Forget(CWebBrowserUI& control) { Hosts().erase(&control); }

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
    impl_->failed = false;
    impl_->failedUrl = QUrl();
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
    // The answer reaches the caller after the engine's callback has returned.
    impl_->view->page()->runJavaScript(QString::fromStdWString(script),
                                       [done](const QVariant& value) {
                                           if (!done) return;
                                           std::wstring text = value.toString().toStdWString();
                                           RunAfterEvent([done, text] { done(text); });
                                       });
}

void WebBrowserHost::ReadPageText(std::function<void(std::wstring)> done) {
    if (!impl_->view) {
        if (done) done(std::wstring());
        return;
    }
    impl_->view->page()->toPlainText([done](const QString& text) {
        if (!done) return;
        std::wstring wide = text.toStdWString();
        RunAfterEvent([done, wide] { done(wide); });
    });
}

void WebBrowserHost::SetLoadFinished(std::function<void(bool)> done) {
    impl_->onLoad = std::move(done);
}

void WebBrowserHost::SetHooks(BrowserHooks hooks) { impl_->hooks = std::move(hooks); }

bool WebBrowserHost::IsLoaded() const { return impl_->loaded; }

void WebBrowserHost::MoveTo(const RECT& rc) {
    impl_->placed = rc;
    Place();
}

void WebBrowserHost::Place() {
    if (!impl_->view) return;
    impl_->WatchInput();
    // The control is checked through its window: a control that left it has no manager.
    CControlUI* c = impl_->control;
    bool show = impl_->visible && impl_->window && impl_->window->Manager() && c->GetManager() &&
                c->IsVisible();
    if (show) {
        RECT rc = impl_->placed ? *impl_->placed : c->GetPos();
        impl_->view->setGeometry(rc.left, rc.top, std::max(1, rc.right - rc.left),
                                 std::max(1, rc.bottom - rc.top));
    }
    impl_->view->setVisible(show);
    impl_->PlaceFailure();
}

RECT WebBrowserHost::ViewRect() const {
    if (!impl_->view) return RECT{};
    QRect g = impl_->view->geometry();
    return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

bool WebBrowserHost::IsViewVisible() const { return impl_->view && impl_->view->isVisible(); }

std::wstring WebBrowserHost::CurrentUrl() const {
    return impl_->view ? ToWide(impl_->view->url()) : std::wstring();
}

void* WebBrowserHost::ViewWidget() const { return impl_->view.data(); }

void* WebBrowserHost::InputWidget() const {
    impl_->WatchInput();
    return impl_->input.data();
}

}  // namespace kit::qt
