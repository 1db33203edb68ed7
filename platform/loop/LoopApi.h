#pragma once
// Win32-shaped free functions over the UI loop, for code written against window handles.

#include <functional>
#include <string>

#include "platform/loop/WinTypes.h"

namespace platform {

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs the task on the UI thread from any thread; it is never dropped. (The shell's
// PostUITask goes through its task window instead and drops the task without one.)
void PostToLoop(std::function<void()> task);
bool IsWindow(HWND hwnd);
bool DestroyWindow(HWND hwnd);
bool SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
bool KillTimer(HWND hwnd, UINT_PTR id);
HWND FindWindow(const wchar_t* className, const wchar_t* title);
UINT RegisterWindowMessage(const std::wstring& name);
void BroadcastMessage(UINT msg, WPARAM wParam, LPARAM lParam);
int PumpPending();

}  // namespace platform
