/*
 * Shows a modal message box over the main frame and returns once it closes; only a modal result of
 * 1 gives true.
 */
#include "admin/ShowFrameMessageBox.h"

#include "shell/dialogs/CMyMessageBox.h"
#include "shell/frame/PageSeams.h"

bool ShowFrameMessageBox(HWND, const std::wstring& text, int kind, const std::wstring& title,
                         int fontIndex) {
    CMyMessageBox box(kind);
    box.Create(GetMainFrameWindow(), L"Pelimor提示框", 0, 0, 0, 0, 0, 0);
    box.SetContent(text, title, fontIndex);
    box.CenterWindow();
    return box.ShowModal() == 1;
}
