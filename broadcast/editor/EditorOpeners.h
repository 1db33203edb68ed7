#pragma once
// Opening the broadcast editor: a new notice, task or class bell, an existing broadcast to
// edit, or one to look at. Each runs the editor modally over `parent` and returns its
// result (1 saved, 8 the save failed, 2 closed; 0 when it did not open).

#include "platform/loop/WinTypes.h"
#include "service/BroadcastRecords.h"

// Creates, centres, fills (edit and detail) and runs the editor. `mode`: 0 notice, 1 task,
// 2 class bell; `edit` fills the form from `info`.
int ShowBroadcastEditor(HWND parent, int mode, const BroadcastInfo& info, bool edit, bool detail);

// A new broadcast of `mode`; a class bell starts from the default class hours.
int OpenNewBroadcast(HWND parent, int mode);

// The text an opener of `mode` shows when the new broadcast's save failed.
const wchar_t* NewBroadcastFailureText(int mode);

// Fetches the broadcast's detail under the loading window over `parent`, then opens it for
// edit (as a notice when its level is 10, else as a task) or read-only. A fetch that fails
// shows "获取广播详情失败！" and opens nothing (result 0).
int OpenBroadcastForEdit(HWND parent, int id);
int OpenBroadcastDetail(HWND parent, int id);
