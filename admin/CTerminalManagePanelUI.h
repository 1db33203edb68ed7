#pragma once
// The card of one terminal on the terminal tab: name, type, position, and on hover a bar
// with the edit and delete buttons, disabled without the right to manage the terminal.

#include <string>

#include "kit/core/layout/CContainerUI.h"
#include "service/TerminalRecords.h"

class CTerminalManagePanelUI : public kit::CContainerUI {
public:
    CTerminalManagePanelUI(TerminalInfo terminal, bool hasRight);

    std::wstring GetClass() const override { return L"TerminalManagePanelUI"; }
    void DoEvent(kit::TEventUI& event) override;

    std::wstring GetDeviceName() const { return m_strDeviceName; }
    std::wstring GetPosition() const;
    const TerminalInfo& GetTerminalInfo() const { return m_terminal; }
    bool HasRight() const { return m_bHasRight; }

private:
    int m_nTerminalId;
    std::wstring m_strDeviceName;
    int m_nDeviceType;
    bool m_bHasRight;
    int m_nExtend;
    TerminalInfo m_terminal;
};

// The type label of a device type: its text and its picture.
struct TerminalTypeLook {
    const wchar_t* text;
    const wchar_t* image;
};
TerminalTypeLook TerminalTypeLookFor(int deviceType);
