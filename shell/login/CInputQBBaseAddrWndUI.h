#pragma once
// The platform-address dialog: the user types the platform's host (and port), led by
// "https://" for a platform spoken to over TLS; the dialog asks the platform for the
// broadcast server and stores both addresses. Closes with 1 when stored, 2 when cancelled.

#include <string>
#include <utility>

#include "kit/core/window/WindowImplBase.h"

class CInputQBBaseAddrWndUI : public kit::WindowImplBase {
public:
    // `tip`: why the stored address is asked for again, shown from the start (empty: none).
    explicit CInputQBBaseAddrWndUI(std::wstring tip = std::wstring()) : m_strTip(std::move(tip)) {}
    void OnOK();

protected:
    const wchar_t* GetWindowClassName() const override { return L"InputQBBaseAddrWndUI"; }
    std::wstring GetSkinFile() override { return L"InputQBBaseAddrWnd.xml"; }
    void InitWindow() override;
    void Notify(kit::TNotifyUI& msg) override;

private:
    void ShowTip(const std::wstring& text);
    void ShowImpliedScheme();

    std::wstring m_strTip;
};

// Registry value "ServerIp" from GBK text; an empty address writes nothing (false).
bool WriteServerIpValue(const std::string& serverAddr);
// [Address] key=value of fileName in the program folder.
bool WriteAddressSetting(const std::wstring& key, const std::wstring& value,
                         const std::wstring& fileName);
// Shows the dialog modally, centred, without parent, with the tip if one is given; its close
// code.
int ShowPlatformAddressDialog(const std::wstring& tip = std::wstring());
