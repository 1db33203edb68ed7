#include "shell/frame/CMainFrameWndRun.h"

#include "kit/core/UIDefs.h"
#include "kit/core/window/WindowStyles.h"
#include "shell/frame/CMainFrameWnd.h"
#include "shell/frame/ShellGlobals.h"

int RunMainFrameWnd(int startMode, const std::function<void(CMainFrameWnd&)>& created) {
    // Never deleted while the program runs: pages and message boxes reach it through g_pMainFrame.
    static CMainFrameWnd* frame = nullptr;
    frame = new CMainFrameWnd(startMode);
    // Made hidden: what the caller sets up before the frame first shows (its drawing path)
    // must not make a window again that shows already. The modal loop shows it.
    frame->Create(0, L"Pelimor", kit::kDialogStyle & ~kit::WS_VISIBLE, kit::kEdgeExStyle);
    if (created) created(*frame);
    const int code = frame->ShowModal();
    SetMainFrameWindow(0);
    return code;
}
