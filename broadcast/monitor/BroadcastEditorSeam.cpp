/*
 * Keeps the one editor hook of the process and calls it for the page. Installing, testing and
 * running all go through Hook().
 */
#include "broadcast/monitor/BroadcastEditorSeam.h"

#include <utility>

#include "platform/loop/LogSink.h"

namespace {
// A function-local static is built on first use, so a hook can be installed during static
// initialisation.
BroadcastEditorHook& Hook() {
    static BroadcastEditorHook hook;
    return hook;
}
}  // namespace

BroadcastEditorHook SetBroadcastEditorHook(BroadcastEditorHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

bool HasBroadcastEditor() { return static_cast<bool>(Hook()); }

int RunBroadcastEditor(HWND owner, const BroadcastEditorRequest& request) {
    if (!Hook()) {
        platform::WriteLog(platform::LogLevel::Warning,
                           "[BroadcastEditor] no editor installed; mode " +
                               std::to_string(request.mode) + (request.detail ? " detail" : "") +
                               " of task " + std::to_string(request.record.ID) + " not opened");
        // Differs from the codes for saved (1) and failed (8), so callers do nothing more.
        return 0;
    }
    // A copy: the hook may replace itself while the editor runs.
    BroadcastEditorHook hook = Hook();
    return hook(owner, request);
}
