#pragma once
// How the monitor page opens the broadcast editor without linking it: the editor installs
// one hook, the page calls through it. While no hook is set the page logs the request and
// shows nothing.

#include <functional>
#include <string>

#include "platform/loop/WinTypes.h"
#include "service/BroadcastRecords.h"

// What the page asks of the editor: mode 0 emergency notice, 1 broadcast task, 2 class bell;
// `detail` shows the record without editing it.
struct BroadcastEditorRequest {
    int mode = 1;
    BroadcastInfo record;
    bool detail = false;
    // The task whose detail was asked for (0 for a new one): a record that came back with
    // another id means the fetch failed.
    int requestedId = 0;
    std::wstring windowName;
};

// Runs the editor modally over `owner` and returns its close code (1 saved, 8 saving failed).
using BroadcastEditorHook = std::function<int(HWND owner, const BroadcastEditorRequest& request)>;

// Returns the hook that was set before; an empty one removes it.
BroadcastEditorHook SetBroadcastEditorHook(BroadcastEditorHook hook);
bool HasBroadcastEditor();
// 0 without a hook (logged).
int RunBroadcastEditor(HWND owner, const BroadcastEditorRequest& request);
