#pragma once
// Rows of the small tables in a kit list: one cell (a horizontal layout) per header column,
// and a text label, a state label or a small image button put into a cell. Column 5 is the
// state and button column. User-interface thread only.

#include <string>

namespace kit {
class CControlUI;
class CHorizontalLayoutUI;
class CListUI;
}  // namespace kit

constexpr int kListStateColumn = 5;

// Inserts an empty row at index; index, or -1 when the list refuses it (index out of range).
int InsertListRow(kit::CListUI* list, int index, int height);
// A white, centred text label; an empty text shows as "--" (the tooltip too).
void SetListCellText(kit::CListUI* list, int row, int column, const std::wstring& text,
                     const std::wstring& name);
void SetListStateCellText(kit::CListUI* list, int row, const std::wstring& text,
                          const std::wstring& colour);
// A floating image button in column 5 at pos ("l,t,r,b" relative to the cell).
void SetListCellButton(kit::CListUI* list, int row, const std::wstring& pos,
                       const std::wstring& name, const std::wstring& hotImage,
                       const std::wstring& normalImage, const std::wstring& tooltip,
                       const std::wstring& font);
// Takes ownership of control: placed in the cell, or destroyed when there is no such cell.
void AddControlToListCell(kit::CListUI* list, int row, int column, kit::CControlUI* control);
kit::CHorizontalLayoutUI* GetListCell(kit::CListUI* list, int row, int column);
