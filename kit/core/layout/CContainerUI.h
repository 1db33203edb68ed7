#pragma once
// A control that owns children: adding, removing (deleted once input dispatch is over),
// inset and child padding, floating children, hit testing and scrolling.

#include <vector>

#include "kit/core/controls/CControlUI.h"

namespace kit {

class CContainerUI : public CControlUI {
public:
    CContainerUI();
    ~CContainerUI() override;
    std::wstring GetClass() const override { return L"Container"; }

    virtual CControlUI* GetItemAt(int index) const;
    virtual int GetItemIndex(CControlUI* control) const;
    virtual bool SetItemIndex(CControlUI* control, int index);
    virtual int GetCount() const { return static_cast<int>(m_items.size()); }
    virtual bool Add(CControlUI* control);
    // Refuses an index below 0 or above GetCount().
    virtual bool AddAt(CControlUI* control, int index);
    virtual bool Remove(CControlUI* control, bool doNotDestroy = false);
    virtual bool RemoveAt(int index, bool doNotDestroy = false);
    virtual void RemoveAll();
    void SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }
    CControlUI* FindSubControl(const std::wstring& name);

    const RECT& GetInset() const { return m_rcInset; }
    void SetInset(RECT rc);
    int GetChildPadding() const { return m_iChildPadding; }
    void SetChildPadding(int padding);
    bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
    void SetMouseChildEnabled(bool enabled = true) { m_bMouseChildEnabled = enabled; }

    // Scrolling (the backend draws the bars).
    void EnableScrollBar(bool vertical = true, bool horizontal = false);
    bool IsVScrollEnabled() const { return m_bVScroll; }
    bool IsHScrollEnabled() const { return m_bHScroll; }
    SIZE GetScrollPos() const { return m_szScrollPos; }
    SIZE GetScrollRange() const { return m_szScrollRange; }
    void SetScrollPos(SIZE pos);
    // One step of the wheel: "scrollstepsize" when the skin gives it, else about one row of
    // what scrolls (the first child and the padding after it, looked for inside a single
    // child that holds the rows), never more than the visible height.
    int ScrollStep() const;
    void LineUp();
    void LineDown();
    void HomeUp();
    void EndDown();

    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    void ForEach(const std::function<void(CControlUI*)>& fn) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    std::wstring GetAttribute(const std::wstring& name) const override;
    // Its items inside the inset, and its scroll bars.
    void DescribeLook(const LookState& state, ControlLook& look) override;
    void DoEvent(TEventUI& event) override;
    CControlUI* FindControlAt(POINT pt) override;

protected:
    RECT InnerRect() const;
    void SetFloatPos(CControlUI* child);
    // Sets the scroll range from the content size and clamps the position.
    void ProcessScrollBar(RECT inner, int cxRequired, int cyRequired);
    void Detach(CControlUI* control, bool doNotDestroy);
    // The vertical and horizontal layout pass: fixed sizes first, the rest shared out
    // among the children without a size along the axis; floating children by their pos.
    void LayoutLine(bool vertical);

    std::vector<CControlUI*> m_items;
    RECT m_rcInset{};
    int m_iChildPadding = 0;
    UINT m_uChildAlign = DT_LEFT;
    UINT m_uChildVAlign = DT_TOP;
    bool m_bAutoDestroy = true;
    bool m_bMouseChildEnabled = true;
    bool m_bVScroll = false;
    bool m_bHScroll = false;
    SIZE m_szScrollPos{};
    SIZE m_szScrollRange{};
    int m_nScrollStep = 0;  // 0: one row
};

}  // namespace kit
