#pragma once
// The system-settings page of the main frame (page 3).

#include "shell/frame/CSimplePageWnd.h"

class CSystemSettingWnd : public CSimplePageWnd {
public:
    explicit CSystemSettingWnd(const RECT& rcPage);

protected:
    const wchar_t* GetWindowClassName() const override { return L"CSystemSettingWnd"; }
};
