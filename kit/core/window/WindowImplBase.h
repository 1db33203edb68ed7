#pragma once
// The base of every window: a handle on the UI loop, a paint manager with the control
// tree built from the window's skin, and the virtual operations pages override, in the
// order of the base's slots: GetWindowClassName, HandleMessage, OnFinalMessage, the
// destructor, InitWindow, GetSkinFile, HandleCustomMessage; Notify (notifications),
// CreateControl (custom skin tags) and OnTimer (the window's own timers).

#include <atomic>
#include <string>

#include "kit/core/TNotifyUI.h"
#include "kit/core/skin/IDialogBuilderCallback.h"
#include "kit/core/window/CPaintManagerUI.h"

namespace kit {

class WindowImplBase : public INotifyUI, public IDialogBuilderCallback {
public:
    WindowImplBase();
    WindowImplBase(const WindowImplBase&) = delete;
    WindowImplBase& operator=(const WindowImplBase&) = delete;

    virtual const wchar_t* GetWindowClassName() const = 0;
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND hWnd) {}
    ~WindowImplBase() override;
    virtual void InitWindow() {}
    virtual std::wstring GetSkinFile() = 0;
    virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    void Notify(TNotifyUI& msg) override {}
    CControlUI* CreateControl(const std::wstring& className) override { return nullptr; }
    virtual std::wstring GetSkinFolder() { return std::wstring(); }
    // One of the window's own timers (platform::SetTimer on its handle) is due. The kit's
    // control timers never come here; a HandleCustomMessage that takes WM_TIMER stops it.
    virtual void OnTimer(UINT_PTR id) {}

    // Builds the skin and runs InitWindow. A zero or default size takes the skin's.
    // Style WS_CHILD makes a child window of parent; otherwise parent owns the window.
    HWND Create(HWND parent, const std::wstring& name, DWORD style, DWORD exStyle,
                int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT,
                int cy = CW_USEDEFAULT);
    HWND Create(HWND parent, const std::wstring& name, DWORD style, DWORD exStyle, const RECT& rc);
    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    static WindowImplBase* FromHandle(HWND hwnd);

    // Shows the window and runs its modal loop; returns the close code.
    int ShowModal();
    // Any thread, any number of times: posts WM_CLOSE with the code; the first one wins.
    void Close(UINT code = IDOK);
    void ShowWindow(bool show = true, bool takeFocus = true);
    bool IsWindowVisible() const { return m_bVisible; }
    void CenterWindow();
    void MoveWindow(const RECT& rc);
    void ResizeClient(int cx, int cy);
    RECT GetWindowRect() const { return m_rcWindow; }
    void SetWindowText(const std::wstring& title);
    std::wstring GetWindowText() const;
    // The task bar's title when the window text must stay as look-ups know it.
    void SetShownTitle(const std::wstring& title);
    const std::wstring& GetShownTitle() const { return m_sShownTitle; }
    void SetTopMost(bool topMost);
    void Minimize();
    void Restore();
    bool IsMinimized() const { return m_bMinimized; }
    DWORD GetStyle() const { return m_dwStyle; }
    DWORD GetExStyle() const { return m_dwExStyle; }
    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    CPaintManagerUI& GetPaintManager() { return m_PaintManager; }

protected:
    virtual LRESULT OnCreate();
    // What a window does with a message nobody handled (closing, system commands).
    LRESULT DefaultHandler(UINT uMsg, WPARAM wParam, LPARAM lParam);

    CPaintManagerUI m_PaintManager;
    // Atomic: Close() and PostMessage() may come from a worker while the UI thread ends the
    // window and clears the handle.
    std::atomic<HWND> m_hWnd{0};

private:
    void OnNcDestroy();
    std::wstring m_sShownTitle;
    SIZE m_szRequested{};
    RECT m_rcWindow{};
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    bool m_bVisible = false;
    bool m_bMinimized = false;
};

}  // namespace kit
