#include "shell/dialogs/ShowMessageBox.h"

#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "platform/process/ProgramEnding.h"
#include "shell/dialogs/CMyMessageBox.h"
#include "shell/dialogs/DialogOwner.h"

bool ShowMessageBox(HWND parent, MessageBoxKind kind, const std::wstring& text,
                    const MessageBoxLook& look) {
    // Nobody is there to answer once the program is ending: the box counts as cancelled.
    if (platform::ProgramEnding()) {
        CommonTools::log_helper::instance()->write(
            CommonTools::LOG_WARNING,
            CommonTools::WStringToString(L"[ShowMessageBox] 程序正在退出，未显示：" + text));
        return false;
    }
    CMyMessageBox box(kind);
    if (parent == 0) parent = GetMainFrameWindow();
    // Style 0 and an empty rectangle: the kit takes the caption away and the skin gives the size.
    box.Create(parent, L"Pelimor提示框", 0, 0, 0, 0, 0, 0);
    box.SetContent(text, look.title, look.fontIndex);
    if (look.mark) box.ShowMark();
    box.CenterWindow();
    return box.ShowModal() == 1;
}
