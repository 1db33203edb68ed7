#pragma once
// Every notification type the kit sends, in one place.

namespace kit {

constexpr const wchar_t kNotifyClick[] = L"click";
constexpr const wchar_t kNotifySetFocus[] = L"setfocus";
constexpr const wchar_t kNotifyKillFocus[] = L"killfocus";
constexpr const wchar_t kNotifyReturn[] = L"return";
constexpr const wchar_t kNotifyTextChanged[] = L"textchanged";
constexpr const wchar_t kNotifySelectChanged[] = L"selectchanged";
constexpr const wchar_t kNotifyItemSelect[] = L"itemselect";
constexpr const wchar_t kNotifyItemClick[] = L"itemclick";
constexpr const wchar_t kNotifyItemActivate[] = L"itemactivate";
constexpr const wchar_t kNotifyValueChanged[] = L"valuechanged";
constexpr const wchar_t kNotifyTreeItemDbClick[] = L"treeitemdbclick";
constexpr const wchar_t kNotifyCheckBoxDbClick[] = L"checkboxdbclick";
constexpr const wchar_t kNotifyTimer[] = L"timer";
constexpr const wchar_t kNotifyWindowInit[] = L"windowinit";
constexpr const wchar_t kNotifyMenu[] = L"menu";
constexpr const wchar_t kNotifyMouseEnter[] = L"mouseenter";
constexpr const wchar_t kNotifyMouseLeave[] = L"mouseleave";
constexpr const wchar_t kNotifyDropDown[] = L"dropdown";
constexpr const wchar_t kNotifyTabSelect[] = L"tabselect";
constexpr const wchar_t kNotifyDateTimeChange[] = L"datetimechange";
constexpr const wchar_t kNotifyScroll[] = L"scroll";
// A slider whose value moves while it is dragged (sendmove="true").
constexpr const wchar_t kNotifyMoveValueChanged[] = L"movevaluechanged";

// Sent by the pages through their own controls: a pop-up menu's chosen item that is no area
// (the monitor's; its sender carries the item's name and user data, a card menu's items the
// card's task ID) and a double click on a folder tile (the library).
constexpr const wchar_t kNotifyMenuCommand[] = L"menucommand";
constexpr const wchar_t kNotifyFolderDbClick[] = L"FolderDbClick";

}  // namespace kit
