/*
 * Opens pop-up menus from a skin and tracks the open ones in one static list. CreateMenu closes
 * earlier menus, creates the window, finds the menu control in its tree, then sizes and shows it.
 * Keys reach HandleCustomMessage, which moves the selection or hands the item to OnItemChosen;
 * that posts copies of the item's strings to the owner and closes the window. OnFinalMessage
 * deletes the object, and the destructor takes it off the list.
 */
#include "kit/core/window/CMenuWnd.h"

#include <algorithm>

#include "kit/core/KitLog.h"
#include "kit/core/controls/CMenuUI.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"

namespace kit {
namespace {
std::vector<CMenuWnd*>& Menus() {
    static std::vector<CMenuWnd*> menus;
    return menus;
}
}  // namespace

CMenuWnd* CMenuWnd::CreateMenu(CMenuElementUI*, const std::wstring& xml, POINT point,
                               CPaintManagerUI* owner, std::map<std::wstring, bool>*,
                               DWORD alignment) {
    // The hook runs before the press is handled, so a press inside a menu has to leave the menus
    // open or its item would never get the click.
    CPaintManagerUI::SetPointerDownHook([](HWND hwnd) {
        if (!dynamic_cast<CMenuWnd*>(WindowImplBase::FromHandle(hwnd))) CloseAll();
    });
    CloseAll();
    auto* menu = new CMenuWnd;
    menu->m_sXml = xml;
    menu->m_ptAt = point;
    menu->m_dwAlignment = alignment;
    menu->m_hOwner = owner ? owner->GetPaintWindow() : 0;
    if (!menu->Create(menu->m_hOwner, L"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST)) {
        delete menu;
        return nullptr;
    }
    auto menus = menu->m_PaintManager.FindSubControlsByClass(nullptr, L"Menu");
    menu->m_pMenu = menus.empty() ? nullptr : static_cast<CMenuUI*>(menus.front());
    if (!menu->m_pMenu) {
        LogKitError(L"menu skin '" + xml + L"' holds no <Menu>");
        HWND hwnd = menu->GetHWND();
        platform::UiLoop::Instance().DestroyWindowHandle(hwnd);  // deletes the menu
        return nullptr;
    }
    // Listed only after both failure exits, so CloseAll and OpenMenus never meet a half-built
    // menu.
    Menus().push_back(menu);
    menu->ResizeMenu();
    menu->ShowWindow(true);
    // Items the caller adds right after this call are counted once the loop runs.
    HWND hwnd = menu->GetHWND();
    // Captures the handle, not the pointer: the menu may already be deleted when the task runs,
    // and the lookup by handle is checked first.
    platform::UiLoop::Instance().Post([hwnd] {
        if (auto* m = dynamic_cast<CMenuWnd*>(WindowImplBase::FromHandle(hwnd))) m->ResizeMenu();
    });
    return menu;
}

CMenuWnd::~CMenuWnd() {
    auto& menus = Menus();
    menus.erase(std::remove(menus.begin(), menus.end(), this), menus.end());
}

void CMenuWnd::OnFinalMessage(HWND) {
    // Posted rather than called, so the callback runs after this object is gone; it is moved out
    // because the member dies with it.
    if (!m_bChosen && m_onDismissed) platform::UiLoop::Instance().Post(std::move(m_onDismissed));
    delete this;
}

void CMenuWnd::CloseAll(HWND except) {
    for (CMenuWnd* menu : Menus())
        if (menu->GetHWND() != except) menu->Close(IDCANCEL);
}

std::vector<CMenuWnd*> CMenuWnd::OpenMenus() { return Menus(); }

void CMenuWnd::ResizeMenu() {
    if (!m_pMenu) return;
    int width = std::max(m_pMenu->ContentWidth(), m_PaintManager.GetInitSize().cx);
    RECT area = platform::GetScreenMetrics().workArea;
    // Taller than the screen: the menu keeps to it and its items scroll (wheel, arrows).
    int height = std::min(m_pMenu->ContentHeight(), int(area.bottom - area.top));
    int left = (m_dwAlignment & eMenuAlignment_Right) ? m_ptAt.x - width : m_ptAt.x;
    int top = (m_dwAlignment & eMenuAlignment_Bottom) ? m_ptAt.y - height : m_ptAt.y;
    // With a work area from 0 to 1920, a width of 200 and x at 1800, left becomes 1720. The outer
    // max wins for a menu wider than the area, keeping its left edge visible.
    left = std::max(area.left, std::min(left, area.right - width));
    top = std::max(area.top, std::min(top, area.bottom - height));
    MoveWindow(RECT{left, top, left + width, top + height});
}

LRESULT CMenuWnd::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    if (msg != WM_KEYDOWN || !m_pMenu || m_pMenu->GetCount() == 0) return 0;
    const int count = m_pMenu->GetCount();
    const int at = m_pMenu->GetCurSel();
    if (wParam == VK_DOWN || wParam == VK_UP) {
        handled = TRUE;
        // With 3 items, Down from 2 wraps to 0 and Up from 0 gives 2. With nothing selected (-1),
        // Down gives 0 and Up gives 2.
        int next = wParam == VK_DOWN ? (at + 1) % count : (at <= 0 ? count - 1 : at - 1);
        m_pMenu->SelectItem(next, false, false);  // scrolls it into view
    } else if (wParam == VK_RETURN && at >= 0) {
        if (auto* item = dynamic_cast<CMenuElementUI*>(m_pMenu->GetItemAt(at))) {
            handled = TRUE;
            OnItemChosen(item);
        }
    } else if (wParam == VK_ESCAPE) {
        handled = TRUE;
        Close(IDCANCEL);
    }
    return 0;
}

void CMenuWnd::OnItemChosen(CMenuElementUI* item) {
    // Set before Close, because OnFinalMessage reads it to decide whether the menu was dismissed.
    m_bChosen = true;
    auto cmd = std::make_shared<MenuCmd>();
    cmd->szName = item->GetName();
    cmd->szUserData = item->GetUserData();
    cmd->szText = item->GetText();
    HWND owner = m_hOwner;
    // The task holds its own copies of the handle and the command, since the menu may be deleted
    // first. The shared pointer keeps the command alive through the SendMessage call.
    platform::UiLoop::Instance().Post([owner, cmd] {
        if (platform::UiLoop::Instance().IsWindow(owner))
            platform::UiLoop::Instance().SendMessage(owner, WM_MENUCLICK, 0,
                                                     reinterpret_cast<LPARAM>(cmd.get()));
    });
    Close(IDOK);
}

}  // namespace kit
