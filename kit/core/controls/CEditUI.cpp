/*
 * Holds editable text with a caret and applies the rules for changes made by the user. Typed
 * characters and whole replacements are filtered first, while backspace and delete build the
 * shortened text themselves; all of them end in UserChanged, which applies the length limit, moves
 * the caret and notifies. SetText bypasses these rules and puts the caret at the end. For drawing,
 * DescribeLook swaps in the prompt or the password dots without touching the stored text.
 */
#include "kit/core/controls/CEditUI.h"

#include <algorithm>
#include <string_view>

#include "kit/core/NotifyTypes.h"
#include "kit/core/skin/AttributeParser.h"

namespace kit {

using namespace std::string_view_literals;

void CEditUI::SetText(const std::wstring& text) {
    CLabelUI::SetText(text);
    // Set even when the base class finds the text unchanged, so the caret moves to the end in that
    // case too.
    m_nCaret = static_cast<int>(m_sText.size());
}

void CEditUI::SetMaxChar(int maxChar) {
    if (maxChar > 0) m_nMaxChar = maxChar;
}

void CEditUI::UserChanged(std::wstring text, int caret) {
    // The limit is the user's: a longer text set from code stays as long as it was, and only
    // growth past the limit is refused (or cut, from a text that was below it).
    const int size = static_cast<int>(text.size());
    // With a limit of 5, "abc" replaced by eight characters is cut to five. A text of ten set from
    // code can still be shortened to nine, but a replacement of twelve is refused and leaves text
    // and caret alone.
    if (size > m_nMaxChar && size > static_cast<int>(m_sText.size())) {
        if (static_cast<int>(m_sText.size()) >= m_nMaxChar) return;
        text.resize(m_nMaxChar);
    }
    // The caret is clamped after the cut, since the caller computed it for the uncut text, and
    // before the comparison, so it moves even when the text stays the same.
    m_nCaret = std::max(0, std::min(caret, static_cast<int>(text.size())));
    if (text == m_sText) return;
    m_sText = std::move(text);
    Invalidate();
    Notify(kNotifyTextChanged);
}

bool CEditUI::ReplaceTextByUser(const std::wstring& text) {
    if (m_bReadOnly || !IsEnabledInTree()) return false;
    std::wstring accepted;
    for (wchar_t c : text)
        if (!m_bNumberOnly || (c >= L'0' && c <= L'9')) accepted.push_back(c);
    // An empty request is a valid way to clear the field; only a text that lost all its characters
    // to the number filter counts as refused. In number-only mode "a1b2" becomes "12", while "ab"
    // returns false.
    if (accepted.empty() && !text.empty()) return false;
    UserChanged(accepted, static_cast<int>(accepted.size()));
    return true;
}

bool CEditUI::InsertByUser(wchar_t ch) {
    if (m_bReadOnly || !IsEnabledInTree()) return false;
    if (m_bNumberOnly && (ch < L'0' || ch > L'9')) return false;
    // Checked before building the new text, so a full field refuses the character instead of
    // cutting one off the end.
    if (static_cast<int>(m_sText.size()) >= m_nMaxChar) return false;
    std::wstring text = m_sText;
    int caret = std::min(m_nCaret, static_cast<int>(text.size()));
    text.insert(text.begin() + caret, ch);
    UserChanged(text, caret + 1);
    return true;
}

void CEditUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_CHAR:
        // Control characters are dropped here because Enter, backspace and delete are handled as
        // key presses below; letting them through would insert them as text.
        if (event.chKey >= 0x20 && event.chKey != 0x7F) InsertByUser(event.chKey);
        return;
    case UIEVENT_KEYDOWN: {
        // Works on a clamped copy, so the erase positions below stay inside the text.
        int caret = std::min(m_nCaret, static_cast<int>(m_sText.size()));
        if (event.wParam == VK_RETURN) {
            Notify(kNotifyReturn);
        } else if (event.wParam == VK_BACK) {
            if (caret > 0 && !m_bReadOnly && IsEnabledInTree()) {
                std::wstring text = m_sText;
                text.erase(caret - 1, 1);
                UserChanged(text, caret - 1);
            }
        } else if (event.wParam == VK_DELETE) {
            if (caret < static_cast<int>(m_sText.size()) && !m_bReadOnly && IsEnabledInTree()) {
                std::wstring text = m_sText;
                text.erase(caret, 1);
                UserChanged(text, caret);
            }
        } else if (event.wParam == VK_LEFT) {
            m_nCaret = std::max(0, caret - 1);
        } else if (event.wParam == VK_RIGHT) {
            m_nCaret = std::min(static_cast<int>(m_sText.size()), caret + 1);
        } else if (event.wParam == VK_HOME) {
            m_nCaret = 0;
        } else if (event.wParam == VK_END) {
            m_nCaret = static_cast<int>(m_sText.size());
        }
        return;
    }
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_BUTTONUP:
    case UIEVENT_MOUSEMOVE: return;
    default: break;
    }
    CLabelUI::DoEvent(event);
}

bool CEditUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    bool flag = false;
    int n = 0;
    bool ok = true;
    if (name == L"maxchar"sv) {
        // The assignment inside the condition keeps the parse result for Accept at the end, and a
        // zero or negative limit counts as a bad value.
        if ((ok = ParseInt(value, n) && n > 0)) SetMaxChar(n);
    } else if (name == L"numberonly"sv) {
        if ((ok = ParseBool(value, flag))) SetNumberOnly(flag);
    } else if (name == L"password"sv) {
        if ((ok = ParseBool(value, flag))) SetPasswordMode(flag);
    } else if (name == L"readonly"sv) {
        if ((ok = ParseBool(value, flag))) SetReadOnly(flag);
    } else if (name == L"prompttext"sv) {
        m_sPromptText = value;
    } else if (name == L"passwordchar"sv) {
    } else if (name == L"prompttextcolor"sv || name == L"nativebkcolor"sv ||
               name == L"nativetextcolor"sv) {
        DWORD color = 0;
        // All three colours are checked for valid syntax, but only the prompt colour is stored.
        if ((ok = ParseColor(value, color)) && name == L"prompttextcolor"sv)
            m_dwPromptTextColor = color;
    } else if (name == L"normalimage"sv || name == L"hotimage"sv || name == L"focusedimage"sv ||
               name == L"disabledimage"sv) {
        TImageInfo info;
        // An empty value skips the parser and clears the image for that state.
        if ((ok = value.empty() || ParseImageDescription(value, info)))
            *StateImageField(m_images, name) = value;
    } else {
        return CLabelUI::SetAttribute(name, value);
    }
    return Accept(ok, name, value);
}

void CEditUI::DescribeLook(const LookState& state, ControlLook& look) {
    CLabelUI::DescribeLook(state, look);
    DescribeFieldImages(m_images, m_bFocused, state, look);
    // The base class must have filled look.text by now. Testing for empty text first keeps the
    // prompt readable in password mode, and the dots match the text's length one for one.
    if (look.text.empty()) {
        look.text = m_sPromptText;
        look.prompt = true;
        look.textColor = m_dwPromptTextColor;
    } else if (m_bPassword) {
        look.text.assign(look.text.size(), L'\x25CF');
    }
}

std::wstring CEditUI::GetAttribute(const std::wstring& name) const {
    if (name == L"maxchar"sv) return std::to_wstring(m_nMaxChar);
    if (name == L"numberonly"sv) return m_bNumberOnly ? L"true" : L"false";
    if (name == L"readonly"sv) return m_bReadOnly ? L"true" : L"false";
    return CLabelUI::GetAttribute(name);
}

}  // namespace kit
