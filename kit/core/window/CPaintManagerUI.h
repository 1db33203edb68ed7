#pragma once
// One window's control tree and what works on it: lookup by name, input to events,
// notifications, control timers, focus and hover, fonts and defaults, lazy layout.
// Split into a focus tracker, a timer table, a notifier list and a resource cache.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/core/skin/ResourceCache.h"
#include "kit/core/window/FocusTracker.h"
#include "kit/core/window/NotifierList.h"
#include "kit/core/window/TimerTable.h"
#include "kit/core/window/WindowHost.h"
#include "kit/core/window/WindowLiveness.h"

namespace kit {

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    void Init(HWND hwnd);
    void Detach();  // the window is gone; the controls stay until the manager dies
    HWND GetPaintWindow() const { return m_hWnd; }
    static void SetResourcePath(const std::wstring& path) { ResourceCache::SetResourcePath(path); }
    static std::wstring GetResourcePath() { return ResourceCache::GetResourcePath(); }
    static const std::vector<CPaintManagerUI*>& All();
    // Turns false when this manager dies; take it before calling into page code.
    WindowLiveness Liveness() const { return WindowLiveness(m_alive); }

    // Tree.
    bool AttachDialog(CControlUI* root);
    CControlUI* GetRoot() const { return m_pRoot; }
    // Attaches a subtree to this manager and registers its names and groups.
    bool InitControls(CControlUI* control, CControlUI* parent = nullptr);
    // Forgets a subtree that leaves the window (names, focus, hover, groups, timers).
    void ReapObjects(CControlUI* control);
    // Deletes the control once no input is being dispatched (a handler may remove the
    // very card whose button it is running for).
    void AddDelayedCleanup(CControlUI* control);
    CControlUI* FindControl(const std::wstring& name);
    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* parent, const std::wstring& name) const;
    std::vector<CControlUI*> FindSubControlsByClass(CControlUI* parent,
                                                    const std::wstring& cls) const;
    void RegisterName(CControlUI* control);
    void UnregisterName(CControlUI* control);

    // Option groups.
    void AddOptionGroup(const std::wstring& group, CControlUI* control);
    const std::vector<CControlUI*>* GetOptionGroup(const std::wstring& group) const;
    void RemoveOptionGroup(const std::wstring& group, CControlUI* control);

    // Focus and capture.
    CControlUI* GetFocus() const { return m_focus.Focus(); }
    void SetFocus(CControlUI* control);
    CControlUI* GetHot() const { return m_focus.Hot(); }
    void SetCapture(CControlUI* control) { m_focus.SetCapture(control); }
    void ReleaseCapture() { m_focus.ReleaseCapture(); }
    CControlUI* GetCapture() const { return m_focus.Capture(); }
    POINT GetMousePos() const { return m_ptLastMouse; }

    // Control timers ("timer" notifications).
    bool SetTimer(CControlUI* control, UINT id, UINT elapseMs);
    bool KillTimer(CControlUI* control, UINT id);
    void KillTimer(CControlUI* control);

    // Notifications.
    bool AddNotifier(INotifyUI* notifier) { return m_notifiers.Add(notifier); }
    bool RemoveNotifier(INotifyUI* notifier) { return m_notifiers.Remove(notifier); }
    // False when a handler destroyed the window (this manager and its controls are gone).
    bool SendNotify(CControlUI* control, const std::wstring& type, WPARAM wParam = 0,
                    LPARAM lParam = 0);
    bool SendNotify(TNotifyUI& msg);
    // Told of every press in any window, before it is handled (pop-up menus close on it).
    static void SetPointerDownHook(std::function<void(HWND)> hook);
    // Sees every notification of every window first (tests record through it).
    static void SetNotifyObserver(std::function<void(const TNotifyUI&, CPaintManagerUI&)> observer);

    // Resources.
    ResourceCache& Resources() { return m_resources; }
    const ResourceCache& Resources() const { return m_resources; }
    void AddFont(int id, const std::wstring& name, int size, bool bold, bool underline, bool italic,
                 bool isDefault = false);
    const TFontInfo& GetFontInfo(int index) const { return m_resources.GetFont(index); }
    SIZE MeasureText(const std::wstring& text, int font) const;
    void AddDefaultAttributeList(const std::wstring& cls, const std::wstring& list) {
        m_resources.SetDefaultAttributes(cls, list);
    }
    std::wstring GetDefaultAttributeList(const std::wstring& cls) const;
    void ReloadImages() { kit::ReloadImages(*this); }

    // Window geometry (the window base keeps these up to date).
    SIZE GetInitSize() const { return m_szInit; }
    void SetInitSize(int cx, int cy) { m_szInit = SIZE{cx, cy}; }
    SIZE GetClientSize() const { return m_szClient; }
    void SetClientSize(SIZE size);
    void SetHost(std::unique_ptr<IWindowHost> host) { m_host = std::move(host); }
    IWindowHost* GetHost() const { return m_host.get(); }

    // Layout runs lazily, like painting: before input, before reads, or from the loop.
    void NeedUpdate();
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void UpdateLayout();
    void Invalidate(const RECT& rc);
    bool IsWindowInitSent() const { return m_bWindowInitSent; }

    // Window messages: input, control timers, size, WM_ENABLE. True when consumed.
    bool MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    // These three return false when a handler destroyed the window.
    bool MouseMove(POINT pt);
    bool DispatchEvent(CControlUI* control, int type, POINT pt, WPARAM wParam = 0, wchar_t key = 0);
    bool DispatchInput(UINT msg, WPARAM wParam, LPARAM lParam);
    // Escape and Enter: the focused control first, then the window's close or default button.
    bool WindowKey(WPARAM key);
    CControlUI* WindowButton(WPARAM key);  // the skin's "cancelbutton" / "defaultbutton"
    // A modal loop took the window's input: capture, pushed and hover states end.
    bool EndPointerStates();
    // The window has its input back: hover is found again where the pointer is.
    bool FindPointerAgain();
    void EndDispatch();
    bool Holds(CControlUI* control) const;  // control is part of this window's tree
    void PostDelayedCleanup();
    void ProcessDelayedCleanup();
    void SchedulePaint();

    HWND m_hWnd = 0;
    CControlUI* m_pRoot = nullptr;
    FocusTracker m_focus;
    TimerTable m_timers;
    NotifierList m_notifiers;
    ResourceCache m_resources;
    std::unique_ptr<IWindowHost> m_host;
    std::unordered_map<std::wstring, CControlUI*> m_names;
    bool m_bNamesDirty = false;
    std::map<std::wstring, std::vector<CControlUI*>> m_groups;
    std::vector<CControlUI*> m_delayedCleanup;
    int m_nDispatchDepth = 0;
    SIZE m_szInit{};
    SIZE m_szClient{};
    POINT m_ptLastMouse{};
    bool m_bUpdateNeeded = true;
    bool m_bPaintPosted = false;
    bool m_bWindowInitSent = false;
    bool m_bTearingDown = false;
    std::shared_ptr<bool> m_alive;
};

}  // namespace kit
