/*
 * Lays out one folder as a card with the same size and hover handling as a file card. Its buttons
 * carry the folder's ID as text, and a double click is passed on as a notification, so the card
 * itself neither loads nor changes anything.
 */
#include "library/CFolderPanelUI.h"

#include "CommonTools/StringConvert.h"
#include "kit/core/NotifyTypes.h"
#include "library/CardParts.h"
#include "library/LibraryCardGrid.h"

using namespace librarycard;

CFolderPanelUI::CFolderPanelUI(ResourceFolderInfo info) : m_info(std::move(info)) {
    SetFixedWidth(kLibraryCards.cardWidth);
    SetFixedHeight(kLibraryCards.cardHeight);
    SetBkImage(L"file='web/文件夹.png'");
    const std::wstring id = CommonTools::IntToCString(m_info.ID).GetString();

    kit::CLabelUI* title = AddLabel(this, 10, 116, 164, 20, m_info.Name, 0xFFFFFF);
    title->SetAttribute(L"endellipsis", L"true");
    title->SetAttribute(L"align", L"center");

    kit::CHorizontalLayoutUI* bar = AddHoverBar(this, 72, 82, m_info.Name);
    // More than a hint for the user: the page's RenameFolder reads the folder's old name from this
    // tooltip, so the whole name has to stay in it.
    bar->SetToolTip(m_info.Name);
    // One line above the edit and delete buttons.
    AddBarName(bar, L"0,15,0,0", 180, 24, m_info.Name, true);
    AddButton(bar, L"btnEditFolder", 38, 42, 24, 28, L"编辑文件夹", id, L"web/文件修改原始.png",
              L"web/文件修改经过.png");
    AddButton(bar, L"btnDeleteFolder", 118, 42, 25, 26, L"删除文件夹", id, L"web/文件删除原始.png",
              L"web/文件删除经过.png");
}

void* CFolderPanelUI::GetInterface(const std::wstring& name) {
    return name == L"FolderPanel" ? this : nullptr;
}

void CFolderPanelUI::DoEvent(kit::TEventUI& event) {
    HoverBar(*this, event);
    if (event.Type == kit::UIEVENT_DBLCLICK) Notify(kit::kNotifyFolderDbClick);
    CContainerUI::DoEvent(event);
}

void CFolderPanelUI::PlaceAt(int x, int y) {
    Floating(this, x, y, kLibraryCards.cardWidth, kLibraryCards.cardHeight);
}
