/*
 * Keeps one page factory per tab in a static table that registration fills and the lookup reads;
 * an index out of range gets an empty factory instead of a table entry.
 */
#include "shell/frame/FramePages.h"

namespace {

FramePageFactory& Slot(int index) {
    static FramePageFactory factories[kFramePageCount];
    static FramePageFactory none;
    if (index < 0 || index >= kFramePageCount) {
        // Emptied on each bad index, because the reference handed out is writable.
        none = nullptr;
        return none;
    }
    return factories[index];
}

}  // namespace

void SetFramePageFactory(int index, FramePageFactory factory) {
    if (index < 0 || index >= kFramePageCount) return;
    Slot(index) = std::move(factory);
}

const FramePageFactory& GetFramePageFactory(int index) { return Slot(index); }

void ClearFramePageFactories() {
    for (int i = 0; i < kFramePageCount; ++i) Slot(i) = nullptr;
}
