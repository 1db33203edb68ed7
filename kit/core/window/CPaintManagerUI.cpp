/*
 * Runs one window's control tree: it turns window messages into control events and notifications,
 * and lays the tree out on demand. Input enters at MessageHandler, which brings the layout up to
 * date and passes the message to DispatchInput; from there DispatchEvent reaches the control and
 * SendNotify the observer and the notifiers. Handlers may remove controls or destroy the window,
 * so two guards run through the code: a liveness token checked after calls out, and a dispatch
 * depth that holds back deletion of removed controls until the outermost dispatch ends. The
 * manager list, the observer and the press hook are shared by all windows.
 */
#include "kit/core/window/CPaintManagerUI.h"

#include <algorithm>

#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CControlUI.h"
#include "platform/loop/UiLoop.h"

namespace kit {
namespace {
// Function-local statics are built on first use, so a manager created during static initialization
// still finds its list.
std::vector<CPaintManagerUI*>& Managers() {
    static std::vector<CPaintManagerUI*> managers;
    return managers;
}
std::function<void(const TNotifyUI&, CPaintManagerUI&)>& Observer() {
    static std::function<void(const TNotifyUI&, CPaintManagerUI&)> observer;
    return observer;
}
std::function<void(HWND)>& PointerDownHook() {
    static std::function<void(HWND)> hook;
    return hook;
}
// These are the messages held back while the window does not accept input. Timer, enable and size
// messages are handled before this test and so still get through.
bool IsInputMessage(UINT msg) {
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: return true;
    default: return false;
    }
}
}  // namespace

CPaintManagerUI::CPaintManagerUI() : m_alive(std::make_shared<bool>(true)) {
    Managers().push_back(this);
}

// The liveness flag drops first, so tasks already posted see it and leave the dying manager alone.
// Controls waiting for deletion go next, and the tree goes last.
CPaintManagerUI::~CPaintManagerUI() {
    *m_alive = false;
    // Makes ReapObjects return at once when controls being deleted call back into the manager;
    // their timers and names need no separate removal now.
    m_bTearingDown = true;
    auto& all = Managers();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    m_nDispatchDepth = 0;
    ProcessDelayedCleanup();
    CControlUI* root = m_pRoot;
    // Cleared before the delete so that lookups made by a control's destructor find no root
    // instead of a half-destroyed tree.
    m_pRoot = nullptr;
    m_names.clear();
    m_groups.clear();
    delete root;
}

const std::vector<CPaintManagerUI*>& CPaintManagerUI::All() { return Managers(); }

void CPaintManagerUI::Init(HWND hwnd) {
    m_hWnd = hwnd;
    // A new handle gets its own "windowinit" after its first layout.
    m_bWindowInitSent = false;
}

void CPaintManagerUI::Detach() {
    m_hWnd = 0;
    m_host.reset();
}

bool CPaintManagerUI::AttachDialog(CControlUI* root) {
    if (!root) return false;
    // Attaching the same root again must not queue it for deletion, so only a different old root
    // is reaped and handed to the delayed cleanup.
    if (m_pRoot && m_pRoot != root) {
        ReapObjects(m_pRoot);
        AddDelayedCleanup(m_pRoot);
    }
    m_pRoot = root;
    NeedUpdate();
    return InitControls(root, nullptr);
}

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
    if (!control) return false;
    // Without an explicit parent the control keeps the one it already has, so a subtree can be
    // initialized again in place.
    control->SetManager(this, parent ? parent : control->GetParent(), true);
    return true;
}

void CPaintManagerUI::RegisterName(CControlUI* control) {
    // emplace does not overwrite, so of two controls with the same name the first one registered
    // stays the one found.
    if (!control->GetName().empty()) m_names.emplace(control->GetName(), control);
}

void CPaintManagerUI::UnregisterName(CControlUI* control) {
    if (control->GetName().empty()) return;
    auto it = m_names.find(control->GetName());
    // The entry may belong to another control with the same name; only the control that owns it
    // may take it out.
    if (it != m_names.end() && it->second == control) {
        m_names.erase(it);
        m_bNamesDirty = true;  // another control may carry the same name
    }
}

void CPaintManagerUI::ReapObjects(CControlUI* control) {
    if (!control || m_bTearingDown) return;
    // Focus and timers go before the names, and all of it while the subtree is still intact, since
    // ForEach has to walk it. Deleting the control is a separate step, left to the caller.
    m_focus.Forget(control);
    for (UINT_PTR id : m_timers.RemoveSubtree(control))
        if (m_hWnd) platform::UiLoop::Instance().KillTimer(m_hWnd, id);
    control->ForEach([this](CControlUI* c) {
        UnregisterName(c);
        c->OnReap(*this);
    });
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* control) {
    if (!control) return;
    control->SetParent(nullptr);
    m_delayedCleanup.push_back(control);
    // During a dispatch nothing is posted here: EndDispatch or SendNotify sees to the queue when
    // the depth returns to zero.
    if (m_nDispatchDepth == 0) PostDelayedCleanup();
}

void CPaintManagerUI::PostDelayedCleanup() {
    WindowLiveness alive = Liveness();
    platform::UiLoop::Instance().Post([this, alive] {
        // The depth is tested again because the task can run in a loop nested inside a handler.
        // The queue is then left for the end of that dispatch.
        if (alive && m_nDispatchDepth == 0) ProcessDelayedCleanup();
    });
}

void CPaintManagerUI::ProcessDelayedCleanup() {
    // A destructor may queue further controls. Swapping the list out keeps the iteration valid,
    // and the outer loop repeats until nothing new was added.
    while (!m_delayedCleanup.empty()) {
        std::vector<CControlUI*> batch;
        batch.swap(m_delayedCleanup);
        for (CControlUI* c : batch) delete c;
    }
}

CControlUI* CPaintManagerUI::FindControl(const std::wstring& name) {
    auto it = m_names.find(name);
    if (it != m_names.end()) return it->second;
    // The map is rebuilt only on a miss after a name was removed. If "ok" was carried by two
    // controls and the registered one left, this walk finds the second. With the flag down, a miss
    // costs no walk.
    if (m_bNamesDirty && m_pRoot) {
        m_names.clear();
        m_pRoot->ForEach([this](CControlUI* c) { RegisterName(c); });
        m_bNamesDirty = false;
        it = m_names.find(name);
        if (it != m_names.end()) return it->second;
    }
    return nullptr;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    return m_pRoot ? m_pRoot->FindControlAt(pt) : nullptr;
}

// Walks the subtree instead of the name map, so it can find a control whose name is also used
// elsewhere in the window. A null parent means the root, and the first match in walking order
// wins.
CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent,
                                                  const std::wstring& name) const {
    CControlUI* found = nullptr;
    if (!parent) parent = m_pRoot;
    if (!parent) return nullptr;
    parent->ForEach([&](CControlUI* c) {
        if (!found && c->GetName() == name) found = c;
    });
    return found;
}

std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* parent,
                                                                 const std::wstring& cls) const {
    std::vector<CControlUI*> found;
    if (!parent) parent = m_pRoot;
    if (parent)
        parent->ForEach([&](CControlUI* c) {
            if (c->GetClass() == cls) found.push_back(c);
        });
    return found;
}

void CPaintManagerUI::AddOptionGroup(const std::wstring& group, CControlUI* control) {
    auto& members = m_groups[group];
    // A control that is initialized twice must still appear once in its group.
    if (std::find(members.begin(), members.end(), control) == members.end())
        members.push_back(control);
}

const std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(const std::wstring& group) const {
    auto it = m_groups.find(group);
    return it == m_groups.end() ? nullptr : &it->second;
}

void CPaintManagerUI::RemoveOptionGroup(const std::wstring& group, CControlUI* control) {
    auto it = m_groups.find(group);
    if (it == m_groups.end()) return;
    // The group stays in the map even when its last member leaves, so GetOptionGroup then returns
    // an empty list, not null.
    it->second.erase(std::remove(it->second.begin(), it->second.end(), control), it->second.end());
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
    if (control == m_focus.Focus()) return;
    // Null passes this test and clears the focus. A control of another window, or one disabled
    // itself or through a container, leaves the focus where it was.
    if (control && (control->GetManager() != this || !control->IsEnabledInTree())) return;
    // The tracker changes before any event goes out, so a handler that asks for the focus already
    // sees the new state.
    CControlUI* old = m_focus.SetFocus(control);
    if (old) {
        if (!DispatchEvent(old, UIEVENT_KILLFOCUS, m_ptLastMouse)) return;
        if (!SendNotify(old, kNotifyKillFocus)) return;
    }
    // A "killfocus" handler may have moved the focus elsewhere or removed the control.
    if (control && m_focus.Focus() == control) {
        if (!DispatchEvent(control, UIEVENT_SETFOCUS, m_ptLastMouse)) return;
        SendNotify(control, kNotifySetFocus);
    }
}

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT id, UINT elapseMs) {
    if (!control || !m_hWnd) return false;
    // Controls choose their own timer ids, which may clash within a window. The table hands out
    // the id used with the window, and MessageHandler maps it back on WM_TIMER.
    UINT_PTR windowId = m_timers.Add(control, id);
    return platform::UiLoop::Instance().SetTimer(m_hWnd, windowId, elapseMs);
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT id) {
    UINT_PTR windowId = 0;
    // The table yields the window's id for the pair; an unknown pair returns false and the loop is
    // not asked.
    if (!m_timers.Remove(control, id, windowId)) return false;
    if (m_hWnd) platform::UiLoop::Instance().KillTimer(m_hWnd, windowId);
    return true;
}

void CPaintManagerUI::KillTimer(CControlUI* control) {
    for (UINT_PTR windowId : m_timers.RemoveControl(control))
        if (m_hWnd) platform::UiLoop::Instance().KillTimer(m_hWnd, windowId);
}

bool CPaintManagerUI::SendNotify(CControlUI* control, const std::wstring& type, WPARAM wParam,
                                 LPARAM lParam) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = control;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.ptMouse = m_ptLastMouse;
    if (control) msg.sVirtualWnd = control->GetVirtualWnd();
    return SendNotify(msg);
}

bool CPaintManagerUI::SendNotify(TNotifyUI& msg) {
    WindowLiveness alive = Liveness();
    // Counts as a dispatch, so a control removed by a handler outlives the notification. The false
    // return skips the decrement because the manager holding the counter is gone by then.
    ++m_nDispatchDepth;
    if (auto& observer = Observer()) observer(msg, *this);
    if (!alive || !m_notifiers.Send(msg, alive)) return false;
    // Sent from outside input (a page selecting an item): what the handlers removed goes
    // once the caller is done with it.
    if (--m_nDispatchDepth == 0 && !m_delayedCleanup.empty()) PostDelayedCleanup();
    return true;
}

void CPaintManagerUI::SetPointerDownHook(std::function<void(HWND)> hook) {
    PointerDownHook() = std::move(hook);
}

void CPaintManagerUI::SetNotifyObserver(
    std::function<void(const TNotifyUI&, CPaintManagerUI&)> observer) {
    Observer() = std::move(observer);
}

void CPaintManagerUI::AddFont(int id, const std::wstring& name, int size, bool bold, bool underline,
                              bool italic, bool isDefault) {
    TFontInfo font;
    font.name = name;
    font.size = size;
    font.bold = bold;
    font.underline = underline;
    font.italic = italic;
    m_resources.AddFont(id, font, isDefault);
}

SIZE CPaintManagerUI::MeasureText(const std::wstring& text, int font) const {
    return GetTextMetrics().MeasureText(text, m_resources.GetFont(font));
}

std::wstring CPaintManagerUI::GetDefaultAttributeList(const std::wstring& cls) const {
    const std::wstring* list = m_resources.DefaultAttributes(cls);
    return list ? *list : std::wstring();
}

void CPaintManagerUI::SetClientSize(SIZE size) {
    // An unchanged size asks for no layout, so repeated size messages cost nothing.
    if (size.cx == m_szClient.cx && size.cy == m_szClient.cy) return;
    m_szClient = size;
    NeedUpdate();
}

void CPaintManagerUI::NeedUpdate() {
    m_bUpdateNeeded = true;
    // Shown, hidden or moved controls are painted with the next pass, input or not.
    if (m_host) m_host->Invalidate(RECT{0, 0, m_szClient.cx, m_szClient.cy});
    SchedulePaint();
}

void CPaintManagerUI::Invalidate(const RECT& rc) {
    if (m_host) m_host->Invalidate(rc);
    SchedulePaint();
}

void CPaintManagerUI::SchedulePaint() {
    // However many changes are made before the loop gets to the task, one task serves them all.
    // Without a window nothing is posted, but the update flag set by NeedUpdate stays up for
    // later.
    if (m_bPaintPosted || !m_hWnd) return;
    m_bPaintPosted = true;
    // Stands in for WM_PAINT: coalesced, run by the loop when it gets to it.
    WindowLiveness alive = Liveness();
    platform::UiLoop::Instance().Post([this, alive] {
        if (!alive) return;
        // Lowered before the layout, so that a change made during it can post the next pass.
        m_bPaintPosted = false;
        if (m_hWnd) UpdateLayout();
    });
}

void CPaintManagerUI::UpdateLayout() {
    if (!m_pRoot) return;
    if (m_bUpdateNeeded) {
        // Lowered before SetPos, so that finding it raised afterwards means a control asked again
        // during the pass. At most two passes run here, which keeps controls that keep asking from
        // looping forever.
        m_bUpdateNeeded = false;
        m_pRoot->SetPos(RECT{0, 0, m_szClient.cx, m_szClient.cy}, false);
        // A control that changed size inside the pass asks again; one more pass settles it.
        if (m_bUpdateNeeded) {
            m_bUpdateNeeded = false;
            m_pRoot->SetPos(RECT{0, 0, m_szClient.cx, m_szClient.cy}, false);
        }
        if (m_host) m_host->LayoutDone();
    }
    if (!m_bWindowInitSent && m_hWnd) {
        // Set before sending: a "windowinit" handler that triggers another layout would otherwise
        // get the notification again.
        m_bWindowInitSent = true;
        SendNotify(m_pRoot, kNotifyWindowInit);
    }
}

bool CPaintManagerUI::DispatchEvent(CControlUI* control, int type, POINT pt, WPARAM wParam,
                                    wchar_t key) {
    // No target counts as success, so callers can pass the result of a hit test unchecked; false
    // is kept for a destroyed window.
    if (!control) return true;
    WindowLiveness alive = Liveness();
    TEventUI e;
    e.Type = type;
    e.pSender = control;
    e.ptMouse = pt;
    e.wParam = wParam;
    e.chKey = key;
    control->DoEvent(e);
    // Reads the local token, not a member, because DoEvent may have destroyed this manager.
    return alive.Alive();
}

bool CPaintManagerUI::Holds(CControlUI* control) const {
    return control && m_pRoot && (control == m_pRoot || control->IsDescendantOf(m_pRoot));
}

bool CPaintManagerUI::MouseMove(POINT pt) {
    m_ptLastMouse = pt;
    CControlUI* deepest = FindControl(pt);
    std::vector<CControlUI*> left, entered;
    // The tracker works out which controls the pointer left and entered since the last move. All
    // leave events go out before the first enter event, and each step stops the rest if the window
    // is gone.
    m_focus.Hover(deepest, left, entered);
    for (CControlUI* c : left)
        if (!DispatchEvent(c, UIEVENT_MOUSELEAVE, pt) || !SendNotify(c, kNotifyMouseLeave))
            return false;
    for (CControlUI* c : entered)
        if (!DispatchEvent(c, UIEVENT_MOUSEENTER, pt) || !SendNotify(c, kNotifyMouseEnter))
            return false;
    // Read after the handlers above, which may have changed the capture. A capturing control gets
    // the moves even when the pointer is outside it, which is what dragging relies on.
    CControlUI* target = m_focus.Capture() ? m_focus.Capture() : m_focus.Hot();
    return DispatchEvent(target, UIEVENT_MOUSEMOVE, pt);
}

bool CPaintManagerUI::EndPointerStates() {
    WindowLiveness alive = Liveness();
    if (CControlUI* captured = m_focus.Capture()) {
        // Released before the event, so the handler sees the capture as already ended, and the
        // MouseMove below goes to no captured control.
        m_focus.ReleaseCapture();
        if (!DispatchEvent(captured, UIEVENT_CAPTURELOST, m_ptLastMouse)) return false;
    }
    // Off every control, as when the pointer leaves the window.
    return MouseMove(POINT{-1, -1}) && alive;
}

bool CPaintManagerUI::FindPointerAgain() {
    POINT pt{};
    if (!m_host || !m_host->PointerInClient(pt)) return true;
    // The hit test uses control positions, so a pending layout has to run before the pointer is
    // looked up.
    UpdateLayout();
    return MouseMove(pt);
}

void CPaintManagerUI::EndDispatch() {
    // Only call this while the manager is alive; callers skip it when a dispatch step returned
    // false. Nested dispatches just lower the count, and the outermost one deletes what was
    // removed.
    if (--m_nDispatchDepth == 0) ProcessDelayedCleanup();
}

// Every step that can reach page code is followed by a check: a handler may destroy the
// window, and then neither this manager nor any control may be touched again.
bool CPaintManagerUI::MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    if (msg == WM_TIMER) {
        CControlUI* control = nullptr;
        UINT id = 0;
        // An id missing from the table is not a control timer; returning false leaves it to the
        // window.
        if (!m_timers.Lookup(wParam, control, id)) return false;
        ++m_nDispatchDepth;
        if (DispatchEvent(control, UIEVENT_TIMER, m_ptLastMouse, id)) EndDispatch();
        return true;
    }
    if (msg == WM_ENABLE) {
        ++m_nDispatchDepth;
        if (wParam ? FindPointerAgain() : EndPointerStates()) EndDispatch();
        return false;  // the window's own handler may want it too
    }
    if (msg == WM_SIZE) {
        // The low 16 bits hold the width and the next 16 the height: 0x02580320 gives 0x0320 = 800
        // by 0x0258 = 600.
        SetClientSize(
            SIZE{static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF)});
        return false;
    }
    if (!IsInputMessage(msg)) return false;
    if (m_hWnd && !platform::UiLoop::Instance().AcceptsInput(m_hWnd))
        return true;  // a modal loop runs
    WindowLiveness alive = Liveness();
    if ((msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_LBUTTONDBLCLK) &&
        PointerDownHook()) {
        // The hook may close windows, this one included, hence the check right after it.
        PointerDownHook()(m_hWnd);
        if (!alive) return true;
    }
    UpdateLayout();  // the first layout sends "windowinit"
    if (!alive) return true;
    // Raised only after the layout, whose "windowinit" handler may destroy the window. From here
    // on, removed controls stay allocated until EndDispatch.
    ++m_nDispatchDepth;
    if (DispatchInput(msg, wParam, lParam)) EndDispatch();
    return true;
}

CControlUI* CPaintManagerUI::WindowButton(WPARAM key) {
    std::vector<std::wstring> names;
    if (key == VK_RETURN) {
        // A window of steps names each step's confirm button: the first one shown is it.
        std::wstring list = m_resources.WindowAttribute(L"defaultbutton");
        // Splits at commas: "btnNext,btnOk" gives "btnNext" from 0 to 7, then "btnOk" from 8, and
        // the position 14 ends the loop. An empty attribute gives one empty name, which is skipped
        // below.
        for (std::size_t at = 0; at <= list.size();) {
            std::size_t comma = std::min(list.find(L',', at), list.size());
            names.push_back(list.substr(at, comma - at));
            at = comma + 1;
        }
    } else {
        // The skins' close buttons go by these names where no other is named.
        names = {m_resources.WindowAttribute(L"cancelbutton"), L"btnClose", L"closebtn"};
    }
    for (const std::wstring& name : names) {
        if (name.empty()) continue;
        CControlUI* c = FindControl(name);
        bool shown = c != nullptr;
        // Visibility is checked up the whole parent chain, because a button on a hidden step may
        // itself still be marked visible.
        for (CControlUI* p = c; p && shown; p = p->GetParent()) shown = p->IsVisible();
        if (shown && c->IsEnabledInTree()) return c;
    }
    return nullptr;
}

bool CPaintManagerUI::WindowKey(WPARAM key) {
    CControlUI* focus = m_focus.Focus();
    if (focus && focus->IsEnabledInTree()) {
        // A button keeps its own Enter.
        if (key == VK_RETURN && dynamic_cast<CButtonUI*>(focus))
            return DispatchEvent(focus, UIEVENT_KEYDOWN, m_ptLastMouse, key,
                                 static_cast<wchar_t>(key));
        if (!DispatchEvent(focus, UIEVENT_KEYDOWN, m_ptLastMouse, key, static_cast<wchar_t>(key)))
            return false;
    }
    // A top-level window's Escape is its close button, Enter its default button; pages keep
    // their own keys.
    if (!m_hWnd || platform::UiLoop::Instance().IsChildWindow(m_hWnd)) return true;
    CControlUI* button = WindowButton(key);
    if (!button) return true;
    WindowLiveness alive = Liveness();
    // Reached even when the focused control was given the key, so Escape in an edit field, for
    // example, still activates the close button of a top-level window.
    button->Activate();
    return static_cast<bool>(alive);
}

bool CPaintManagerUI::DispatchInput(UINT msg, WPARAM wParam, LPARAM lParam) {
    POINT pt = PointFromParam(lParam);
    switch (msg) {
    case WM_MOUSEMOVE: return MouseMove(pt);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Hover and the last mouse position are brought up to date first, so the control gets its
        // enter event before the press even if no move message came.
        if (!MouseMove(pt)) return false;
        CControlUI* control = FindControl(pt);
        if (!control) return true;
        // A disabled control takes no focus, but it still captures and gets the press, so the
        // press does not fall through to something else.
        if (control->IsEnabledInTree()) {
            WindowLiveness alive = Liveness();
            SetFocus(control);
            if (!alive) return false;
            // A focus handler took the control out: it must not keep the capture.
            if (!Holds(control)) return true;
        }
        m_focus.SetCapture(control);
        return DispatchEvent(control, msg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK,
                             pt);
    }
    case WM_LBUTTONUP: {
        m_ptLastMouse = pt;
        // The release goes to the control that was pressed, even when the pointer has since moved
        // off it. Capture ends before the event, so a handler can take a new one that lasts.
        CControlUI* control = m_focus.Capture() ? m_focus.Capture() : FindControl(pt);
        m_focus.ReleaseCapture();
        return DispatchEvent(control, UIEVENT_BUTTONUP, pt);
    }
    case WM_RBUTTONDOWN: return DispatchEvent(FindControl(pt), UIEVENT_RBUTTONDOWN, pt);
    case WM_RBUTTONUP: {
        CControlUI* control = FindControl(pt);
        if (!DispatchEvent(control, UIEVENT_RBUTTONUP, pt)) return false;
        // A disabled control (or one inside a disabled container) offers no menu either.
        if (!Holds(control) || !control->IsEnabledInTree()) return true;
        // The nearest control up the chain that uses a context menu sends the notification, so a
        // list can answer for its rows. lParam passes on the press position.
        for (CControlUI* c = control; c; c = c->GetParent())
            if (c->IsContextMenuUsed()) return SendNotify(c, kNotifyMenu, 0, lParam);
        return true;
    }
    case WM_MOUSEWHEEL:
        // Goes to the control under the last known pointer position, not the focused one; the
        // point decoded from lParam is not used here.
        return DispatchEvent(FindControl(m_ptLastMouse), UIEVENT_SCROLLWHEEL, m_ptLastMouse,
                             wParam);
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE || wParam == VK_RETURN) return WindowKey(wParam);
        [[fallthrough]];
    case WM_KEYUP:
    case WM_CHAR: {
        CControlUI* focus = m_focus.Focus();
        // Keys without an enabled focused control are dropped, and the message still counts as
        // handled.
        if (!focus || !focus->IsEnabledInTree()) return true;
        int type = msg == WM_KEYDOWN ? UIEVENT_KEYDOWN
                   : msg == WM_KEYUP ? UIEVENT_KEYUP
                                     : UIEVENT_CHAR;
        return DispatchEvent(focus, type, m_ptLastMouse, wParam, static_cast<wchar_t>(wParam));
    }
    default: return true;
    }
}

}  // namespace kit
