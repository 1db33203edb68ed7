#pragma once
// Kit or page code that one of the backend's Qt event handlers (a drop list's pick, a day
// picked in the calendar, the line editor's typing and Enter, a web view's or the preview's
// signal) would reach is queued instead and runs after that handler has returned: from the UI
// loop, or first thing when a kit window dispatches its next input, so the user's input keeps
// its order. Page code may open a modal loop or destroy its window; Qt's own code must not be
// under it then. Each piece runs only while its window's widget lives; a piece that needs a
// control checks the control's liveness itself.

#include <functional>

namespace kit::qt {

class KitWidget;

// After work, the widget (when it still lives) re-places its overlays and repaints.
void RunAfterEvent(KitWidget& host, std::function<void()> work);
// Work that belongs to no kit window (the preview's native window).
void RunAfterEvent(std::function<void()> work);
// Runs what is queued, oldest first.
void RunQueuedAfterEvents();
bool HasQueuedAfterEvents();

}  // namespace kit::qt
