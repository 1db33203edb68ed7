#pragma once
// One row of the administrators' list: number, kind of user, name, account, the devices
// the user may control as a grid of name tiles, and the edit and delete buttons (their user
// data is the account). The row builds its children itself.

#include <string>

#include "admin/UserAuthLayout.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"
#include "service/ManageRecords.h"

namespace kit {
class CTileLayoutUI;
}

class CUserAuthUI : public kit::CHorizontalLayoutUI {
public:
    // Icons per line come from the screen width.
    CUserAuthUI(UserRightInfo info, int number);
    CUserAuthUI(UserRightInfo info, int number, int iconsPerLine);
    ~CUserAuthUI() override;

    std::wstring GetClass() const override { return L"UserAuth"; }

    kit::CTileLayoutUI* GetDeviceTiles() const { return m_pDeviceTiles; }
    const UserRightInfo& GetInfo() const { return m_info; }
    int GetNumber() const { return m_nNumber; }

private:
    void Build();

    UserRightInfo m_info;
    int m_nNumber;
    int m_nIconsPerLine;
    kit::CTileLayoutUI* m_pDeviceTiles = nullptr;
};

// "教师" for 1, "学生" for 2, "管理员" for any other user type.
std::wstring UserTypeText(int userType);
