/*
 * Shows or hides controls by name, skipping absent ones, and opens message boxes over the editor.
 */
#include "broadcast/editor/EditorPage.h"

#include "kit/core/controls/CControlUI.h"
#include "shell/dialogs/ShowMessageBox.h"

void EditorPage::Show(const wchar_t* name, bool visible) {
    if (kit::CControlUI* c = Find(name)) c->SetVisible(visible);
}

void EditorPage::Tell(const std::wstring& text) { ShowMessageBox(Hwnd(), MSGBOX_OK, text); }
