#include "kit/qt/PreviewHost.h"

#include <malloc.h>

#include <QEvent>
#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "kit/qt/AfterEvent.h"
#include "kit/qt/GlContextRelease.h"
#include "kit/qt/KitWidget.h"
#include "kit/qt/WebBrowserHost.h"

namespace kit::qt {
namespace {
bool Lives(const std::weak_ptr<bool>& token) {
    auto held = token.lock();
    return held && *held;
}

// Notices a new native id (recreation) and tells the owner while it lives (the area goes
// some time after its host).
class IdWatcher : public QObject {
public:
    IdWatcher(QObject* parent, std::weak_ptr<bool> owner, std::function<void()> changed)
        : QObject(parent), owner_(std::move(owner)), changed_(std::move(changed)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        QEvent::Type t = event->type();
        if ((t == QEvent::WinIdChange || t == QEvent::Show || t == QEvent::ParentChange) &&
            Lives(owner_))
            changed_();
        return false;
    }

private:
    std::weak_ptr<bool> owner_;
    std::function<void()> changed_;
};

// A texture-drawn top-level's every repaint, a meter's tick or the clock's, makes Qt copy the
// whole backing store twice (5 MB each for the frame) on its way to the texture. glibc hands
// blocks of that size out as fresh mappings and gives them back at once, so each repaint paid
// a page fault for every page of both copies: most of the user-interface thread's idle time.
// Kept in the heap, the next repaint reuses them.
void KeepLargeBlocksInTheHeap() {
    static const bool kept = [] {
        constexpr int kLargestFromHeap = 32 << 20;
        return mallopt(M_MMAP_THRESHOLD, kLargestFromHeap) == 1 &&
               mallopt(M_TRIM_THRESHOLD, 4 * kLargestFromHeap) == 1;
    }();
    (void)kept;
}

// The first texture-drawn widget (a web view's page) in a raster top-level makes Qt remake
// that top-level's native window. Qt then only looks after its direct native children: a
// native window further down (the preview, inside a page) keeps a deleted QWindow and the
// next native set-up crashes. So the top-level goes over to the texture path first, while
// nothing native is inside it yet, with a hidden GL widget that stays for the window's life.
void DrawTopLevelThroughTextures(QWidget* host) {
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) return;
    QWidget* top = host->window();
    static const QString kName = QStringLiteral("kitTextureFlush");
    if (top->findChild<QOpenGLWidget*>(kName, Qt::FindDirectChildrenOnly)) return;
    KeepLargeBlocksInTheHeap();
    auto* marker = new QOpenGLWidget;
    marker->setObjectName(kName);
    marker->setParent(top);
    marker->setGeometry(0, 0, 1, 1);
    marker->hide();
    // The window made again may have left Qt's context current; the engine comes next.
    ReleaseGuiGlContext();
}
}  // namespace

struct PreviewHost::Impl {
    // False once the host is gone; the page's callback runs after the Qt handler that saw
    // the new id has returned, and only while this holds.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    HWND hwnd = 0;
    QPointer<QWidget> area;
    QPointer<QTimer> waiting;
    QPointer<QTimer> watch;
    unsigned long id = 0;
    std::function<void(unsigned long)> callback;

    void MakeNative() {
        if (!area) return;
        area->setAttribute(Qt::WA_NativeWindow, true);
        area->setAttribute(Qt::WA_DontCreateNativeAncestors, true);
        area->setAttribute(Qt::WA_PaintOnScreen, true);
        area->setUpdatesEnabled(false);
        CheckId();
        // Not every recreation reaches the widget as an event: look at the id now and then too.
        watch = new QTimer(area);
        QObject::connect(watch.data(), &QTimer::timeout, [this] { CheckId(); });
        watch->start(250);
    }
    void CheckId() {
        if (!area || !area->testAttribute(Qt::WA_NativeWindow)) return;
        // The QWindow knows of a platform window made again; the widget's own id may lag.
        QWindow* handle = area->windowHandle();
        unsigned long now = static_cast<unsigned long>(handle && handle->handle() ? handle->winId()
                                                                                  : area->winId());
        if (now != id) {
            id = now;
            if (callback && id) Report();
        }
    }
    void Report() {
        std::weak_ptr<bool> token = alive;
        Impl* self = this;
        RunAfterEvent([token, self] {
            if (!Lives(token) || !self->callback || !self->id) return;
            std::function<void(unsigned long)> callback = self->callback;  // may delete us
            callback(self->id);
        });
    }
};

PreviewHost::PreviewHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PreviewHost::~PreviewHost() {
    // Possibly inside the area's own event or timer: Qt deletes it once that has returned.
    *impl_->alive = false;
    if (impl_->waiting) impl_->waiting->stop();
    if (impl_->watch) impl_->watch->stop();
    if (impl_->area) {
        impl_->area->hide();
        impl_->area->deleteLater();
    }
}

void PreviewHost::DrawThroughTextures(HWND window) {
    if (KitWidget* host = KitWidget::ForWindow(window)) DrawTopLevelThroughTextures(host);
}

std::unique_ptr<PreviewHost> PreviewHost::Create(HWND window, const RECT& rc) {
    KitWidget* host = KitWidget::ForWindow(window);
    if (!host) return nullptr;
    DrawTopLevelThroughTextures(host);
    auto impl = std::make_unique<Impl>();
    impl->hwnd = window;
    impl->area = new QWidget(host);
    impl->area->setGeometry(rc.left, rc.top, std::max(1, rc.right - rc.left),
                            std::max(1, rc.bottom - rc.top));
    impl->area->setAttribute(Qt::WA_NoSystemBackground, true);
    Impl* raw = impl.get();
    impl->area->installEventFilter(
        new IdWatcher(impl->area, impl->alive, [raw] { raw->CheckId(); }));
    impl->area->show();
    if (WebBrowserHost::AllViewsUp(window)) {
        raw->MakeNative();
    } else {
        impl->waiting = new QTimer(impl->area);
        QObject::connect(impl->waiting.data(), &QTimer::timeout, [raw] {
            if (!WebBrowserHost::AllViewsUp(raw->hwnd)) return;
            raw->waiting->stop();
            raw->MakeNative();
        });
        impl->waiting->start(50);
    }
    return std::unique_ptr<PreviewHost>(new PreviewHost(std::move(impl)));
}

unsigned long PreviewHost::NativeId() const {
    impl_->CheckId();
    return impl_->id;
}

void PreviewHost::SetRect(const RECT& rc) {
    if (impl_->area)
        impl_->area->setGeometry(rc.left, rc.top, std::max(1, rc.right - rc.left),
                                 std::max(1, rc.bottom - rc.top));
}

void PreviewHost::SetVisible(bool visible) {
    if (impl_->area) impl_->area->setVisible(visible);
}

void PreviewHost::SetOnNativeWindow(std::function<void(unsigned long)> callback) {
    impl_->callback = std::move(callback);
    if (impl_->callback && impl_->id) impl_->callback(impl_->id);  // the caller's own call
}

}  // namespace kit::qt
