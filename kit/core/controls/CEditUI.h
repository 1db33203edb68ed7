#pragma once
// A one-line text field. Text set from code raises nothing; what the user types (here,
// or through the backend's native editor) passes the read-only, number-only and length
// rules and then raises "textchanged". Enter raises "return".

#include "kit/core/controls/CLabelUI.h"

namespace kit {

class CEditUI : public CLabelUI {
public:
    CEditUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT; }
    std::wstring GetClass() const override { return L"Edit"; }
    void SetText(const std::wstring& text) override;
    int GetMaxChar() const { return m_nMaxChar; }
    void SetMaxChar(int maxChar);
    bool IsNumberOnly() const { return m_bNumberOnly; }
    void SetNumberOnly(bool numberOnly) { m_bNumberOnly = numberOnly; }
    bool IsPasswordMode() const { return m_bPassword; }
    void SetPasswordMode(bool password) { m_bPassword = password; }
    const std::wstring& GetPromptText() const { return m_sPromptText; }
    DWORD GetPromptTextColor() const { return m_dwPromptTextColor; }  // 0: none given
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    int GetCaret() const { return m_nCaret; }

    // A change made by the user: false when the rules refused all of it.
    bool ReplaceTextByUser(const std::wstring& text);
    bool InsertByUser(wchar_t ch);

    void DoEvent(TEventUI& event) override;
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    std::wstring GetAttribute(const std::wstring& name) const override;
    // An empty edit shows its prompt; a password shows dots.
    void DescribeLook(const LookState& state, ControlLook& look) override;

private:
    void UserChanged(std::wstring text, int caret);

    StateImages m_images;
    std::wstring m_sPromptText;
    DWORD m_dwPromptTextColor = 0;
    int m_nMaxChar = 255;
    int m_nCaret = 0;
    bool m_bNumberOnly = false;
    bool m_bPassword = false;
    bool m_bReadOnly = false;
};

}  // namespace kit
