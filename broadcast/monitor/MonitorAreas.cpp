/*
 * Keeps the area choice of the monitor page and turns it into a filter for the terminal cards.
 * Build fills the bar and the list behind the more-areas button, and Reselect then restores the
 * earlier choice on the new bar. A click on an area button and a pick from the menu meet in
 * Select, which sets the filter, marks the button and asks the page to rebuild its cards. The
 * marked button and the filtered area are held separately, because an area behind the more-areas
 * button has no button of its own.
 */
#include "broadcast/monitor/MonitorAreas.h"

#include <algorithm>
#include <utility>

#include "broadcast/monitor/AreaBar.h"
#include "broadcast/monitor/IMonitorPage.h"
#include "broadcast/monitor/MonitorGridView.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/CMenuUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/CMenuWnd.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowImplBase.h"
#include "platform/screen/CursorPos.h"

// The more-areas button needs both events: a change of selection opens the menu the first time, a
// click opens it again. Its name does not start with "optArea_", so the prefix row does not take
// it for an area.
const MonitorAreas::NotifyRow MonitorAreas::kRows[] = {
    {L"optAreaMore", kit::kNotifyClick, &MonitorAreas::OnMoreClick},
    {L"optAreaMore", kit::kNotifySelectChanged, &MonitorAreas::OnMoreSelected},
    {L"optArea_", kit::kNotifySelectChanged, &MonitorAreas::OnOption, kit::NameMatch::Prefix},
};

bool MonitorAreas::Dispatch(kit::TNotifyUI& msg) { return kit::DispatchNotify(kRows, msg, *this); }

// The filter is not touched and may name an area that the new list lacks until Reselect has run.
void MonitorAreas::Build(std::list<AreaInfo> areas) {
    m_areas = std::move(areas);
    m_names.clear();
    m_names[0] = L"全部区域";
    m_more.clear();
    kit::CPaintManagerUI& pm = m_page.Controls();
    if (auto* bar = dynamic_cast<kit::CContainerUI*>(pm.FindControl(L"hlArea"))) {
        AreaBarContent content = FillAreaBar(*bar, m_areas);
        m_names = std::move(content.names);
        m_more = std::move(content.more);
    }
    SetShown(pm, L"hlPageTop", true);
}

// Unlike Select, this leaves the cards as they are. A caller that needs them under the resulting
// filter has to have them rebuilt.
void MonitorAreas::Reselect() {
    // The area chosen before: its own button, the more-areas button when it sits behind
    // it, or all areas when it is gone.
    std::wstring option = kAllAreasOption;
    if (m_nFilter != 0) {
        const std::wstring own = kAreaOptionPrefix + std::to_wstring(m_nFilter);
        const bool behindMore =
            std::any_of(m_more.begin(), m_more.end(),
                        [this](const AreaInfo& a) { return a.BuildingID == m_nFilter; });
        if (m_page.Controls().FindControl(own))
            option = own;
        else if (behindMore)
            option = kMoreAreasOption;
        else
            m_nFilter = 0;
    }
    m_strCurrentOption = option;
    SelectOptionQuietly(option);
}

// OnOption answers a selection change with Select, which comes back here, so marking the button
// must not count as a new choice. The filter has to be set beforehand, as the label is looked up
// by it.
void MonitorAreas::SelectOptionQuietly(const std::wstring& name) {
    kit::CPaintManagerUI& pm = m_page.Controls();
    if (auto* option = dynamic_cast<kit::COptionUI*>(pm.FindControl(name)))
        option->Selected(true, false);
    if (auto* more = dynamic_cast<kit::COptionUI*>(pm.FindControl(kMoreAreasOption))) {
        const auto named = m_names.find(m_nFilter);
        const bool chosen = name == kMoreAreasOption && named != m_names.end();
        LabelMoreAreasOption(*more, chosen ? named->second : std::wstring());
    }
}

// Callers set m_strCurrentOption first, since it and not the argument names the button to mark.
void MonitorAreas::Select(const std::wstring& optionName) {
    m_nFilter = AreaIdOfOption(optionName);
    SelectOptionQuietly(m_strCurrentOption);
    m_page.RebuildTerminalCards();
}

// For the item of area 12 the filter becomes 12 while the more-areas button is marked and shows
// that area's name.
void MonitorAreas::ChooseFromMenu(const std::wstring& itemName) {
    m_strCurrentOption = kMoreAreasOption;
    Select(itemName);
}

void MonitorAreas::OnOption(kit::TNotifyUI& msg) {
    m_strCurrentOption = msg.pSender->GetName();
    Select(m_strCurrentOption);
}

void MonitorAreas::OnMoreSelected(kit::TNotifyUI&) { ShowMoreMenu(); }

void MonitorAreas::OnMoreClick(kit::TNotifyUI& msg) {
    // Already selected: no "selectchanged" follows, yet the menu should open again.
    auto* more = dynamic_cast<kit::COptionUI*>(msg.pSender);
    if (more && more->IsSelected()) ShowMoreMenu();
}

void MonitorAreas::ShowMoreMenu() {
    // The cards stay until an area is chosen; a dismissed menu gives the bar back its choice.
    const std::wstring previous = m_strCurrentOption;
    kit::CMenuWnd* menu = kit::CMenuWnd::CreateMenu(nullptr, L"MenuMoreArea.xml",
                                                    platform::GetCursorPos(), &m_page.Controls());
    // Without a menu no dismissal will follow, so the earlier button is marked again right here.
    if (!menu) {
        SelectOptionQuietly(previous);
        return;
    }
    for (const AreaInfo& area : m_more) {
        auto* item = new kit::CMenuElementUI;
        // The name must keep this form, because Select reads the area id from it when the item
        // comes back through ChooseFromMenu.
        item->SetName(kAreaOptionPrefix + std::to_wstring(area.BuildingID));
        item->SetUserData(std::to_wstring(area.BuildingID));
        item->SetText(m_names[area.BuildingID]);
        item->SetAttribute(L"padding", L"0,0,0,0");
        item->SetFixedWidth(150);
        item->SetFixedHeight(45);
        auto* text = new kit::CLabelUI;
        text->SetText(item->GetText());
        for (auto [name, value] : {std::pair{L"font", L"0"},
                                   {L"textcolor", L"#ffffff"},
                                   {L"align", L"center"},
                                   {L"endellipsis", L"true"},
                                   {L"textpadding", L"8,0,8,0"},
                                   {L"mouse", L"false"}})
            text->SetAttribute(name, value);
        item->SetToolTip(item->GetText());
        item->Add(text);
        menu->GetMenuUI()->Add(item);
    }
    // The page may be gone when the menu goes: its window's handle says so.
    const HWND hwnd = m_page.Hwnd();
    // The handle is tested before any member is read, and that order matters: this object must
    // live as long as the page's window for the captured pointer to hold. An option that differs
    // from the previous one means an area was picked, and that choice is left standing.
    menu->SetOnDismissed([this, hwnd, previous] {
        if (kit::WindowImplBase::FromHandle(hwnd) && m_strCurrentOption == previous)
            SelectOptionQuietly(previous);
    });
}
