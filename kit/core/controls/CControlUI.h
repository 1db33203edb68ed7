#pragma once
// The base of every control: name, text, user data, geometry for the layout passes,
// state, attributes and events. Input arrives through DoEvent; output leaves as
// notifications through the paint manager.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/core/UIDefs.h"
#include "kit/core/controls/ControlLook.h"
#include "kit/core/window/WindowLiveness.h"

namespace kit {

// The largest size a control may take unless its skin says less: past any list a page can
// build, short of overflowing the layout's sums.
constexpr int kNoSizeLimit = 0x3FFFFFFF;

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    virtual std::wstring GetClass() const { return L"Control"; }

    // Identity and data.
    const std::wstring& GetName() const { return m_sName; }
    void SetName(const std::wstring& name);
    virtual std::wstring GetText() const { return m_sText; }
    virtual void SetText(const std::wstring& text);  // never raises "textchanged"
    const std::wstring& GetToolTip() const { return m_sToolTip; }
    void SetToolTip(const std::wstring& tip) { m_sToolTip = tip; }
    // What the tooltip window shows: the tooltip, or what a control cannot show of itself.
    virtual std::wstring GetShownToolTip() const { return m_sToolTip; }
    const std::wstring& GetUserData() const { return m_sUserData; }
    void SetUserData(const std::wstring& data) { m_sUserData = data; }
    UINT_PTR GetTag() const { return m_pTag; }
    void SetTag(UINT_PTR tag) { m_pTag = tag; }
    const std::wstring& GetVirtualWnd() const { return m_sVirtualWnd; }

    // Turns false when this control is deleted; taken before work that runs later or may
    // remove the control (a pick posted from a drop list).
    WindowLiveness Liveness() const;

    // Tree.
    CPaintManagerUI* GetManager() const { return m_pManager; }
    CControlUI* GetParent() const { return m_pParent; }
    void SetParent(CControlUI* parent) { m_pParent = parent; }
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
    bool IsDescendantOf(const CControlUI* ancestor) const;
    // Calls fn for this control and every descendant (children first-to-last).
    virtual void ForEach(const std::function<void(CControlUI*)>& fn);

    // State.
    virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
    bool IsOwnVisible() const { return m_bVisible; }
    virtual void SetVisible(bool visible = true);
    virtual void SetInternVisible(bool visible = true);
    virtual bool IsEnabled() const { return m_bEnabled; }
    // Disabling drops the focus from the control and from anything inside it.
    virtual void SetEnabled(bool enabled = true);
    // Enabled itself and inside enabled containers only: a disabled container hands no
    // click, key or focus to what it holds, and all of it looks disabled.
    bool IsEnabledInTree() const;
    bool IsMouseEnabled() const { return m_bMouseEnabled; }
    virtual void SetMouseEnabled(bool enabled = true) { m_bMouseEnabled = enabled; }
    bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
    void SetKeyboardEnabled(bool enabled = true) { m_bKeyboardEnabled = enabled; }
    bool IsFocused() const { return m_bFocused; }
    void SetFocus();
    bool IsContextMenuUsed() const { return m_bMenuUsed; }

    // Geometry.
    const RECT& GetPos() const { return m_rcItem; }
    virtual void SetPos(RECT rc, bool needInvalidate = true);
    int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
    int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
    const RECT& GetPadding() const { return m_rcPadding; }
    void SetPadding(RECT rc);
    SIZE GetFixedXY() const { return m_cXY; }
    void SetFixedXY(SIZE xy);
    int GetFixedWidth() const { return m_cxyFixed.cx; }
    void SetFixedWidth(int cx);
    int GetFixedHeight() const { return m_cxyFixed.cy; }
    void SetFixedHeight(int cy);
    int GetMinWidth() const { return m_cxyMin.cx; }
    void SetMinWidth(int cx);
    int GetMaxWidth() const { return m_cxyMax.cx; }
    void SetMaxWidth(int cx);
    int GetMinHeight() const { return m_cxyMin.cy; }
    void SetMinHeight(int cy);
    int GetMaxHeight() const { return m_cxyMax.cy; }
    void SetMaxHeight(int cy);
    bool IsFloat() const { return m_bFloat; }
    void SetFloat(bool isFloat = true);
    // The size the layout passes should give this control; 0 in an axis means "stretch".
    virtual SIZE EstimateSize(SIZE available);

    // Appearance (drawn by the backend; the core keeps the values).
    DWORD GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(DWORD color);
    DWORD GetBorderColor() const { return m_dwBorderColor; }
    int GetBorderSize() const { return m_nBorderSize; }
    const std::wstring& GetBkImage() const { return m_sBkImage; }
    void SetBkImage(const std::wstring& image);
    const std::wstring& GetForeImage() const { return m_sForeImage; }
    // What the backend draws for this control in state; each kind adds what it shows.
    virtual void DescribeLook(const LookState& state, ControlLook& look);

    // Attributes. SetAttribute returns false for a name this control does not know.
    virtual bool SetAttribute(const std::wstring& name, const std::wstring& value);
    // The current value: live state for name, text, visible, enabled, pos...; otherwise
    // the text last set. Empty when never set.
    virtual std::wstring GetAttribute(const std::wstring& name) const;
    // "name=\"value\" other=\"value\"" lists; returns the names that were not known.
    std::vector<std::wstring> ApplyAttributeList(const std::wstring& list);

    // Events.
    virtual void DoEvent(TEventUI& event);
    virtual CControlUI* FindControlAt(POINT pt);
    // False when it did nothing, or when a handler destroyed the window (this control too).
    virtual bool Activate();
    // Called for each control of a subtree that leaves its window.
    virtual void OnReap(CPaintManagerUI& manager) {}

    void Invalidate();
    void NeedUpdate();
    void NeedParentUpdate();

protected:
    // False when a handler destroyed the window: this control is gone, touch nothing.
    bool Notify(const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0);
    void RememberAttribute(const std::wstring& name, const std::wstring& value);
    SIZE ClampSize(SIZE sz) const;
    // Logs an attribute value that cannot be read (the attribute keeps its old value).
    void ReportBadValue(const std::wstring& name, const std::wstring& value) const;
    // Ends a SetAttribute branch: remembers a readable value, reports the others; true.
    bool Accept(bool readable, const std::wstring& name, const std::wstring& value);

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    std::wstring m_sName;
    std::wstring m_sText;
    std::wstring m_sToolTip;
    std::wstring m_sUserData;
    std::wstring m_sVirtualWnd;
    std::wstring m_sBkImage;
    std::wstring m_sForeImage;
    UINT_PTR m_pTag = 0;
    RECT m_rcItem{};
    RECT m_rcPadding{};
    SIZE m_cXY{};
    SIZE m_cxyFixed{};
    SIZE m_cxyMin{};
    SIZE m_cxyMax{kNoSizeLimit, kNoSizeLimit};
    DWORD m_dwBackColor = 0;
    DWORD m_dwBorderColor = 0;
    DWORD m_dwFocusBorderColor = 0;
    DWORD m_dwBackColor2 = 0;
    DWORD m_dwBackColor3 = 0;
    DWORD m_dwDisabledBkColor = 0;
    SIZE m_cxyBorderRound{};
    int m_nBorderSize = 0;
    bool m_bVisible = true;
    bool m_bInternVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bKeyboardEnabled = true;
    bool m_bFocused = false;
    bool m_bFloat = false;
    bool m_bMenuUsed = false;
    std::vector<std::pair<std::wstring, std::wstring>> m_attributes;
    mutable std::shared_ptr<bool> m_alive;  // made on the first Liveness()
};

}  // namespace kit
