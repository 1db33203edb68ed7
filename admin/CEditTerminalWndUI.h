#pragma once
// Edits one terminal's name, position and type, and sends the request itself. Closes with 1
// after success (also when the server turns out to hold the edit after a lost answer) and 2
// when closed; after a failure it tells so and stays open with what was typed. The name of
// a terminal whose extend is 1 stays as it is.

#include <string>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"

class CEditTerminalWndUI : public kit::WindowImplBase {
public:
    // `extend` is the terminal's own value, sent back unchanged.
    CEditTerminalWndUI(int terminalId, std::wstring name, std::wstring position, int deviceType,
                       int nameLocked, int extend);
    ~CEditTerminalWndUI() override;

protected:
    const wchar_t* GetWindowClassName() const override { return L"AddAreaWndUI"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"EditTerminal.xml"; }
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CEditTerminalWndUI>;
    static const NotifyRow kNotifyRows[];
    void OnOk(kit::TNotifyUI& msg);
    void OnClose(kit::TNotifyUI& msg);
    kit::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }

    int m_nTerminalId;
    std::wstring m_strName;
    std::wstring m_strPosition;
    int m_nDeviceType;
    int m_nNameLocked;
    int m_nExtend;
};
