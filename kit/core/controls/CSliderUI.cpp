/*
 * Turns mouse positions into values and values back into thumb positions, on top of the progress
 * bar's range and clamping. ValueAt and PointFor are inverse mappings along the track that the
 * thumb's centre can travel. A press starts a drag and moves the value at once, moves follow the
 * pointer while the drag lasts, and the release reports the final value.
 */
#include "kit/core/controls/CSliderUI.h"

#include <algorithm>
#include <string_view>

#include "kit/core/NotifyTypes.h"
#include "kit/core/skin/AttributeParser.h"

namespace kit {

using namespace std::string_view_literals;

int CSliderUI::ValueAt(POINT pt) const {
    // The centre stays half a thumb away from both ends, so the usable track is one thumb shorter
    // than the control.
    int span = m_bHorizontal ? GetWidth() - m_szThumb.cx : GetHeight() - m_szThumb.cy;
    // With no track or no range there is nothing to divide by, so the minimum is the answer.
    if (span <= 0 || m_nMax <= m_nMin) return m_nMin;
    // Vertical sliders grow upwards.
    int offset = m_bHorizontal ? pt.x - m_rcItem.left - m_szThumb.cx / 2
                               : m_rcItem.bottom - pt.y - m_szThumb.cy / 2;
    // Lets a drag run past either end and hold the limit there.
    offset = std::max(0, std::min(offset, span));
    long long range = m_nMax - m_nMin;
    // Adding half the span rounds to the nearest value: with a span of 200 and a range of 0 to 10,
    // offset 50 gives 600 / 200 = 3 and offset 49 gives 590 / 200 = 2. The long long range keeps
    // the product from overflowing an int.
    return m_nMin + static_cast<int>((offset * range + span / 2) / span);
}

POINT CSliderUI::PointFor(int value) const {
    int span = m_bHorizontal ? GetWidth() - m_szThumb.cx : GetHeight() - m_szThumb.cy;
    long long range = std::max(1, m_nMax - m_nMin);
    // The same rounding in reverse: value 3 of 0 to 10 on a span of 200 gives 605 / 10 = 60. An
    // empty range counts as 1 and a negative span as 0.
    int offset = static_cast<int>(
        (static_cast<long long>(value - m_nMin) * std::max(0, span) + range / 2) / range);
    if (m_bHorizontal)
        return POINT{m_rcItem.left + m_szThumb.cx / 2 + offset,
                     (m_rcItem.top + m_rcItem.bottom) / 2};
    return POINT{(m_rcItem.left + m_rcItem.right) / 2, m_rcItem.bottom - m_szThumb.cy / 2 - offset};
}

RECT CSliderUI::GetThumbRect() const {
    POINT c = PointFor(m_nValue);
    // The far edges are built from the near ones, so an odd thumb keeps its size: 11 wide runs
    // from c.x - 5 to c.x + 6.
    return RECT{c.x - m_szThumb.cx / 2, c.y - m_szThumb.cy / 2,
                c.x - m_szThumb.cx / 2 + m_szThumb.cx, c.y - m_szThumb.cy / 2 + m_szThumb.cy};
}

void CSliderUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (IsEnabledInTree() && PtInRect(m_rcItem, event.ptMouse)) {
            m_bCaptured = true;
            // The thumb jumps to the pointer, but no notification goes out before the release.
            SetValue(ValueAt(event.ptMouse));
        }
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_bCaptured) {
            int before = m_nValue;
            SetValue(ValueAt(event.ptMouse));
            // Pixel moves that round to the same value stay silent.
            if (m_bSendMove && before != m_nValue) Notify(kNotifyMoveValueChanged);
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_bCaptured) {
            // Cleared before the notification, so a handler finds the drag already over.
            m_bCaptured = false;
            SetValue(ValueAt(event.ptMouse));
            Notify(kNotifyValueChanged);
        }
        return;
    case UIEVENT_CAPTURELOST:
        // The value stays where the drag had it; nobody is told of a change not finished.
        m_bCaptured = false;
        return;
    case UIEVENT_SCROLLWHEEL:
        // Off: the wheel goes on to the container (the page scrolls under the slider).
        if (!m_bWheel) break;
        if (IsEnabledInTree()) {
            // The wheel distance is the signed high word: 0xFF88 becomes -120 and steps down.
            int delta = static_cast<short>((event.wParam >> 16) & 0xFFFF);
            SetValue(m_nValue + (delta > 0 ? m_nStep : -m_nStep));
            // Sent even when clamping at an end left the value as it was.
            Notify(kNotifyValueChanged);
        }
        return;
    default: break;
    }
    CProgressUI::DoEvent(event);
}

bool CSliderUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    bool ok = true;
    bool flag = false;
    int n = 0;
    SIZE sz{};
    if (name == L"thumbsize"sv) {
        // The whole condition goes into ok, so a negative size is refused and the old thumb kept;
        // zero is allowed.
        if ((ok = ParseSize(value, sz) && sz.cx >= 0 && sz.cy >= 0)) m_szThumb = sz;
    } else if (name == L"step"sv) {
        if ((ok = ParseInt(value, n) && n > 0)) m_nStep = n;
    } else if (name == L"sendmove"sv) {
        if ((ok = ParseBool(value, flag))) m_bSendMove = flag;
    } else if (name == L"wheel"sv) {
        if ((ok = ParseBool(value, flag))) m_bWheel = flag;
    } else if (name == L"thumbimage"sv || name == L"thumbhotimage"sv ||
               name == L"thumbpushedimage"sv) {
        TImageInfo info;
        // An empty value is valid and clears the picture.
        if ((ok = value.empty() || ParseImageDescription(value, info)))
            (name == L"thumbimage"sv      ? m_thumbImages.normal
             : name == L"thumbhotimage"sv ? m_thumbImages.hot
                                          : m_thumbImages.pushed) = value;
    } else {
        return CProgressUI::SetAttribute(name, value);
    }
    return Accept(ok, name, value);
}

void CSliderUI::DescribeLook(const LookState& state, ControlLook& look) {
    CProgressUI::DescribeLook(state, look);
    const StateImages& i = m_thumbImages;
    look.thumb = GetThumbRect();
    // Dragging outranks hovering, and a picture that is not set falls back to the next plainer
    // one.
    look.thumbImage = state.captured ? FirstImage({&i.pushed, &i.hot, &i.normal})
                      : state.hot    ? FirstImage({&i.hot, &i.normal})
                                     : i.normal;
}

}  // namespace kit
