/*
 * Holds the state that controls share and turns its changes into requests to the paint manager.
 * Layout setters ask for a new layout pass, appearance setters only for a repaint, and without a
 * manager both just store the value. SetAttribute reads skin text into these setters and
 * GetAttribute reads it back. Events a control doesn't handle climb through m_pParent, while
 * Notify sends results out and returns false once a handler has destroyed the window.
 */
#include "kit/core/controls/CControlUI.h"

#include <algorithm>
#include <string_view>

#include "kit/core/KitLog.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/skin/AttributeParser.h"
#include "kit/core/window/CPaintManagerUI.h"

namespace kit {

using namespace std::string_view_literals;

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    // The flag drops before the manager is told, so code that checks its token during the reaping
    // already sees this control as gone.
    if (m_alive) *m_alive = false;
    if (m_pManager) m_pManager->ReapObjects(this);
}

WindowLiveness CControlUI::Liveness() const {
    // All tokens share this one flag, which the destructor writes through. A control nobody
    // watches never allocates it.
    if (!m_alive) m_alive = std::make_shared<bool>(true);
    return WindowLiveness(m_alive);
}

void CControlUI::SetName(const std::wstring& name) {
    if (name == m_sName) return;
    // Must run while m_sName still holds the old name, just as RegisterName needs the new one.
    if (m_pManager) m_pManager->UnregisterName(this);
    m_sName = name;
    if (m_pManager) m_pManager->RegisterName(this);
}

void CControlUI::SetText(const std::wstring& text) {
    if (m_sText == text) return;
    m_sText = text;
    Invalidate();
}

// With init false only the pointers change and the name is not registered.
void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    m_pManager = manager;
    m_pParent = parent;
    if (init && manager) manager->RegisterName(this);
}

// A control is not its own descendant, so the focus checks below compare with this separately.
bool CControlUI::IsDescendantOf(const CControlUI* ancestor) const {
    if (!ancestor) return false;
    for (const CControlUI* p = m_pParent; p; p = p->m_pParent)
        if (p == ancestor) return true;
    return false;
}

// A plain control has no children, so it visits only itself.
void CControlUI::ForEach(const std::function<void(CControlUI*)>& fn) { fn(this); }

void CControlUI::SetVisible(bool visible) {
    if (m_bVisible == visible) return;
    // IsVisible also depends on the internal flag, so the state is compared before and after: only
    // a control that really disappears gives up the focus, whether it or something inside it held
    // it.
    bool wasVisible = IsVisible();
    m_bVisible = visible;
    if (wasVisible && !IsVisible() && m_pManager && m_pManager->GetFocus() &&
        (m_pManager->GetFocus() == this || m_pManager->GetFocus()->IsDescendantOf(this)))
        m_pManager->SetFocus(nullptr);
    NeedParentUpdate();
}

// A second switch, combined with m_bVisible in IsVisible. Hiding a control here leaves its own
// setting untouched for when it is shown again.
void CControlUI::SetInternVisible(bool visible) {
    m_bInternVisible = visible;
    if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

void CControlUI::SetEnabled(bool enabled) {
    if (m_bEnabled == enabled) return;
    m_bEnabled = enabled;
    if (!enabled && m_pManager) {
        CControlUI* focus = m_pManager->GetFocus();
        if (focus && (focus == this || focus->IsDescendantOf(this))) {
            // Has to be taken before the focus moves; afterwards this object may no longer exist
            // to be asked.
            WindowLiveness alive = Liveness();
            m_pManager->SetFocus(nullptr);  // "killfocus" handlers may remove this control
            if (!alive) return;
        }
    }
    Invalidate();
}

bool CControlUI::IsEnabledInTree() const {
    for (const CControlUI* c = this; c; c = c->m_pParent)
        if (!c->IsEnabled()) return false;
    return true;
}

void CControlUI::SetFocus() {
    if (m_pManager) m_pManager->SetFocus(this);
}

void CControlUI::SetPos(RECT rc, bool needInvalidate) {
    // A reversed rectangle collapses to zero size instead of giving a negative one: left 50 with
    // right 30 becomes right 50, width 0.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    m_rcItem = rc;
    if (needInvalidate) Invalidate();
}

void CControlUI::SetPadding(RECT rc) {
    m_rcPadding = rc;
    NeedParentUpdate();
}

void CControlUI::SetFixedXY(SIZE xy) {
    m_cXY = xy;
    NeedParentUpdate();
}

void CControlUI::SetFixedWidth(int cx) {
    // A negative width is ignored and the old one stays; 0 is allowed and means stretch.
    if (cx < 0) return;
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0) return;
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}

void CControlUI::SetMinWidth(int cx) {
    if (cx >= 0) m_cxyMin.cx = cx, NeedParentUpdate();
}
void CControlUI::SetMaxWidth(int cx) {
    if (cx >= 0) m_cxyMax.cx = cx, NeedParentUpdate();
}
void CControlUI::SetMinHeight(int cy) {
    if (cy >= 0) m_cxyMin.cy = cy, NeedParentUpdate();
}
void CControlUI::SetMaxHeight(int cy) {
    if (cy >= 0) m_cxyMax.cy = cy, NeedParentUpdate();
}

void CControlUI::SetFloat(bool isFloat) {
    if (m_bFloat == isFloat) return;
    m_bFloat = isFloat;
    NeedParentUpdate();
}

SIZE CControlUI::EstimateSize(SIZE) { return m_cxyFixed; }

// The maximum is applied last, so it wins when the limits conflict: a width of 50 with minimum 100
// and maximum 80 becomes 100, then 80.
SIZE CControlUI::ClampSize(SIZE sz) const {
    if (sz.cx < m_cxyMin.cx) sz.cx = m_cxyMin.cx;
    if (sz.cx > m_cxyMax.cx) sz.cx = m_cxyMax.cx;
    if (sz.cy < m_cxyMin.cy) sz.cy = m_cxyMin.cy;
    if (sz.cy > m_cxyMax.cy) sz.cy = m_cxyMax.cy;
    return sz;
}

void CControlUI::SetBkColor(DWORD color) {
    m_dwBackColor = color;
    Invalidate();
}

void CControlUI::SetBkImage(const std::wstring& image) {
    m_sBkImage = image;
    RememberAttribute(L"bkimage", image);
    Invalidate();
}

// Holds one entry per name: a repeated name overwrites its value in place, so the list doesn't
// grow.
void CControlUI::RememberAttribute(const std::wstring& name, const std::wstring& value) {
    for (auto& a : m_attributes)
        if (a.first == name) {
            a.second = value;
            return;
        }
    m_attributes.emplace_back(name, value);
}

void CControlUI::ReportBadValue(const std::wstring& name, const std::wstring& value) const {
    LogKitError(L"<" + GetClass() + L" name='" + m_sName + L"'>: attribute " + name + L"=\"" +
                value + L"\" has a value that cannot be read; ignored");
}

bool CControlUI::Accept(bool readable, const std::wstring& name, const std::wstring& value) {
    if (readable)
        RememberAttribute(name, value);
    else
        ReportBadValue(name, value);
    return true;
}

// Each branch clears ok only when its value cannot be read, and the end of the method then reports
// or remembers it in one place. The single = inside the conditions is an assignment. Overrides
// call this last, for names they don't handle themselves.
bool CControlUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    bool ok = true;
    bool flag = false;
    int n = 0;
    RECT rc{};
    SIZE sz{};
    DWORD color = 0;
    if (name == L"pos"sv) {
        // "10,20,110,50" gives position (10,20) and fixed size 100 by 30. A reversed side gives 0,
        // which means stretch.
        if ((ok = ParseRect(value, rc))) {
            m_cXY = SIZE{rc.left, rc.top};
            m_cxyFixed = SIZE{std::max(0, rc.right - rc.left), std::max(0, rc.bottom - rc.top)};
            NeedParentUpdate();
        }
    } else if (name == L"padding"sv) {
        if ((ok = ParseRect(value, rc))) SetPadding(rc);
    } else if (name == L"bkcolor"sv || name == L"bkcolor1"sv) {
        if ((ok = ParseColor(value, color))) SetBkColor(color);
    } else if (name == L"bordercolor"sv) {
        if ((ok = ParseColor(value, color))) m_dwBorderColor = color;
    } else if (name == L"bordersize"sv) {
        // When the text is not a single number, a four-sided value such as "2,1,2,1" is tried and
        // only its left side, 2, is kept.
        if (ParseInt(value, n))
            m_nBorderSize = n;
        else if ((ok = ParseRect(value, rc)))
            m_nBorderSize = rc.left;
    } else if (name == L"focusbordercolor"sv) {
        if ((ok = ParseColor(value, color))) m_dwFocusBorderColor = color;
    } else if (name == L"bkcolor2"sv) {
        if ((ok = ParseColor(value, color))) m_dwBackColor2 = color;
    } else if (name == L"bkcolor3"sv) {
        if ((ok = ParseColor(value, color))) m_dwBackColor3 = color;
    } else if (name == L"disabledbkcolor"sv) {
        if ((ok = ParseColor(value, color))) m_dwDisabledBkColor = color;
    } else if (name == L"borderround"sv) {
        // Negative corners are drawn square.
        if ((ok = ParseSize(value, sz))) m_cxyBorderRound = sz.cx < 0 || sz.cy < 0 ? SIZE{} : sz;
    } else if (name == L"bkimage"sv) {
        TImageInfo info;
        // The parsed info is thrown away: parsing only checks the text, which is stored as it was
        // written. An empty value clears the image.
        if ((ok = value.empty() || ParseImageDescription(value, info))) m_sBkImage = value;
    } else if (name == L"foreimage"sv) {
        TImageInfo info;
        if ((ok = value.empty() || ParseImageDescription(value, info))) m_sForeImage = value;
    } else if (name == L"width"sv) {
        // A negative number counts as readable here, but the setter leaves the width unchanged.
        if ((ok = ParseInt(value, n))) SetFixedWidth(n);
    } else if (name == L"height"sv) {
        if ((ok = ParseInt(value, n))) SetFixedHeight(n);
    } else if (name == L"minwidth"sv) {
        if ((ok = ParseInt(value, n))) SetMinWidth(n);
    } else if (name == L"minheight"sv) {
        if ((ok = ParseInt(value, n))) SetMinHeight(n);
    } else if (name == L"maxwidth"sv) {
        if ((ok = ParseInt(value, n))) SetMaxWidth(n);
    } else if (name == L"maxheight"sv) {
        if ((ok = ParseInt(value, n))) SetMaxHeight(n);
    } else if (name == L"name"sv) {
        SetName(value);
    } else if (name == L"text"sv) {
        SetText(value);
    } else if (name == L"tooltip"sv) {
        SetToolTip(value);
    } else if (name == L"userdata"sv) {
        SetUserData(value);
    } else if (name == L"virtualwnd"sv) {
        m_sVirtualWnd = value;
    } else if (name == L"enabled"sv) {
        if ((ok = ParseBool(value, flag))) SetEnabled(flag);
    } else if (name == L"mouse"sv) {
        if ((ok = ParseBool(value, flag))) SetMouseEnabled(flag);
    } else if (name == L"keyboard"sv) {
        if ((ok = ParseBool(value, flag))) SetKeyboardEnabled(flag);
    } else if (name == L"visible"sv) {
        if ((ok = ParseBool(value, flag))) SetVisible(flag);
    } else if (name == L"menu"sv) {
        if ((ok = ParseBool(value, flag))) m_bMenuUsed = flag;
    } else if (name == L"float"sv) {
        // The percentage form "l,t,r,b" floats too; its relative anchoring is not kept.
        if (ParseBool(value, flag))
            SetFloat(flag);
        else if ((ok = ParseRect(value, rc) || value.find(L'.') != std::wstring::npos))
            SetFloat(true);
    } else if (name == L"cursor"sv || name == L"shortcut"sv || name == L"drag"sv ||
               name == L"tag"sv) {
        // Kept for the backend.
    } else {
        // Leaves before anything is logged or remembered, so the caller can tell an unknown name
        // from a bad value.
        return false;
    }
    // Name, text, tooltip and userdata are not remembered, because GetAttribute always answers
    // them from their fields.
    if (!ok)
        ReportBadValue(name, value);
    else if (name != L"name" && name != L"text" && name != L"tooltip" && name != L"userdata")
        RememberAttribute(name, value);
    return true;
}

// Live fields are asked first, since setters can change them without touching the remembered text:
// after width="50" and SetFixedWidth(80) the answer is "80". Names not listed here, "pos" among
// them, return the text last set.
std::wstring CControlUI::GetAttribute(const std::wstring& name) const {
    if (name == L"name"sv) return m_sName;
    if (name == L"text"sv) return GetText();
    if (name == L"tooltip"sv) return m_sToolTip;
    if (name == L"userdata"sv) return m_sUserData;
    // Reports both visibility flags together, so a control hidden internally says "false" even if
    // its own setting is true.
    if (name == L"visible"sv) return IsVisible() ? L"true" : L"false";
    if (name == L"enabled"sv) return m_bEnabled ? L"true" : L"false";
    if (name == L"mouse"sv) return m_bMouseEnabled ? L"true" : L"false";
    if (name == L"float"sv) return m_bFloat ? L"true" : L"false";
    if (name == L"width"sv) return std::to_wstring(m_cxyFixed.cx);
    if (name == L"height"sv) return std::to_wstring(m_cxyFixed.cy);
    if (name == L"padding"sv) return FormatRect(m_rcPadding);
    if (name == L"bkimage"sv) return m_sBkImage;
    if (name == L"foreimage"sv) return m_sForeImage;
    if (name == L"class"sv) return GetClass();
    for (const auto& a : m_attributes)
        if (a.first == name) return a.second;
    return std::wstring();
}

void CControlUI::DescribeLook(const LookState& state, ControlLook& look) {
    // Colour 0 means not given: a disabled control without a disabled colour keeps its normal
    // background, and the focus border below falls back in the same way.
    look.bkColor = state.disabled && m_dwDisabledBkColor ? m_dwDisabledBkColor : m_dwBackColor;
    look.bkColor2 = m_dwBackColor2;
    look.bkColor3 = m_dwBackColor3;
    look.round = m_cxyBorderRound;
    look.bkImage = m_sBkImage;
    look.foreImage = m_sForeImage;
    look.borderSize = m_nBorderSize;
    look.borderColor = m_bFocused && m_dwFocusBorderColor ? m_dwFocusBorderColor : m_dwBorderColor;
    // Tells the backend whether the skin already shows the disabled state; subclasses may add
    // their own reasons.
    look.hasDisabledLook = m_dwDisabledBkColor != 0;
}

// Reads name="value" pairs from left to right and applies each one as soon as it is read. A
// malformed pair stops the loop, but the attributes before it stay applied.
std::vector<std::wstring> CControlUI::ApplyAttributeList(const std::wstring& list) {
    std::vector<std::wstring> unknown;
    std::size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && (list[i] == L' ' || list[i] == L'\t' || list[i] == L'\n')) ++i;
        if (i >= list.size()) break;
        std::size_t eq = list.find(L'=', i);
        // The quote must follow the equals sign directly. The size check comes first so that
        // list[eq + 1] is not read past the end.
        if (eq == std::wstring::npos || eq + 1 >= list.size() ||
            (list[eq + 1] != L'"' && list[eq + 1] != L'\'')) {
            LogKitError(L"attribute list cannot be read at \"" + list.substr(i) + L"\"");
            break;
        }
        std::wstring name = list.substr(i, eq - i);
        wchar_t quote = list[eq + 1];
        // Only the same kind of quote closes the value, so a double-quoted value may contain
        // single quotes. There is no escape character.
        std::size_t close = list.find(quote, eq + 2);
        if (close == std::wstring::npos) {
            LogKitError(L"attribute list: no closing quote after " + name);
            break;
        }
        // For width="80", eq is 5 and close is 9, so the value is the 2 characters from index 7,
        // and reading goes on at 10.
        std::wstring value = list.substr(eq + 2, close - eq - 2);
        // Only unknown names are collected; a known name with a bad value has already been logged
        // by SetAttribute.
        if (!SetAttribute(name, value)) unknown.push_back(name);
        i = close + 1;
    }
    return unknown;
}

void CControlUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
        // Focus changes end here and do not climb, otherwise the parents would mark themselves
        // focused too.
        m_bFocused = true;
        Invalidate();
        return;
    case UIEVENT_KILLFOCUS:
        m_bFocused = false;
        Invalidate();
        return;
    case UIEVENT_TIMER: Notify(kNotifyTimer, event.wParam, event.lParam); return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        // Each control of the hover chain gets its own enter and leave.
        return;
    default: break;
    }
    // Anything unhandled goes to the parent as the same event object, until a control handles it
    // or the root is reached.
    if (m_pParent) m_pParent->DoEvent(event);
}

// A control with the mouse turned off is never a hit, whereas a disabled one still is; its
// handlers have to check IsEnabledInTree themselves.
CControlUI* CControlUI::FindControlAt(POINT pt) {
    if (!IsVisible() || !PtInRect(m_rcItem, pt)) return nullptr;
    return m_bMouseEnabled ? this : nullptr;
}

// Only the gate: overrides call it first and raise their notification when it returns true.
bool CControlUI::Activate() { return IsVisible() && IsEnabledInTree(); }

void CControlUI::Invalidate() {
    if (m_pManager && IsVisible()) m_pManager->Invalidate(m_rcItem);
}

void CControlUI::NeedUpdate() {
    if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
    if (m_pManager) m_pManager->NeedUpdate();
}

bool CControlUI::Notify(const wchar_t* type, WPARAM wParam, LPARAM lParam) {
    // Without a manager nothing is sent and the result is true, because no handler ran that could
    // have destroyed the control.
    return !m_pManager || m_pManager->SendNotify(this, type, wParam, lParam);
}

}  // namespace kit
