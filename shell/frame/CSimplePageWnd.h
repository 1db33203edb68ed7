#pragma once
// The least a page of the main frame is until its own window is written: a child window
// laid out in the page rectangle that shows the page's title.

#include <string>

#include "kit/core/window/WindowImplBase.h"
#include "platform/loop/WinTypes.h"

class CSimplePageWnd : public kit::WindowImplBase {
public:
    CSimplePageWnd(const RECT& rcPage, std::wstring title);
    const RECT& GetPageRect() const { return m_rcPage; }

protected:
    std::wstring GetSkinFile() override;

private:
    RECT m_rcPage;
    std::wstring m_strTitle;
};
