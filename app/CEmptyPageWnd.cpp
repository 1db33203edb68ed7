/*
 * Builds the skin as XML in memory, with the constructor's title as the label's text.
 */
#include "app/CEmptyPageWnd.h"

std::wstring CEmptyPageWnd::GetSkinFile() {
    return L"<Window><VerticalLayout bkcolor=\"#f4f6fa\" inset=\"24,24,24,24\">"
           L"<Label name=\"labPageTitle\" height=\"40\" font=\"4\" textcolor=\"#1f3b64\" text=\"" +
           m_strTitle + L"\" /><Control /></VerticalLayout></Window>";
}
