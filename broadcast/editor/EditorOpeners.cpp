/*
 * Opens the editor modally for new and existing broadcasts. An existing one is first fetched by
 * id, and a failed fetch is told and opens nothing. All openers end in ShowBroadcastEditor, which
 * creates the window, fills it, then runs it.
 */
#include "broadcast/editor/EditorOpeners.h"

#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "broadcast/editor/ClassHours.h"
#include "kit/core/window/WindowStyles.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"

namespace {

// The detail, or nothing when the request failed or the wait ended first.
bool FetchDetail(HWND parent, int id, BroadcastInfo& info) {
    // The request gets its own copy of the address, so it does not read the global while it runs.
    const std::string base = g_strServerAddr;
    const ServerAnswer got = FetchUnderLoading<BroadcastInfo>(
        parent, kLoadingSeconds,
        [base, id](BroadcastInfo& out) {
            // An answer for a different id counts as failed, so the wrong broadcast is never
            // opened.
            return GetBroadDetailByBroadId(base, id, out) && out.ID == id;
        },
        info);
    // A wait that ran out is told here, as the detail's failure.
    if (!got.ok)
        ShowMessageBox(parent, MSGBOX_OK, LoadFailureText(L"广播详情", TimeOutIf(got.late)));
    return got.ok;
}

}  // namespace

int ShowBroadcastEditor(HWND parent, int mode, const BroadcastInfo& info, bool edit, bool detail) {
    CAddBroadcastWndUI editor(mode, info, detail);
    // The window text is how the browser's page-text reader finds the editor.
    if (!editor.Create(parent, detail ? L"" : L"新建广播", kit::kDialogStyle, kit::kEdgeExStyle))
        return 0;
    editor.CenterWindow();
    // The form is filled before the modal loop starts, since ShowModal returns only after the user
    // is done. Detail view needs the form too, then its lists, and turns to its read-only look
    // last.
    if (edit || detail) editor.FillForm();
    if (detail) {
        editor.FillDetailLists();
        editor.ShowDetailView();
    }
    return editor.ShowModal();
}

int OpenNewBroadcast(HWND parent, int mode) {
    if (mode == 2) UseDefaultClassHours();
    return ShowBroadcastEditor(parent, mode, BroadcastInfo{}, false, false);
}

const wchar_t* NewBroadcastFailureText(int mode) {
    switch (mode) {
    case 0: return L"添加紧急通知失败！";
    case 2: return L"添加上下课铃声任务失败！";
    default: return L"添加广播任务失败！";
    }
}

int OpenBroadcastForEdit(HWND parent, int id) {
    BroadcastInfo info;
    if (!FetchDetail(parent, id, info)) return 0;
    return ShowBroadcastEditor(parent, info.PLevel == 10 ? 0 : 1, info, true, false);
}

int OpenBroadcastDetail(HWND parent, int id) {
    BroadcastInfo info;
    if (!FetchDetail(parent, id, info)) return 0;
    return ShowBroadcastEditor(parent, info.PLevel == 10 ? 0 : 1, info, false, true);
}
