/*
 * Lays out one file as a fixed-size card: picture and labels underneath, and over them a bar that
 * HoverBar handles as events pass through DoEvent. The buttons do no work here; their names and
 * user data tell the page what to do with which file.
 */
#include "library/CFilePanelUI.h"

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "library/CardParts.h"
#include "library/FileKind.h"
#include "library/LibraryCardGrid.h"

using namespace librarycard;

namespace {

std::wstring Wide(const std::string& gbk) { return CommonTools::StringToCString(gbk).GetString(); }

// Used for the card and for its bar, so both show the same state and size. The state label runs
// from 10 for 80, which is where the size label starts.
void AddStateAndSize(kit::CContainerUI* parent, int y, const ResourceFileInfo& info) {
    const StateLook state = LookOfState(Wide(info.State));
    AddLabel(parent, 10, y, 80, 20, state.text, state.color);
    AddLabel(parent, 90, y, 75, 20, FormatSizeMb(info.Size), 0x828C8D);
}

}  // namespace

CFilePanelUI::CFilePanelUI(ResourceFileInfo info) : m_info(std::move(info)) {
    SetFixedWidth(kLibraryCards.cardWidth);
    SetFixedHeight(kLibraryCards.cardHeight);
    // Read from m_info, because `info` has been moved from by now. This text also picks the icon.
    m_strName = CommonTools::ShownServerText(m_info.NameUtf8, m_info.Name);
    const std::wstring& name = m_strName;
    const std::wstring id = Wide(m_info.ID);
    m_strIcon = FileIconFor(name);
    SetBkImage(L"file='" + m_strIcon + L"'");

    kit::CLabelUI* title = AddLabel(this, 10, 110, 164, 20, name, 0xFFFFFF);
    title->SetToolTip(name);
    title->SetAttribute(L"endellipsis", L"true");
    AddStateAndSize(this, 130, m_info);

    kit::CHorizontalLayoutUI* bar = AddHoverBar(this, 45, 109, name);
    // The bar covers the card's title: the whole name is read in its tooltip. Two lines of
    // the name above the state and size, the second ending in "…" when there is more.
    bar->SetToolTip(name);
    AddBarName(bar, L"10,5,0,0", 160, 38, name, false);
    AddStateAndSize(bar, 45, m_info);
    AddButton(bar, L"btnEdit", 18, 75, 24, 28, L"编辑文件", id, L"web/文件修改原始.png",
              L"web/文件修改经过.png");
    // User data of the form "17$$/a/b.mp4": the page splits it at the first "$$" into ID and path.
    // The other buttons carry the ID alone.
    AddButton(bar, L"btnDownLoad", 58, 75, 28, 29, L"下载文件",
              id + L"$$" + CommonTools::ShownServerText(m_info.WebPathUtf8, m_info.WebPath),
              L"web/文件下载原始.png", L"web/文件下载经过.png");
    AddButton(bar, L"btnDelete", 98, 75, 25, 26, L"删除文件", id, L"web/文件删除原始.png",
              L"web/文件删除经过.png");
    AddButton(bar, L"btnPreview", 134, 76, 28, 24, L"预览", id,
              L"web/20201218广播监控优化/预览.png", L"web/20201218广播监控优化/预览经过.png");
}

void* CFilePanelUI::GetInterface(const std::wstring& name) {
    return name == L"FilePanel" ? this : nullptr;
}

void CFilePanelUI::DoEvent(kit::TEventUI& event) {
    // The bar gets the event before the base class handles it.
    HoverBar(*this, event);
    CContainerUI::DoEvent(event);
}

void CFilePanelUI::PlaceAt(int x, int y) {
    Floating(this, x, y, kLibraryCards.cardWidth, kLibraryCards.cardHeight);
}
