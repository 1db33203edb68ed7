/*
 * Builds list rows out of one layout per column and fills those cells with labels and buttons. A
 * row has to be inserted before its cells are filled, since the cell look-up finds only layouts
 * that already exist. The setters each create a control and pass it to one shared function, which
 * adds it to the cell or deletes it. Filling a cell again adds a further control beside the
 * earlier one.
 */
#include "shell/tables/ListRows.h"

#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/CListContainerElementUI.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"

namespace {

kit::CLabelUI* MakeCellLabel(const std::wstring& text, const std::wstring& colour,
                             const std::wstring& name) {
    // The dashes stand in for an empty text in the tooltip as well.
    const std::wstring shown = text.empty() ? L"--" : text;
    auto* label = new kit::CLabelUI;
    label->SetText(shown);
    label->SetAttribute(L"textcolor", colour);
    label->SetAttribute(L"font", L"2");
    label->SetAttribute(L"endellipsis", L"true");
    label->SetAttribute(L"align", L"center");
    label->SetName(name);
    label->SetToolTip(shown);
    return label;
}

}  // namespace

int InsertListRow(kit::CListUI* list, int index, int height) {
    if (!list) return -1;
    auto* row = new kit::CListContainerElementUI;
    row->SetFixedHeight(height);
    // Cells are counted from the header, so a list without one gets a row with no cells, and
    // whatever is later set in it is dropped.
    if (kit::CListHeaderUI* header = list->GetHeader())
        for (int i = 0; i < header->GetCount(); ++i) row->Add(new kit::CHorizontalLayoutUI);
    if (!list->AddAt(row, index)) {
        delete row;
        return -1;
    }
    return index;
}

kit::CHorizontalLayoutUI* GetListCell(kit::CListUI* list, int row, int column) {
    if (!list || row < 0 || column < 0) return nullptr;
    // The cast gives null for a missing item as well as for one that is no container, so one check
    // covers both.
    auto* item = dynamic_cast<kit::CContainerUI*>(list->GetItemAt(row));
    if (!item) return nullptr;
    return dynamic_cast<kit::CHorizontalLayoutUI*>(item->GetItemAt(column));
}

void AddControlToListCell(kit::CListUI* list, int row, int column, kit::CControlUI* control) {
    if (!control) return;
    kit::CHorizontalLayoutUI* cell = GetListCell(list, row, column);
    if (!cell) {
        // Ownership passes with the call: without a cell the control is deleted here, so a caller
        // must not use its pointer afterwards.
        delete control;
        return;
    }
    control->SetUserData(L"0");
    cell->SetAttribute(L"inset", L"3,1,3,1");
    cell->Add(control);
}

void SetListCellText(kit::CListUI* list, int row, int column, const std::wstring& text,
                     const std::wstring& name) {
    AddControlToListCell(list, row, column, MakeCellLabel(text, L"#ffffff", name));
}

void SetListStateCellText(kit::CListUI* list, int row, const std::wstring& text,
                          const std::wstring& colour) {
    // The state always goes into column 5, so the header needs at least six columns for it to
    // appear.
    AddControlToListCell(list, row, 5, MakeCellLabel(text, colour, L"listItemState"));
}

void SetListCellButton(kit::CListUI* list, int row, const std::wstring& pos,
                       const std::wstring& name, const std::wstring& hotImage,
                       const std::wstring& normalImage, const std::wstring& tooltip,
                       const std::wstring& font) {
    auto* button = new kit::CButtonUI;
    button->SetFixedWidth(16);
    button->SetFixedHeight(16);
    // Floating lets the button stand at its "pos" instead of in the layout's flow, as it shares
    // column 5 with the state label.
    button->SetFloat(true);
    button->SetAttribute(L"name", name);
    button->SetAttribute(L"pos", pos);
    button->SetAttribute(L"hotimage", hotImage);
    button->SetAttribute(L"normalimage", normalImage);
    button->SetAttribute(L"text", L"");
    button->SetAttribute(L"tooltip", tooltip);
    button->SetAttribute(L"textpadding", L"0,8,0,0");
    button->SetAttribute(L"font", font);
    AddControlToListCell(list, row, 5, button);
}
