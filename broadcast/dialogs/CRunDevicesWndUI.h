#pragma once
// The terminals one broadcast task runs on: name, id, state, building and position, one row
// each, from the records the opener fetched. None shows "hlRunDeviceNoContent".

#include <string>
#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "service/BroadcastRecords.h"

class CRunDevicesWndUI : public kit::WindowImplBase {
public:
    explicit CRunDevicesWndUI(std::vector<RunningDeviceInfo> devices);
    ~CRunDevicesWndUI() override;

    const wchar_t* GetWindowClassName() const override { return L"BroadDetailWndUI"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"RunDevices.xml"; }
    void Notify(kit::TNotifyUI& msg) override;

    const std::vector<RunningDeviceInfo> m_devices;

private:
    using NotifyRow = kit::NotifyRow<CRunDevicesWndUI>;
    static const NotifyRow kRows[];

    void OnClose(kit::TNotifyUI& msg);
};

// The dialog over `parent`, modal and centred, also for no devices; returns its close code.
int ShowRunDevices(HWND parent, std::vector<RunningDeviceInfo> devices);
