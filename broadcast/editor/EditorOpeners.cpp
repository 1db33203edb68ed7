#include "broadcast/editor/EditorOpeners.h"

#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "broadcast/editor/ClassHours.h"
#include "kit/core/window/WindowStyles.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ShowMessageBox.h"

namespace {

constexpr int kLoadingSeconds = 5;

// The detail, or nothing when the request failed or the wait ended first.
bool FetchDetail(HWND parent, int id, BroadcastInfo& info) {
    struct Fetched {
        bool ok = false;
        BroadcastInfo info;
    };
    const std::string base = g_strServerAddr;
    Fetched fetched;
    RunUnderLoading<Fetched>(
        parent, kLoadingSeconds,
        [base, id] {
            Fetched f;
            f.ok = GetBroadDetailByBroadId(base, id, f.info) && f.info.ID == id;
            return f;
        },
        fetched);
    if (!fetched.ok) {
        ShowMessageBox(parent, MSGBOX_OK, L"获取广播详情失败！");
        return false;
    }
    info = std::move(fetched.info);
    return true;
}

}  // namespace

int ShowBroadcastEditor(HWND parent, int mode, const BroadcastInfo& info, bool edit, bool detail) {
    CAddBroadcastWndUI editor(mode, info, detail);
    // The window text is how the browser's page-text reader finds the editor.
    if (!editor.Create(parent, detail ? L"" : L"新建广播", kit::kDialogStyle, kit::kEdgeExStyle))
        return 0;
    editor.CenterWindow();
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
