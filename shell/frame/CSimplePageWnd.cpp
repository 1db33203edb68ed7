/*
 * Builds the page's layout as markup in code, with the constructor's title set into the label, so
 * no skin file is needed.
 */
#include "shell/frame/CSimplePageWnd.h"

CSimplePageWnd::CSimplePageWnd(const RECT& rcPage, std::wstring title)
    : m_rcPage(rcPage), m_strTitle(std::move(title)) {}

std::wstring CSimplePageWnd::GetSkinFile() {
    return L"<Window><VerticalLayout bkcolor=\"#f4f6fa\" inset=\"24,24,24,24\">"
           L"<Label name=\"labPageTitle\" height=\"40\" font=\"4\" textcolor=\"#1f3b64\" text=\"" +
           m_strTitle + L"\" /><Control /></VerticalLayout></Window>";
}
