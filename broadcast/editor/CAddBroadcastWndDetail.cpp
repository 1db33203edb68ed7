// The read-only detail view: the task's terminals, files and numbered file lines, and the
// form switched off.

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "broadcast/cards/CardControls.h"
#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "broadcast/editor/FileIcons.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CContainerUI.h"

// Walks the record's files twice, once for the icon tiles and once for the numbered lines. Each
// list is filled only if the skin has its container. Rows are appended without clearing the
// containers first, so a second call would repeat them.
void CAddBroadcastWndUI::FillDetailLists() {
    Show(L"hlFill1", false);
    Show(L"hlFill2", false);
    m_terminals.AddDetailRows();
    if (auto* tiles = FindAs<kit::CContainerUI>(L"tlSelFile"))
        for (const ResourceFileInfo& f : m_record.info.Files) {
            const std::wstring path = CommonTools::StringToWString(f.WebPath);
            // The icon is chosen from the path, so a path with no '.' gets no tile. The file still
            // has its numbered line and is counted: three files, one of them without a dot, give
            // two tiles, three lines and a count of 3.
            if (path.find(L'.') == std::wstring::npos) continue;
            const std::wstring name = CommonTools::ShownServerText(f.NameUtf8, f.Name);
            auto* tile = AddCardControl<kit::CCheckBoxUI>(*tiles, {{L"width", L"90"},
                                                                   {L"height", L"100"},
                                                                   {L"bkimage", FileIconOf(path)},
                                                                   {L"text", name},
                                                                   {L"tooltip", name},
                                                                   {L"textcolor", L"0xFFFFFF"},
                                                                   {L"disabledtextcolor", L"0xFFFFFF"},
                                                                   {L"textpadding", L"5,60,5,0"},
                                                                   {L"font", L"4"},
                                                                   {L"endellipsis", L"true"}});
            // Disabled so that the check box can't be ticked; the disabled text colour equals the
            // normal one, which keeps the name looking the same.
            tile->SetEnabled(false);
        }
    if (auto* lines = FindAs<kit::CContainerUI>(L"tlBroadDetailSelFile")) {
        int n = 0;
        for (const ResourceFileInfo& f : m_record.info.Files) {
            // The number goes up for each file in the record, so the lines run 1, 2, 3 without
            // gaps even where a tile was skipped.
            const std::wstring text =
                std::to_wstring(++n) + L"、" + CommonTools::ShownServerText(f.NameUtf8, f.Name);
            AddCardControl<kit::CLabelUI>(*lines, {{L"text", text},
                                                   {L"tooltip", text},
                                                   {L"height", L"35"},
                                                   {L"width", L"300"},
                                                   {L"font", L"4"},
                                                   {L"textcolor", L"0xFFFFFF"},
                                                   {L"textpadding", L"5,0,5,18"},
                                                   {L"endellipsis", L"true"},
                                                   {L"align", L"left"}});
        }
    }
    // Devices and extends are separate lists in the record, and the terminal count is their sum: 4
    // devices and 2 extends show 6.
    if (kit::CControlUI* c = Find(L"labSelTerminalCount"))
        c->SetText(std::to_wstring(m_record.info.Devices.size() + m_record.info.Extends.size()));
    if (kit::CControlUI* c = Find(L"labSelFileCount"))
        c->SetText(std::to_wstring(m_record.info.Files.size()));
}

void CAddBroadcastWndUI::ShowDetailView() {
    m_record.editState = 2;
    ShowHeading(L"广播详情");
    if (kit::CControlUI* last = Find(L"btnComplete")) {
        // Notifications are matched to handlers by the sender's name, so the rename takes the
        // button from OnComplete's row in kRows to OnClose's. A click then ends the window and
        // saves nothing; changing the text alone would leave it saving.
        last->SetName(L"btnClose");
        last->SetText(L"关闭");
    }
    // A control that the skin doesn't have is skipped, so a name may be listed here whichever skin
    // is loaded.
    for (const wchar_t* name :
         {L"editBroadName", L"hlBroadType", L"dtStartDay", L"dtEndDay", L"btnSelStartTime",
          L"btnSelEndTime", L"comboPlayMode", L"comboLevel", L"optAsWeek", L"optAsNoCycle",
          L"btnSelTerminal", L"btnSelFile", L"hlWeek"})
        if (kit::CControlUI* c = Find(name)) c->SetEnabled(false);
    m_schedule.MakeReadOnly();
}
