#pragma once
// The hidden window through which work from the browser engine's thread reaches the UI
// thread: a window of class "Client_MessageWindow" that runs the tasks posted to it with the
// registered message "Client_CustomTask".

#include <functional>
#include <thread>

#include "platform/loop/WinTypes.h"

extern HWND g_hUITaskWnd;
extern UINT g_uUITaskMsg;
extern std::thread::id g_dwUIThreadId;

// On the UI thread, once (later calls do nothing while the window exists).
void CreateUITaskWindow();
void DestroyUITaskWindow();
// Any thread. False when there is no task window: the task is dropped.
bool PostUITask(std::function<void()> task);
bool IsUIThread();
