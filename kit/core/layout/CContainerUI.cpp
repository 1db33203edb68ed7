/*
 * Holds an ordered list of child controls and does the work that layouts share: ownership, joining
 * a window, visibility, scrolling, placement and hit testing. SetPos gives each child the whole
 * inner box, while LayoutLine puts them in a row or column and derives the scroll range from the
 * room they need; SetScrollPos then moves within that range. The order of m_items is both the
 * layout order and the stacking order, as the last child is hit first.
 */
#include "kit/core/layout/CContainerUI.h"

#include <algorithm>
#include <string_view>

#include "kit/core/NotifyTypes.h"
#include "kit/core/skin/AttributeParser.h"
#include "kit/core/window/CPaintManagerUI.h"

namespace kit {

using namespace std::string_view_literals;

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
    std::vector<CControlUI*> items;
    // The list is emptied before the deletes, so code reached from a child's destructor finds no
    // half-deleted siblings in it.
    items.swap(m_items);
    if (m_bAutoDestroy)
        for (CControlUI* c : items) delete c;
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[index];
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
    auto it = std::find(m_items.begin(), m_items.end(), control);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
    int from = GetItemIndex(control);
    if (from < 0 || index < 0 || index >= GetCount()) return false;
    // The index counts in the list after the erase, so it is the final position: in A B C D,
    // moving A to 2 gives B C A D.
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + index, control);
    NeedUpdate();
    return true;
}

// The qualified call bypasses an AddAt override, so a class that treats added children specially
// has to override both, as the tree view does.
bool CContainerUI::Add(CControlUI* control) { return CContainerUI::AddAt(control, GetCount()); }

bool CContainerUI::AddAt(CControlUI* control, int index) {
    // An index equal to the size is valid and appends.
    if (!control || index < 0 || index > static_cast<int>(m_items.size())) return false;
    m_items.insert(m_items.begin() + index, control);
    // Without a manager only the parent is set; the child gets its manager when SetManager later
    // runs through this container.
    if (m_pManager)
        m_pManager->InitControls(control, this);
    else
        control->SetParent(this);
    // A child put into a hidden container has to be hidden too; in a visible one its own state is
    // left alone.
    if (!IsVisible()) control->SetInternVisible(false);
    NeedUpdate();
    return true;
}

// Cuts a control's ties to the window and settles who owns it. The caller has already taken it out
// of m_items. With doNotDestroy, or with automatic destruction off, the control belongs to the
// caller afterwards; otherwise the pointer must not be used again.
void CContainerUI::Detach(CControlUI* control, bool doNotDestroy) {
    // Done before SetManager(nullptr) below, while the control is still tied to the window.
    if (m_pManager) m_pManager->ReapObjects(control);
    CPaintManagerUI* manager = m_pManager;
    control->SetManager(nullptr, nullptr, false);
    if (doNotDestroy || !m_bAutoDestroy) return;
    // With a window the deletion is left to the manager's delayed cleanup, so a control removed
    // from within its own event is not deleted on the spot.
    if (manager)
        manager->AddDelayedCleanup(control);
    else
        delete control;
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy) {
    int index = GetItemIndex(control);
    if (index < 0) return false;
    return CContainerUI::RemoveAt(index, doNotDestroy);
}

bool CContainerUI::RemoveAt(int index, bool doNotDestroy) {
    CControlUI* control = GetItemAt(index);
    if (!control) return false;
    m_items.erase(m_items.begin() + index);
    Detach(control, doNotDestroy);
    NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> items;
    // Code called while the children are detached already sees an empty container.
    items.swap(m_items);
    for (CControlUI* c : items) Detach(c, false);
    // Only the position is reset here; the range stays until the next ProcessScrollBar.
    m_szScrollPos = SIZE{};
    NeedUpdate();
}

CControlUI* CContainerUI::FindSubControl(const std::wstring& name) {
    CControlUI* found = nullptr;
    for (CControlUI* c : m_items) {
        // ForEach cannot be stopped, so the found test keeps the first match, parents coming
        // before their children. The container itself is not searched.
        c->ForEach([&](CControlUI* x) {
            if (!found && x->GetName() == name) found = x;
        });
        if (found) break;
    }
    return found;
}

void CContainerUI::SetInset(RECT rc) {
    m_rcInset = rc;
    NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding) {
    m_iChildPadding = padding;
    NeedUpdate();
}

void CContainerUI::EnableScrollBar(bool vertical, bool horizontal) {
    m_bVScroll = vertical;
    m_bHScroll = horizontal;
    NeedUpdate();
}

void CContainerUI::SetScrollPos(SIZE pos) {
    pos.cx = std::max(0, std::min(pos.cx, m_szScrollRange.cx));
    pos.cy = std::max(0, std::min(pos.cy, m_szScrollRange.cy));
    // At either end nothing moves and no scroll notification is raised: with a range of 300, going
    // from 280 by 40 stops at 300 and notifies once, and the next step does nothing.
    if (pos.cx == m_szScrollPos.cx && pos.cy == m_szScrollPos.cy) return;
    m_szScrollPos = pos;
    NeedUpdate();
    Notify(kNotifyScroll);
}

namespace {
constexpr int kFallbackScrollStep = 20;

// The height of one row of container's children and the gap after it; 0 when it has none.
int RowHeightOf(const CContainerUI& container, int visibleHeight, int depth) {
    for (int i = 0; i < container.GetCount(); ++i) {
        CControlUI* c = container.GetItemAt(i);
        // Hidden and floating children take no room in the line, so the first of the others stands
        // for all rows.
        if (!c->IsVisible() || c->IsFloat()) continue;
        const int height = c->GetHeight();
        // A single taller holder of rows (a tile layout in a scrolling box): its rows count.
        auto* inner = dynamic_cast<const CContainerUI*>(c);
        // For example, a 900 high tile layout in a 200 high box is entered and its first tile
        // measured. The depth limit bounds the descent, and when no row is found inside, the
        // holder's own height counts.
        if (inner && height > visibleHeight && depth < 4 && inner->GetCount() > 0)
            if (int row = RowHeightOf(*inner, visibleHeight, depth + 1)) return row;
        return height > 0 ? height + container.GetChildPadding() : 0;
    }
    return 0;
}
}  // namespace

// A step set by the skin wins. Otherwise it is one row with its gap, but no more than the visible
// height: plain rows of 30 with a gap of 2 in a 200 high box give 32, a plain row of 500 gives
// 200, and a box without rows gives the fallback of 20.
int CContainerUI::ScrollStep() const {
    if (m_nScrollStep > 0) return m_nScrollStep;
    const RECT inner = InnerRect();
    // At least 1, so a box with no height still gives a step above zero.
    const int visible = std::max(1, static_cast<int>(inner.bottom - inner.top));
    const int row = RowHeightOf(*this, visible, 0);
    return row > 0 ? std::min(row, visible) : kFallbackScrollStep;
}

void CContainerUI::LineUp() {
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy - ScrollStep()});
}
void CContainerUI::LineDown() {
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy + ScrollStep()});
}
void CContainerUI::HomeUp() { SetScrollPos(SIZE{m_szScrollPos.cx, 0}); }
void CContainerUI::EndDown() { SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollRange.cy}); }

void CContainerUI::SetVisible(bool visible) {
    if (m_bVisible == visible) return;
    CControlUI::SetVisible(visible);
    // Children get IsVisible() rather than the argument, so a container that stays hidden for
    // another reason keeps them hidden. The base call has to come first, as it changes what
    // IsVisible() answers.
    for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible) {
    CControlUI::SetInternVisible(visible);
    for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    // The children's parent stays this container even when manager is null, so a detached subtree
    // holds together and can be added elsewhere.
    for (CControlUI* c : m_items) c->SetManager(manager, this, init);
    CControlUI::SetManager(manager, parent, init);
}

void CContainerUI::ForEach(const std::function<void(CControlUI*)>& fn) {
    fn(this);
    // Goes by index and reads the size each round, so fn may append children without breaking the
    // loop; they are visited too.
    for (std::size_t i = 0; i < m_items.size(); ++i) m_items[i]->ForEach(fn);
}

RECT CContainerUI::InnerRect() const {
    return RECT{m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top,
                m_rcItem.right - m_rcInset.right, m_rcItem.bottom - m_rcInset.bottom};
}

// Places a floating child from the container's outer box, without inset or scroll position. A
// negative offset counts from the right or bottom edge, and a missing size reaches to that edge:
// in a box from 0 to 200, x = -50 without a fixed width gives 150 to 200.
void CContainerUI::SetFloatPos(CControlUI* child) {
    SIZE xy = child->GetFixedXY();
    int left = xy.cx >= 0 ? m_rcItem.left + xy.cx : m_rcItem.right + xy.cx;
    int top = xy.cy >= 0 ? m_rcItem.top + xy.cy : m_rcItem.bottom + xy.cy;
    int width = child->GetFixedWidth() > 0 ? child->GetFixedWidth() : m_rcItem.right - left;
    int height = child->GetFixedHeight() > 0 ? child->GetFixedHeight() : m_rcItem.bottom - top;
    child->SetPos(RECT{left, top, left + width, top + height}, false);
}

void CContainerUI::ProcessScrollBar(RECT inner, int cxRequired, int cyRequired) {
    // The range is what does not fit: 500 needed in a box of 200 gives 300. With the bar switched
    // off it is 0, which also brings the position back to 0.
    m_szScrollRange.cy = m_bVScroll ? std::max(0, cyRequired - (inner.bottom - inner.top)) : 0;
    m_szScrollRange.cx = m_bHScroll ? std::max(0, cxRequired - (inner.right - inner.left)) : 0;
    // A shrunken range pulls the position in here directly, without the notification SetScrollPos
    // raises.
    m_szScrollPos.cx = std::max(0, std::min(m_szScrollPos.cx, m_szScrollRange.cx));
    m_szScrollPos.cy = std::max(0, std::min(m_szScrollPos.cy, m_szScrollRange.cy));
}

void CContainerUI::SetPos(RECT rc, bool needInvalidate) {
    // InnerRect works from m_rcItem, so the base call comes first.
    CControlUI::SetPos(rc, needInvalidate);
    RECT inner = InnerRect();
    for (CControlUI* c : m_items) {
        if (!c->IsVisible()) continue;
        if (c->IsFloat()) {
            SetFloatPos(c);
            continue;
        }
        const RECT& pad = c->GetPadding();
        c->SetPos(RECT{inner.left + pad.left, inner.top + pad.top, inner.right - pad.right,
                       inner.bottom - pad.bottom},
                  false);
    }
}

namespace {
// These return references, so LayoutLine can write a size through them and serve both directions
// with one body.
int& Along(SIZE& s, bool vertical) { return vertical ? s.cy : s.cx; }
int& Across(SIZE& s, bool vertical) { return vertical ? s.cx : s.cy; }
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }
}  // namespace

// Lays the children out along one axis in two passes. The first measures them and adds up the
// fixed room; a child whose estimate along the axis is 0 stretches and shares what is left. The
// second gives each its final box, starting from the scroll position.
void CContainerUI::LayoutLine(bool vertical) {
    RECT inner = InnerRect();
    SIZE avail{std::max(0, inner.right - inner.left), std::max(0, inner.bottom - inner.top)};
    const int availAlong = Along(avail, vertical);
    const int availAcross = Across(avail, vertical);
    auto clampAlong = [vertical](CControlUI* c, int v) {
        return vertical ? Clamp(v, c->GetMinHeight(), c->GetMaxHeight())
                        : Clamp(v, c->GetMinWidth(), c->GetMaxWidth());
    };
    auto clampAcross = [vertical](CControlUI* c, int v) {
        return vertical ? Clamp(v, c->GetMinWidth(), c->GetMaxWidth())
                        : Clamp(v, c->GetMinHeight(), c->GetMaxHeight());
    };

    // Runs parallel to m_items; hidden and floating children keep an unused zero entry, so the
    // second pass has to skip them before reading it.
    std::vector<SIZE> sizes(m_items.size());
    int adjustables = 0, fixed = 0, count = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        CControlUI* c = m_items[i];
        if (!c->IsVisible() || c->IsFloat()) continue;
        SIZE sz = c->EstimateSize(avail);
        const RECT& p = c->GetPadding();
        if (Along(sz, vertical) == 0) {
            ++adjustables;
        } else {
            Along(sz, vertical) = clampAlong(c, Along(sz, vertical));
            fixed += Along(sz, vertical);
        }
        // Padding is fixed room for stretching children too, so it is taken off before the rest is
        // shared out.
        fixed += vertical ? p.top + p.bottom : p.left + p.right;
        ++count;
        sizes[i] = sz;
    }
    if (count > 1) fixed += (count - 1) * m_iChildPadding;
    const int extra = std::max(0, availAlong - fixed);
    // With 301 available, one child of 100, two that stretch and gaps of 10, fixed is 120 and
    // extra 181: each share is 90 and the remainder of 1 goes to the last one, so the line ends
    // exactly at 301.
    const int expand = adjustables ? extra / adjustables : 0;
    const int remainder = adjustables ? extra % adjustables : 0;
    // Stretching children fill the box, so there is something to scroll only when the fixed parts
    // alone are larger than it.
    const int required = adjustables ? std::max(fixed, availAlong) : fixed;
    if (vertical)
        ProcessScrollBar(inner, 0, required);
    else
        ProcessScrollBar(inner, required, 0);

    // ProcessScrollBar has just clamped the position, so it is read only now.
    int pos = vertical ? inner.top - m_szScrollPos.cy : inner.left - m_szScrollPos.cx;
    const UINT alongAlign = vertical ? m_uChildVAlign : m_uChildAlign;
    if (!adjustables && extra > 0) {
        if (alongAlign & (vertical ? DT_VCENTER : DT_CENTER))
            pos += extra / 2;
        else if (alongAlign & (vertical ? DT_BOTTOM : DT_RIGHT))
            pos += extra;
    }
    const UINT acrossAlign = vertical ? m_uChildAlign : m_uChildVAlign;
    int seen = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        CControlUI* c = m_items[i];
        if (!c->IsVisible()) continue;
        if (c->IsFloat()) {
            SetFloatPos(c);
            continue;
        }
        SIZE sz = sizes[i];
        const RECT& p = c->GetPadding();
        const int padStart = vertical ? p.top : p.left;
        const int padEnd = vertical ? p.bottom : p.right;
        const int acrossStart = vertical ? p.left : p.top;
        const int acrossEnd = vertical ? p.right : p.bottom;
        if (Along(sz, vertical) == 0) {
            ++seen;
            // The child's own minimum and maximum still apply to its share.
            Along(sz, vertical) = clampAlong(c, expand + (seen == adjustables ? remainder : 0));
        }
        const int acrossAvail = std::max(0, availAcross - acrossStart - acrossEnd);
        int across = Across(sz, vertical);
        // An estimate of 0 across the axis fills the room between the paddings; any other size is
        // cut to that room.
        across = across == 0 ? acrossAvail : std::min(clampAcross(c, across), acrossAvail);
        int origin =
            (vertical ? inner.left - m_szScrollPos.cx : inner.top - m_szScrollPos.cy) + acrossStart;
        if (acrossAlign & (vertical ? DT_CENTER : DT_VCENTER))
            origin += (acrossAvail - across) / 2;
        else if (acrossAlign & (vertical ? DT_RIGHT : DT_BOTTOM))
            origin += acrossAvail - across;
        const int start = pos + padStart;
        const int length = Along(sz, vertical);
        c->SetPos(vertical ? RECT{origin, start, origin + across, start + length}
                           : RECT{start, origin, start + length, origin + across},
                  false);
        pos = start + length + padEnd + m_iChildPadding;
    }
}

bool CContainerUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    RECT rc{};
    int n = 0;
    bool flag = false;
    bool ok = true;
    if (name == L"inset"sv) {
        if ((ok = ParseRect(value, rc))) SetInset(rc);
    } else if (name == L"childpadding"sv) {
        if ((ok = ParseInt(value, n))) SetChildPadding(n);
    } else if (name == L"mousechild"sv) {
        if ((ok = ParseBool(value, flag))) SetMouseChildEnabled(flag);
    } else if (name == L"vscrollbar"sv) {
        if ((ok = ParseBool(value, flag))) EnableScrollBar(flag, m_bHScroll);
    } else if (name == L"hscrollbar"sv) {
        if ((ok = ParseBool(value, flag))) EnableScrollBar(m_bVScroll, flag);
    } else if (name == L"scrollstepsize"sv) {
        // Zero and negative steps are refused, as ScrollStep takes only a positive value as set.
        if ((ok = ParseInt(value, n) && n > 0)) m_nScrollStep = n;
    } else if (name == L"childalign"sv) {
        // Starts from the present flags and is stored only after a successful parse, so a bad
        // value leaves the alignment as it was.
        UINT flags = m_uChildAlign;
        if ((ok = ParseAlign(value, flags))) m_uChildAlign = flags;
    } else if (name == L"childvalign"sv) {
        UINT flags = m_uChildVAlign;
        if ((ok = ParseAlign(value, flags))) m_uChildVAlign = flags;
    } else if (name == L"vscrollbarstyle"sv || name == L"hscrollbarstyle"sv ||
               name == L"autodestroy"sv || name == L"delayeddestroy"sv) {
    } else {
        return CControlUI::SetAttribute(name, value);
    }
    // The scroll bar style and destroy names above arrive with ok still true: they are accepted
    // without changing anything.
    return Accept(ok, name, value);
}

void CContainerUI::DescribeLook(const LookState& state, ControlLook& look) {
    CControlUI::DescribeLook(state, look);
    const int count = GetCount();
    look.hasItems = count > 0;
    look.children.clear();
    for (int i = 0; i < count; ++i) look.children.push_back(GetItemAt(i));
    look.inset = m_rcInset;
    look.scrollRange = m_szScrollRange;
    look.scrollPos = m_szScrollPos;
    // A bar is reported only when it is switched on and there is something to scroll.
    look.hScroll = m_bHScroll && m_szScrollRange.cx > 0;
    look.vScroll = m_bVScroll && m_szScrollRange.cy > 0;
}

std::wstring CContainerUI::GetAttribute(const std::wstring& name) const {
    if (name == L"inset"sv) return FormatRect(m_rcInset);
    if (name == L"childpadding"sv) return std::to_wstring(m_iChildPadding);
    if (name == L"scrollpos"sv)
        return std::to_wstring(m_szScrollPos.cx) + L"," + std::to_wstring(m_szScrollPos.cy);
    if (name == L"scrollrange"sv)
        return std::to_wstring(m_szScrollRange.cx) + L"," + std::to_wstring(m_szScrollRange.cy);
    return CControlUI::GetAttribute(name);
}

void CContainerUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SCROLLWHEEL && m_bVScroll && m_szScrollRange.cy > 0) {
        // The wheel's turn is the signed high word of wParam, so the cast to short matters: 0xFF88
        // becomes -120. Only the sign is used, one step for each event.
        int delta = static_cast<short>((event.wParam >> 16) & 0xFFFF);
        if (delta > 0)
            LineUp();
        else
            LineDown();
        return;
    }
    CControlUI::DoEvent(event);
}

CControlUI* CContainerUI::FindControlAt(POINT pt) {
    if (!IsVisible() || !PtInRect(m_rcItem, pt)) return nullptr;
    // Disabled, it stands for all it holds: the press reaches none of them.
    if (m_bMouseChildEnabled && IsEnabled())
        for (std::size_t i = m_items.size(); i > 0; --i)
            if (CControlUI* hit = m_items[i - 1]->FindControlAt(pt)) return hit;
    // Switching off the container's own mouse input does not shut out its children, which were
    // asked first; a point that hits none of them then passes through.
    return m_bMouseEnabled ? this : nullptr;
}

}  // namespace kit
