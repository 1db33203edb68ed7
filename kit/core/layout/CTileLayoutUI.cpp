/*
 * Places the visible, non-floating children row by row in cells of equal width and scrolls them
 * vertically. SetPos does the whole pass: it settles the columns and cell width, measures the row
 * heights, hands their sum to ProcessScrollBar and then places the cells shifted by the scroll
 * position. The setters store a setting and call NeedUpdate, and SetAttribute goes through them.
 */
#include "kit/core/layout/CTileLayoutUI.h"

#include <algorithm>
#include <string_view>

#include "kit/core/skin/AttributeParser.h"

namespace kit {

using namespace std::string_view_literals;

void CTileLayoutUI::SetItemSize(SIZE size) {
    m_szItem = size;
    NeedUpdate();
}

void CTileLayoutUI::SetColumns(int columns) {
    if (columns <= 0) return;
    m_nColumns = columns;
    NeedUpdate();
}

void CTileLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    RECT inner = InnerRect();
    const int width = std::max(0, inner.right - inner.left);
    int columns = m_nColumns;
    int cellWidth = 0;
    // Each cell takes its width plus one gap, except that the last has no gap, so one padding is
    // added to the width: 320 wide with 100 cells and padding 10 gives 330 / 110 = 3 columns.
    if (m_szItem.cx > 0) {
        // Guarded: a window narrower than one card still shows one column.
        columns = std::max(1, (width + m_iChildPadding) / (m_szItem.cx + m_iChildPadding));
        cellWidth = m_szItem.cx;
    } else {
        columns = std::max(1, columns);
        cellWidth = std::max(0, (width - m_iChildPadding * (columns - 1)) / columns);
    }
    m_nCurrentColumns = columns;

    std::vector<CControlUI*> cells;
    for (CControlUI* c : m_items) {
        if (!c->IsVisible()) continue;
        if (c->IsFloat())
            SetFloatPos(c);
        else
            cells.push_back(c);
    }
    // Row heights first: the scroll range must be known before anything is placed.
    std::vector<int> rowHeights;
    for (std::size_t i = 0; i < cells.size(); i += columns) {
        int height = m_szItem.cy;
        // Without a fixed height the tallest cell sets the row, its padding included; a child that
        // estimates no height counts as being as tall as the cell is wide.
        if (height <= 0)
            for (std::size_t j = i; j < std::min(cells.size(), i + columns); ++j) {
                SIZE sz = cells[j]->EstimateSize(SIZE{cellWidth, 0});
                const RECT& p = cells[j]->GetPadding();
                height = std::max(height, (sz.cy > 0 ? sz.cy : cellWidth) + p.top + p.bottom);
            }
        rowHeights.push_back(height);
    }
    int required = 0;
    for (int h : rowHeights) required += h;
    if (rowHeights.size() > 1)
        required += m_iChildPadding * static_cast<int>(rowHeights.size() - 1);
    ProcessScrollBar(inner, 0, required);

    // Read only after ProcessScrollBar, which clamps the position; an earlier read could place the
    // rows by a stale offset.
    int y = inner.top - m_szScrollPos.cy;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::size_t row = i / columns;
        const int column = static_cast<int>(i % columns);
        if (column == 0 && row > 0) y += rowHeights[row - 1] + m_iChildPadding;
        CControlUI* c = cells[i];
        const RECT& p = c->GetPadding();
        int x = inner.left + column * (cellWidth + m_iChildPadding);
        int w = cellWidth - p.left - p.right;
        int h = rowHeights[row] - p.top - p.bottom;
        SIZE sz = c->EstimateSize(SIZE{cellWidth, rowHeights[row]});
        // An estimate can shrink a child inside its cell but not enlarge it: without padding, 80
        // in a 100 cell gives 80, and 150 gives 100.
        if (sz.cx > 0) w = std::min(w, sz.cx);
        if (sz.cy > 0) h = std::min(h, sz.cy);
        c->SetPos(
            RECT{x + p.left, y + p.top, x + p.left + std::max(0, w), y + p.top + std::max(0, h)},
            false);
    }
}

bool CTileLayoutUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"itemsize"sv) {
        SIZE sz{};
        if (ParseSize(value, sz) && sz.cx >= 0 && sz.cy >= 0)
            SetItemSize(sz), RememberAttribute(name, value);
        else
            ReportBadValue(name, value);
        return true;
    }
    if (name == L"columns"sv) {
        int n = 0;
        if (ParseInt(value, n) && n > 0)
            SetColumns(n), RememberAttribute(name, value);
        else
            ReportBadValue(name, value);
        return true;
    }
    return CContainerUI::SetAttribute(name, value);
}

std::wstring CTileLayoutUI::GetAttribute(const std::wstring& name) const {
    // Reports the columns used by the last layout, which may differ from m_nColumns when itemsize
    // sets the cell width.
    if (name == L"columns"sv) return std::to_wstring(m_nCurrentColumns);
    return CContainerUI::GetAttribute(name);
}

}  // namespace kit
