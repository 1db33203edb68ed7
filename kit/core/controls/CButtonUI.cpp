/*
 * Turns mouse, keyboard and capture events into a click, and turns the current state into a
 * picture and colours. DoEvent keeps the hot, pushed and captured bits in m_uButtonState, and
 * DescribeLook later reads them together with m_images and m_colors, which the skin fills through
 * SetAttribute. Mouse and keys both end in Activate, which may leave the control destroyed, so
 * nothing touches members after it.
 */
#include "kit/core/controls/CButtonUI.h"

#include <string_view>

#include "kit/core/NotifyTypes.h"
#include "kit/core/skin/AttributeParser.h"

namespace kit {

using namespace std::string_view_literals;

// Remembering the value as well lets GetAttribute(L"normalimage") answer with the picture set from
// code.
void CButtonUI::SetNormalImage(const std::wstring& image) {
    m_images.normal = image;
    RememberAttribute(L"normalimage", image);
    Invalidate();
}

void CButtonUI::SetHotImage(const std::wstring& image) {
    m_images.hot = image;
    RememberAttribute(L"hotimage", image);
    Invalidate();
}

// The base call refuses a hidden button, or one inside a disabled container, before anything is
// raised. False from Notify means a handler destroyed the window, this button included.
bool CButtonUI::Activate() {
    if (!CControlUI::Activate()) return false;
    return Notify(kNotifyClick);
}

void CButtonUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    // A double click arrives in place of the second press, so it has to arm the button too;
    // otherwise the second release of a quick pair would give no click.
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (PtInRect(m_rcItem, event.ptMouse) && IsEnabledInTree()) {
            // CAPTURED lasts until the release or a lost capture, while PUSHED follows the pointer
            // in between.
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        // Rows and tree nodes learn of a double click on their buttons.
        if (event.Type == UIEVENT_DBLCLICK) CLabelUI::DoEvent(event);
        return;
    case UIEVENT_MOUSEMOVE:
        // Dragging off a held button lifts it and dragging back presses it again. Without CAPTURED
        // a plain hover would push it.
        if (m_uButtonState & UISTATE_CAPTURED) {
            if (PtInRect(m_rcItem, event.ptMouse))
                m_uButtonState |= UISTATE_PUSHED;
            else
                m_uButtonState &= ~UISTATE_PUSHED;
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            // The bits are cleared before Activate because a click handler may delete the button.
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            if (PtInRect(m_rcItem, event.ptMouse)) Activate();
        }
        return;
    case UIEVENT_CAPTURELOST:
        // A press cut off by a modal loop: no click when the button is released later.
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        return;
    case UIEVENT_MOUSEENTER:
        // The comma ties Invalidate to the same condition. Leaving has no such check, so a button
        // disabled under the mouse still loses its hot bit.
        if (IsEnabledInTree()) m_uButtonState |= UISTATE_HOT, Invalidate();
        return;
    case UIEVENT_MOUSELEAVE:
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_KEYDOWN:
        // Space and Enter click at once on key down, with no pushed phase. The key is used up even
        // when Activate refuses; other keys go on to the label.
        if (event.chKey == L' ' || event.wParam == VK_RETURN) {
            Activate();
            return;
        }
        break;
    default: break;
    }
    CLabelUI::DoEvent(event);
}

// Returns true for every name in its two tables, even when the value was rejected, so that
// SetAttribute doesn't offer the name to the label as well.
bool CButtonUI::SetStateAttribute(const std::wstring& name, const std::wstring& value) {
    // Each name here must also be known to StateImageField, whose result is dereferenced without a
    // null check.
    static const wchar_t* const images[] = {L"normalimage",    L"hotimage",      L"pushedimage",
                                            L"focusedimage",   L"disabledimage", L"hotforeimage",
                                            L"pushedforeimage"};
    static const std::pair<const wchar_t*, DWORD StateColors::*> colors[] = {
        {L"hottextcolor", &StateColors::hotText}, {L"pushedtextcolor", &StateColors::pushedText},
        {L"focusedtextcolor", &StateColors::focusedText}, {L"hotbkcolor", &StateColors::hotBk},
        {L"pushedbkcolor", &StateColors::pushedBk}};
    for (const wchar_t* n : images)
        if (name == n) {
            TImageInfo info;
            // An empty value is accepted and clears the picture; an unreadable one leaves the old
            // picture in place.
            if (!value.empty() && !ParseImageDescription(value, info)) {
                ReportBadValue(name, value);
                return true;
            }
            *StateImageField(m_images, name) = value;
            RememberAttribute(name, value);
            Invalidate();
            return true;
        }
    for (const auto& [n, field] : colors)
        if (name == n) {
            DWORD color = 0;
            if (ParseColor(value, color)) {
                m_colors.*field = color;
                RememberAttribute(name, value);
            } else {
                ReportBadValue(name, value);
            }
            return true;
        }
    return false;
}

bool CButtonUI::HasDisabledImage() const {
    return !m_images.disabled.empty() && m_images.disabled != m_images.normal;
}

void CButtonUI::ApplyStateTextColor(ControlLook& look) const {
    const UINT state = m_uButtonState;
    // Colour 0 counts as not given. Only the strongest state is asked: a pushed button with no
    // pushedText keeps the label's colour even when hotText is set.
    if (DWORD color = (state & UISTATE_PUSHED) ? m_colors.pushedText
                      : (state & UISTATE_HOT)  ? m_colors.hotText
                      : m_bFocused             ? m_colors.focusedText
                                               : 0)
        look.textColor = color;
}

void CButtonUI::DescribeLook(const LookState& state, ControlLook& look) {
    // The base has to run first, since the lines below override only what a state changes.
    CLabelUI::DescribeLook(state, look);
    look.hasDisabledLook = look.hasDisabledLook || HasDisabledImage();
    const StateImages& i = m_images;
    const bool pushed = (m_uButtonState & UISTATE_PUSHED) != 0;
    const bool hot = (m_uButtonState & UISTATE_HOT) != 0;
    if (DWORD bk = pushed ? m_colors.pushedBk : hot ? m_colors.hotBk : 0) look.bkColor = bk;
    // Disabled beats pushed, pushed beats hot, and hot beats focused. Candidates run from the most
    // specific picture down to the normal one, so a pushed button may borrow the hot picture.
    look.stateImage = state.disabled ? FirstImage({&i.disabled, &i.normal})
                      : pushed       ? FirstImage({&i.pushed, &i.hot, &i.normal})
                      : hot          ? FirstImage({&i.hot, &i.normal})
                      : m_bFocused   ? FirstImage({&i.focused, &i.normal})
                                     : i.normal;
    look.foreImage = pushed ? FirstImage({&i.pushedFore, &i.hotFore, &m_sForeImage})
                     : hot  ? FirstImage({&i.hotFore, &m_sForeImage})
                            : m_sForeImage;
    if (!state.disabled) ApplyStateTextColor(look);
}

bool CButtonUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (SetStateAttribute(name, value)) return true;
    return CLabelUI::SetAttribute(name, value);
}

}  // namespace kit
