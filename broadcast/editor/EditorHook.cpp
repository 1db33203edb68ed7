/*
 * Turns a monitor page request into one run of the editor, stopping first when a fetched record
 * did not arrive; the page reaches this only once InstallBroadcastEditor has set the seam.
 */
#include "broadcast/editor/EditorHook.h"

#include "broadcast/editor/ClassHours.h"
#include "broadcast/editor/EditorOpeners.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"
#include "shell/frame/PageSeams.h"

namespace {

int OpenFromMonitor(HWND owner, const BroadcastEditorRequest& request) {
    const bool fetched = request.requestedId != 0;
    if (fetched && request.record.ID != request.requestedId) {
        // The detail did not come: no editor over an empty record.
        ShowMessageBox(owner, MSGBOX_OK,
                       LoadFailureText(L"广播详情", TimeOutIf(request.detailTimedOut)));
        return 0;
    }
    if (!fetched && request.mode == 2) UseDefaultClassHours();
    // Id 0 means a new broadcast; a fetched one opens for edit unless detail is asked.
    return ShowBroadcastEditor(owner, request.mode, request.record, fetched && !request.detail,
                               request.detail);
}

}  // namespace

void InstallBroadcastEditor() { GetPageSeams().openBroadcastEditor = &OpenFromMonitor; }
