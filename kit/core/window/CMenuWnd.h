#pragma once
// A pop-up menu: a window built from a menu skin, opened at a screen point. A chosen
// item reaches the owner's window as WM_MENUCLICK with lParam pointing to a MenuCmd
// that lives for the duration of that call. The menu closes on a choice or on a press
// in any other window, and deletes itself.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/core/window/WindowImplBase.h"

namespace kit {

struct MenuCmd {
    std::wstring szName;
    std::wstring szUserData;
    std::wstring szText;
    bool bChecked = false;
};

enum MenuAlignment : DWORD {
    eMenuAlignment_Left = 1 << 1,
    eMenuAlignment_Top = 1 << 2,
    eMenuAlignment_Right = 1 << 3,
    eMenuAlignment_Bottom = 1 << 4,
};

class CMenuWnd : public WindowImplBase {
public:
    // Null when the skin cannot be built or it holds no Menu.
    static CMenuWnd* CreateMenu(CMenuElementUI* ownerElement, const std::wstring& xml, POINT point,
                                CPaintManagerUI* owner,
                                std::map<std::wstring, bool>* checkInfo = nullptr,
                                DWORD alignment = eMenuAlignment_Left | eMenuAlignment_Top);
    static void CloseAll(HWND except = 0);
    static std::vector<CMenuWnd*> OpenMenus();

    CMenuUI* GetMenuUI() const { return m_pMenu; }
    // Fits the window to the items (also done once the loop runs after CreateMenu).
    void ResizeMenu();
    void OnItemChosen(CMenuElementUI* item);
    // Runs from the loop once the menu has closed without a choice (a press elsewhere,
    // another menu opening over it).
    void SetOnDismissed(std::function<void()> onDismissed) {
        m_onDismissed = std::move(onDismissed);
    }

    const wchar_t* GetWindowClassName() const override { return L"MenuWnd"; }
    std::wstring GetSkinFile() override { return m_sXml; }
    void OnFinalMessage(HWND hWnd) override;
    // Up and Down go through the items, Enter chooses, Escape closes.
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

private:
    CMenuWnd() = default;
    ~CMenuWnd() override;
    std::wstring m_sXml;
    POINT m_ptAt{};
    DWORD m_dwAlignment = 0;
    HWND m_hOwner = 0;
    CMenuUI* m_pMenu = nullptr;
    bool m_bChosen = false;
    std::function<void()> m_onDismissed;
};

}  // namespace kit
