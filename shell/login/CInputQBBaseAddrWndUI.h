#pragma once
// The platform-address dialog: the user types the platform's host; the dialog asks the
// platform for the broadcast server and stores both addresses. Closes with 1 when stored,
// 2 when cancelled.

#include <string>

#include "kit/core/window/WindowImplBase.h"

class CInputQBBaseAddrWndUI : public kit::WindowImplBase {
public:
    void OnOK();

protected:
    const wchar_t* GetWindowClassName() const override { return L"InputQBBaseAddrWndUI"; }
    std::wstring GetSkinFile() override { return L"InputQBBaseAddrWnd.xml"; }
    void Notify(kit::TNotifyUI& msg) override;
};

// Registry value "ServerIp" from GBK text; an empty address writes nothing (false).
bool WriteServerIpValue(const std::string& serverAddr);
// [Address] key=value of fileName in the program folder.
bool WriteAddressSetting(const std::wstring& key, const std::wstring& value,
                         const std::wstring& fileName);
// Shows the dialog modally, centred, without parent; its close code.
int ShowPlatformAddressDialog();
