// The read-only detail view: the task's terminals, files and numbered file lines, and the
// form switched off.

#include "CommonTools/StringConvert.h"
#include "broadcast/cards/CardControls.h"
#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "broadcast/editor/CTimesUI.h"
#include "broadcast/editor/FileIcons.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CContainerUI.h"

void CAddBroadcastWndUI::FillDetailLists() {
    Show(L"hlFill1", false);
    Show(L"hlFill2", false);
    if (auto* list = FindAs<kit::CContainerUI>(L"tlTerminal")) {
        auto addRows = [&](const std::list<DeviceRefInfo>& refs, const wchar_t* flag) {
            for (const DeviceRefInfo& d : refs) {
                const std::wstring id = std::to_wstring(d.ID);
                const std::wstring name = CommonTools::StringToWString(d.DeviceName);
                auto* row = new kit::CContainerUI;
                ApplyAttributes(*row, {{L"name", L"cc" + id},
                                       {L"width", L"128"},
                                       {L"height", L"36"},
                                       {L"bkimage", L"web/已选择背景.png"},
                                       {L"padding", L"0,10,0,0"}});
                row->SetUserData(id);
                AddCardControl<kit::CLabelUI>(*row, {{L"text", name},
                                                     {L"tooltip", name},
                                                     {L"width", L"100"},
                                                     {L"height", L"36"},
                                                     {L"font", L"4"},
                                                     {L"textcolor", L"0x26FDFD"},
                                                     {L"endellipsis", L"true"},
                                                     {L"align", L"center"},
                                                     {L"textpadding", L"10,0,10,0"}});
                list->Add(row);
                m_selectedTerminalIds[d.ID] = 1;
                m_selectedTerminalKeys[id + flag] = 1;
            }
        };
        addRows(m_info.Devices, L"_0");
        addRows(m_info.Extends, L"_1");
    }
    if (auto* tiles = FindAs<kit::CContainerUI>(L"tlSelFile"))
        for (const ResourceFileInfo& f : m_info.Files) {
            const std::wstring path = CommonTools::StringToWString(f.WebPath);
            if (path.find(L'.') == std::wstring::npos) continue;
            const std::wstring name = CommonTools::StringToWString(f.Name);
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
            tile->SetEnabled(false);
        }
    if (auto* lines = FindAs<kit::CContainerUI>(L"tlBroadDetailSelFile")) {
        int n = 0;
        for (const ResourceFileInfo& f : m_info.Files) {
            const std::wstring text =
                std::to_wstring(++n) + L"、" + CommonTools::StringToWString(f.Name);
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
    if (kit::CControlUI* c = Find(L"labSelTerminalCount"))
        c->SetText(std::to_wstring(m_info.Devices.size() + m_info.Extends.size()));
    if (kit::CControlUI* c = Find(L"labSelFileCount"))
        c->SetText(std::to_wstring(m_info.Files.size()));
}

void CAddBroadcastWndUI::ShowDetailView() {
    m_nEditState = 2;
    if (kit::CControlUI* title = Find(L"labWndName")) title->SetText(L"广播详情");
    if (kit::CControlUI* last = Find(L"btnComplete")) {
        last->SetName(L"btnClose");
        last->SetText(L"关闭");
    }
    for (const wchar_t* name :
         {L"editBroadName", L"hlBroadType", L"dtStartDay", L"dtEndDay", L"btnSelStartTime",
          L"btnSelEndTime", L"comboPlayMode", L"comboLevel", L"optAsWeek", L"optAsNoCycle",
          L"btnSelTerminal", L"btnSelFile", L"hlWeek"})
        if (kit::CControlUI* c = Find(name)) c->SetEnabled(false);
    if (m_pTimeList)
        for (int i = 0; i < m_pTimeList->GetCount(); ++i)
            if (auto* row = dynamic_cast<CTimesUI*>(m_pTimeList->GetItemAt(i))) row->m_bReadOnly = true;
}
