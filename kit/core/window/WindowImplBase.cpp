/*
 * Ties a window object to a handle of the UI loop. Create registers the object and sends
 * WM_CREATE, which builds the control tree; later messages find the object through the handle map
 * and pass through HandleMessage. Closing ends in OnNcDestroy, which unregisters the object before
 * the page's last call. Page code may destroy the window or delete the object on the way, so the
 * methods copy the handle or take a liveness token before such calls.
 */
#include "kit/core/window/WindowImplBase.h"

#include <algorithm>
#include <map>

#include "kit/core/KitLog.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/skin/CDialogBuilder.h"
#include "kit/core/window/SizeKinds.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"

namespace kit {
namespace {
// Create adds the entry; the destructor or OnNcDestroy erases it, so a handle whose window has
// ended finds no object.
std::map<HWND, WindowImplBase*>& Windows() {
    static std::map<HWND, WindowImplBase*> windows;
    return windows;
}
}  // namespace

WindowImplBase::WindowImplBase() = default;

// After OnNcDestroy the handle is 0 and the body is skipped, so OnFinalMessage can delete the
// object without a second teardown.
WindowImplBase::~WindowImplBase() {
    if (m_hWnd) {
        // The object goes first: the handle dies without reaching the half-destroyed object.
        HWND hwnd = m_hWnd;
        Windows().erase(hwnd);
        m_hWnd = 0;
        platform::UiLoop::Instance().DestroyWindowHandle(hwnd);
        m_PaintManager.Detach();
    }
}

WindowImplBase* WindowImplBase::FromHandle(HWND hwnd) {
    auto it = Windows().find(hwnd);
    return it == Windows().end() ? nullptr : it->second;
}

HWND WindowImplBase::Create(HWND parent, const std::wstring& name, DWORD style, DWORD exStyle,
                            const RECT& rc) {
    return Create(parent, name, style, exStyle, rc.left, rc.top, rc.right - rc.left,
                  rc.bottom - rc.top);
}

HWND WindowImplBase::Create(HWND parent, const std::wstring& name, DWORD style, DWORD exStyle,
                            int x, int y, int cx, int cy) {
    // A window that already has a handle keeps it, and the new arguments are ignored.
    if (m_hWnd) return m_hWnd;
    m_dwStyle = style;
    m_dwExStyle = exStyle;
    platform::WindowDesc desc;
    desc.className = GetWindowClassName() ? GetWindowClassName() : L"";
    desc.title = name;
    desc.parent = parent;
    desc.child = (style & WS_CHILD) != 0;
    HWND hwnd = platform::UiLoop::Instance().CreateWindowHandle(
        desc, [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // Looks the object up for each message instead of capturing this, so a message that
            // arrives after the entry is erased gets 0 rather than a dead object.
            WindowImplBase* self = FromHandle(h);
            return self ? self->HandleMessage(m, w, l) : 0;
        });
    m_hWnd = hwnd;
    // Both the handle and the entry must be set before WM_CREATE is sent, or the message would
    // find no object and OnCreate would not run.
    Windows()[hwnd] = this;
    // Only the origin is known yet; OnCreate fills in the size. A default width becomes 0 in
    // m_szRequested, so with x = 100 and a skin width of 400 the window spans 100 to 500.
    m_rcWindow = RECT{x == CW_USEDEFAULT ? 0 : x, y == CW_USEDEFAULT ? 0 : y, 0, 0};
    m_szRequested = SIZE{cx == CW_USEDEFAULT ? 0 : cx, cy == CW_USEDEFAULT ? 0 : cy};
    WindowLiveness alive = m_PaintManager.Liveness();
    SendMessage(WM_CREATE, 0, 0);  // runs InitWindow, which may destroy the window
    // The object may be gone by now, so not even m_hWnd may be read before this check.
    if (!alive) return 0;
    if (m_hWnd && (style & WS_VISIBLE)) ShowWindow(true);
    return m_hWnd;
}

LRESULT WindowImplBase::OnCreate() {
    m_PaintManager.Init(m_hWnd);
    // The host must be set before MoveWindow and SetTitle below, which would otherwise reach no
    // native window. It stays null when no factory is installed, hence the checks at each use.
    m_PaintManager.SetHost(CreateWindowHost(m_PaintManager));
    CDialogBuilder builder;
    CControlUI* root =
        builder.Create(GetSkinFolder() + GetSkinFile(), nullptr, this, &m_PaintManager);
    if (!root) {
        // The window still works (and can be closed) without its skin.
        LogKitError(L"window '" + std::wstring(GetWindowClassName()) +
                    L"' opens without its skin: " + builder.GetLastError());
        root = new CContainerUI;
    }
    m_PaintManager.AttachDialog(root);
    m_PaintManager.AddNotifier(this);
    SIZE init = m_PaintManager.GetInitSize();
    int cx = m_szRequested.cx > 0 ? m_szRequested.cx : init.cx;
    int cy = m_szRequested.cy > 0 ? m_szRequested.cy : init.cy;
    MoveWindow(RECT{m_rcWindow.left, m_rcWindow.top, m_rcWindow.left + cx, m_rcWindow.top + cy});
    if (IWindowHost* host = m_PaintManager.GetHost()) host->SetTitle(GetWindowText());
    // Runs last, so the page finds its controls, size and title in place, and no member is touched
    // after it should it destroy the window.
    InitWindow();
    return 0;
}

// Creation and final destruction bypass the page's hook. Other messages go to HandleCustomMessage,
// then the paint manager, then OnTimer or DefaultHandler, and stop at the first that takes them.
LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_CREATE) return OnCreate();
    if (uMsg == WM_NCDESTROY) {
        OnNcDestroy();
        return 0;
    }
    // The backend tells a minimise or a restore that it did not ask for (the window
    // manager's, a task bar's) as a size change of that kind.
    if (uMsg == WM_SIZE) m_bMinimized = wParam == SIZE_MINIMIZED;
    BOOL handled = FALSE;
    WindowLiveness alive = m_PaintManager.Liveness();
    LRESULT result = HandleCustomMessage(uMsg, wParam, lParam, handled);
    // The hook may have destroyed the window; the paint manager may only be used while it is
    // alive.
    if (handled || !alive) return result;
    if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, result)) return result;
    if (uMsg == WM_TIMER) {
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    }
    return DefaultHandler(uMsg, wParam, lParam);
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::DefaultHandler(UINT uMsg, WPARAM wParam, LPARAM) {
    auto& loop = platform::UiLoop::Instance();
    switch (uMsg) {
    case WM_CLOSE: {
        // The loop is ended with the close code before the handle goes. The copy is needed because
        // OnNcDestroy clears m_hWnd and may delete the object.
        HWND hwnd = m_hWnd;
        loop.EndModal(hwnd, static_cast<int>(wParam));
        loop.DestroyWindowHandle(hwnd);
        return 0;
    }
    case WM_SYSCOMMAND:
        if (wParam == SC_MINIMIZE) Minimize();
        if (wParam == SC_RESTORE) Restore();
        if (wParam == SC_CLOSE) Close(IDCANCEL);
        return 0;
    default: return 0;
    }
}

// Unregisters, clears the handle and detaches the paint manager first, so OnFinalMessage sees a
// window that has fully ended, and nothing may follow that call.
void WindowImplBase::OnNcDestroy() {
    HWND hwnd = m_hWnd;
    Windows().erase(hwnd);
    m_hWnd = 0;
    m_bVisible = false;
    m_PaintManager.Detach();
    OnFinalMessage(hwnd);  // may delete this
}

int WindowImplBase::ShowModal() {
    if (!m_hWnd) return -1;
    // The object may be deleted while the loop runs, so everything after RunModal works from this
    // copy and the loop's own records, not from members.
    HWND hwnd = m_hWnd;
    ShowWindow(true);
    int code = platform::UiLoop::Instance().RunModal(hwnd);
    // A modal window ends with its loop.
    if (platform::UiLoop::Instance().IsWindow(hwnd))
        platform::UiLoop::Instance().DestroyWindowHandle(hwnd);
    return code;
}

void WindowImplBase::Close(UINT code) {
    // Reads the atomic handle once: a second read could give 0 if the UI thread ends the window
    // between the test and the post.
    HWND hwnd = m_hWnd;
    if (hwnd) platform::UiLoop::Instance().Post(hwnd, WM_CLOSE, code, 0);
}

void WindowImplBase::ShowWindow(bool show, bool takeFocus) {
    if (!m_hWnd) return;
    m_bVisible = show;
    if (show) m_bMinimized = false;
    if (IWindowHost* host = m_PaintManager.GetHost()) host->Show(show);
    if (show) m_PaintManager.NeedUpdate();
}

// Centres over the parent's client area for a child, over a visible, unminimised owner for other
// windows, and over the work area otherwise. A child 300 wide in a parent 800 wide gets left =
// 250.
void WindowImplBase::CenterWindow() {
    int width = m_rcWindow.right - m_rcWindow.left;
    int height = m_rcWindow.bottom - m_rcWindow.top;
    RECT area = platform::GetScreenMetrics().workArea;
    RECT over = area;
    HWND parent = platform::UiLoop::Instance().GetParent(m_hWnd);
    if (WindowImplBase* owner = FromHandle(parent)) {
        if (m_dwStyle & WS_CHILD)
            over = RECT{0, 0, owner->m_rcWindow.right - owner->m_rcWindow.left,
                        owner->m_rcWindow.bottom - owner->m_rcWindow.top};
        else if (owner->IsWindowVisible() && !owner->IsMinimized())
            over = owner->m_rcWindow;
    }
    int left = over.left + (over.right - over.left - width) / 2;
    int top = over.top + (over.bottom - over.top - height) / 2;
    if (!(m_dwStyle & WS_CHILD)) {
        // Keeps the window inside the work area, and the top left corner wins if it is too big:
        // 2000 wide on an area from 0 to 1920 gives -40, then -80, then 0.
        left = std::max(area.left, std::min(left, area.right - width));
        top = std::max(area.top, std::min(top, area.bottom - height));
    }
    MoveWindow(RECT{left, top, left + width, top + height});
}

void WindowImplBase::MoveWindow(const RECT& rc) {
    m_rcWindow = rc;
    // An inverted rectangle, say left 100 and right 80, gives the controls a width of 0, while
    // m_rcWindow and the host get it as passed.
    m_PaintManager.SetClientSize(
        SIZE{std::max(0, rc.right - rc.left), std::max(0, rc.bottom - rc.top)});
    if (IWindowHost* host = m_PaintManager.GetHost()) host->SetRect(rc);
}

void WindowImplBase::ResizeClient(int cx, int cy) {
    MoveWindow(RECT{m_rcWindow.left, m_rcWindow.top, m_rcWindow.left + cx, m_rcWindow.top + cy});
}

void WindowImplBase::SetWindowText(const std::wstring& title) {
    // The loop holds the text that GetWindowText reads back; the host only displays it.
    platform::UiLoop::Instance().SetWindowText(m_hWnd, title);
    if (IWindowHost* host = m_PaintManager.GetHost()) host->SetTitle(title);
}

void WindowImplBase::SetShownTitle(const std::wstring& title) {
    m_sShownTitle = title;
    if (IWindowHost* host = m_PaintManager.GetHost()) host->SetShownTitle(title);
}

std::wstring WindowImplBase::GetWindowText() const {
    return platform::UiLoop::Instance().GetWindowText(m_hWnd);
}

void WindowImplBase::SetTopMost(bool topMost) {
    if (topMost)
        m_dwExStyle |= WS_EX_TOPMOST;
    else
        m_dwExStyle &= ~WS_EX_TOPMOST;
    if (IWindowHost* host = m_PaintManager.GetHost()) host->SetTopMost(topMost);
}

void WindowImplBase::Minimize() {
    m_bMinimized = true;
    if (IWindowHost* host = m_PaintManager.GetHost()) host->Minimize();
}

void WindowImplBase::Restore() {
    m_bMinimized = false;
    if (IWindowHost* host = m_PaintManager.GetHost()) host->Restore();
}

LRESULT WindowImplBase::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return platform::UiLoop::Instance().SendMessage(m_hWnd, uMsg, wParam, lParam);
}

bool WindowImplBase::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return platform::UiLoop::Instance().Post(m_hWnd, uMsg, wParam, lParam);
}

}  // namespace kit
