#pragma once
// Rows of the small tables (queue, running devices, the live page's lists): a row gets one
// cell per header column; texts, state texts and small buttons go into cells. Column 5 is
// the state and button column. User-interface thread only.

#include <string>

namespace kit {
class CControlUI;
class CHorizontalLayoutUI;
class CListUI;
}  // namespace kit

constexpr int kListStateColumn = 5;

// Inserts an empty row of `height` at `index`; -1 (nothing inserted) when the list refuses it.
int InsertListRow(kit::CListUI* list, int index, int height);
// A white centred label; an empty text shows "--". The tooltip is the shown text.
void SetListCellText(kit::CListUI* list, int row, int column, const std::wstring& text,
                     const std::wstring& name);
// The label "listItemState" of column 5 in `colour` (a kit colour text such as "0x00ff00").
void SetListStateCellText(kit::CListUI* list, int row, const std::wstring& text,
                          const std::wstring& colour);
// A small floating image button in column 5; `pos` is its "l,t,r,b" inside the cell.
void SetListCellButton(kit::CListUI* list, int row, const std::wstring& pos,
                       const std::wstring& name, const std::wstring& hotImage,
                       const std::wstring& normalImage, const std::wstring& tooltip,
                       const std::wstring& font);
// Takes `control`: placed with user data "0" when the cell exists, else destroyed.
void AddControlToListCell(kit::CListUI* list, int row, int column, kit::CControlUI* control);
// The cell, or nullptr when the row or the column does not exist.
kit::CHorizontalLayoutUI* GetListCell(kit::CListUI* list, int row, int column);
