#pragma once
// The page of a tab whose real page is not part of the program yet: the page's title alone.

#include <string>

#include "kit/core/window/WindowImplBase.h"
#include "shell/frame/IFramePage.h"

class CEmptyPageWnd : public kit::WindowImplBase, public IFramePage {
public:
    explicit CEmptyPageWnd(std::wstring title) : m_strTitle(std::move(title)) {}
    kit::WindowImplBase& PageWindow() override { return *this; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"CEmptyPageWnd"; }
    std::wstring GetSkinFile() override;

private:
    std::wstring m_strTitle;
};
