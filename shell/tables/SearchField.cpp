/*
 * Keeps the search text in step with the field and shows the × only while there is text; Attach
 * comes first, since Clear and the × need its pointers.
 */
#include "shell/tables/SearchField.h"

#include "kit/core/TNotifyUI.h"
#include "kit/core/controls/CControlUI.h"
#include "kit/core/window/CPaintManagerUI.h"

SearchField::SearchField(const wchar_t* field, const wchar_t* clear)
    : m_szField(field), m_szClear(clear) {}

void SearchField::Attach(kit::CPaintManagerUI& controls) {
    m_pControls = &controls;
    m_pClear = controls.FindControl(m_szClear);
}

void SearchField::TakeText(kit::TNotifyUI& msg) {
    m_strText = msg.pSender->GetText();
    if (m_pClear) m_pClear->SetVisible(!m_strText.empty());
}

void SearchField::Clear() {
    if (kit::CControlUI* edit = m_pControls ? m_pControls->FindControl(m_szField) : nullptr)
        edit->SetText(L"");
    // Emptied here too, so Text() is empty without waiting for a "textchanged".
    m_strText.clear();
    if (m_pClear) m_pClear->SetVisible(false);
}
