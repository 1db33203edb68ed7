/*
 * Carries the pages' requests to the frame through its window or the global pointer, and does
 * nothing while there is no frame. The calls between unlinked parts sit in one static object, from
 * which the broadcast editor is started.
 */
#include "shell/frame/PageSeams.h"

#include "platform/loop/LogSink.h"
#include "platform/loop/LoopApi.h"
#include "shell/frame/CMainFrameWnd.h"
#include "shell/frame/ShellGlobals.h"

void MarkFirstLoadDone() { g_bFirstLoad = false; }

void RequestResumeLiveOffer() {
    if (HWND frame = GetMainFrameWindow()) platform::SetTimer(frame, TIMER_RESUME_LIVE, 200);
}

bool TakeResumeLiveRequest() { return g_pMainFrame && g_pMainFrame->TakeResumeLive(); }

// Takes the choice and throws the answer away, since taking it is what clears it.
void DropResumeLiveRequest() {
    if (g_pMainFrame) g_pMainFrame->TakeResumeLive();
}

PageSeams& GetPageSeams() {
    static PageSeams seams;
    return seams;
}

bool HasBroadcastEditor() { return static_cast<bool>(GetPageSeams().openBroadcastEditor); }

int RunBroadcastEditor(HWND owner, const BroadcastEditorRequest& request) {
    // A copy: the editor may replace the seam while it runs.
    const auto open = GetPageSeams().openBroadcastEditor;
    if (!open) {
        platform::WriteLog(platform::LogLevel::Warning,
                           "[BroadcastEditor] no editor installed; mode " +
                               std::to_string(request.mode) + (request.detail ? " detail" : "") +
                               " of task " + std::to_string(request.record.ID) + " not opened");
        // Neither 1 (saved) nor 8 (saving failed), so the caller does not take it for an editor
        // that ran and stored something.
        return 0;
    }
    return open(owner, request);
}
