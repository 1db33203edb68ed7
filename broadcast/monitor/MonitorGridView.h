#pragma once
// What the monitor's two card views share: a grid shown with its cards, as "no items" or as
// a failed load, and the quiet setters of the controls around it.

namespace kit {
class CContainerUI;
class CControlUI;
class CPaintManagerUI;
}  // namespace kit

// Shows the grid or the empty-list control and sets the grid's height.
void FinishGrid(kit::CPaintManagerUI& pm, kit::CContainerUI& grid, const wchar_t* emptyName,
                const wchar_t* failedName, int height);
// A list that never came: neither cards nor "no items", but what failed and a retry.
void ShowLoadFailedView(kit::CPaintManagerUI& pm, kit::CContainerUI* grid, const wchar_t* emptyName,
                        const wchar_t* failedName);
// A check box set from code: no "click" follows.
void SetCheckQuietly(kit::CPaintManagerUI& pm, const wchar_t* name, bool on);
void SetShown(kit::CPaintManagerUI& pm, const wchar_t* name, bool visible);
// The id a card's control carries in its user data; 0 for none.
int CardIdOf(const kit::CControlUI* control);
