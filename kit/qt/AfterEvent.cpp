#include "kit/qt/AfterEvent.h"

#include <QPointer>
#include <deque>

#include "kit/qt/KitWidget.h"
#include "platform/loop/UiLoop.h"

namespace kit::qt {
namespace {
// UI thread only, like every widget.
std::deque<std::function<void()>>& Queue() {
    static std::deque<std::function<void()>> queue;
    return queue;
}
}  // namespace

void RunAfterEvent(std::function<void()> work) {
    Queue().push_back(std::move(work));
    platform::UiLoop::Instance().Post([] { RunQueuedAfterEvents(); });
}

void RunAfterEvent(KitWidget& host, std::function<void()> work) {
    QPointer<KitWidget> widget(&host);
    RunAfterEvent([widget, work = std::move(work)] {
        if (!widget || !widget->Manager()) return;
        work();
        if (widget && widget->Manager()) {
            widget->SyncOverlays();
            widget->update();
        }
    });
}

void RunQueuedAfterEvents() {
    // One at a time: a piece may run a modal loop, inside which the next ones run.
    auto& queue = Queue();
    while (!queue.empty()) {
        std::function<void()> work = std::move(queue.front());
        queue.pop_front();
        work();
    }
}

bool HasQueuedAfterEvents() { return !Queue().empty(); }

}  // namespace kit::qt
