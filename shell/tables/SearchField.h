#pragma once
// A page's name search over its list: the text typed in its field, and the × beside it,
// shown while there is text to clear. The page shows its list again after each change.
// User-interface thread only.

#include <string>

namespace kit {
class CControlUI;
class CPaintManagerUI;
struct TNotifyUI;
}  // namespace kit

class SearchField {
public:
    // The field and its × by their names in the page's skin.
    SearchField(const wchar_t* field, const wchar_t* clear);
    SearchField(const SearchField&) = delete;
    SearchField& operator=(const SearchField&) = delete;

    // The page's controls are there.
    void Attach(kit::CPaintManagerUI& controls);
    // The field's "textchanged": its text is the search.
    void TakeText(kit::TNotifyUI& msg);
    // The ×: an empty field and no search.
    void Clear();

    const std::wstring& Text() const { return m_strText; }

private:
    const wchar_t* const m_szField;
    const wchar_t* const m_szClear;
    kit::CPaintManagerUI* m_pControls = nullptr;
    kit::CControlUI* m_pClear = nullptr;
    std::wstring m_strText;
};
