#pragma once
// Children in rows of equal cells: "itemsize" fixes the cell and the columns follow from
// the width (at least one, however narrow); otherwise "columns" share the width.

#include "kit/core/layout/CContainerUI.h"

namespace kit {

class CTileLayoutUI : public CContainerUI {
public:
    std::wstring GetClass() const override { return L"TileLayout"; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    std::wstring GetAttribute(const std::wstring& name) const override;
    SIZE GetItemSize() const { return m_szItem; }
    void SetItemSize(SIZE size);
    int GetColumns() const { return m_nColumns; }
    void SetColumns(int columns);
    int GetCurrentColumns() const { return m_nCurrentColumns; }

private:
    SIZE m_szItem{};
    int m_nColumns = 1;
    int m_nCurrentColumns = 1;
};

}  // namespace kit
