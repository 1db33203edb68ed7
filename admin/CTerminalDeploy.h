#pragma once
// Asks where one network device goes: the area, its floor and a free-text position. Fetches
// the areas when constructed (and again from the retry that stands in for the area choice
// after they failed); sends no deploy itself. Closes with 1 on "确定" (only with an
// area chosen) and 8 when closed.

#include <string>
#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "service/AreaRecords.h"
#include "service/DeployRecords.h"

// The floors a combo offers for an area: 1 up to its count, at most this many.
constexpr int kMaxFloorItems = 100;

class CTerminalDeploy : public kit::WindowImplBase {
public:
    explicit CTerminalDeploy(DeployDeviceInfo device);
    ~CTerminalDeploy() override;

    // After a result of 1: the device, the chosen area and floor and the position. False
    // (and the request untouched) when no area was chosen.
    bool FillDeployRequest(DeployDeviceInfo& request);

protected:
    const wchar_t* GetWindowClassName() const override { return L"TerminalDeploy"; }
    void InitWindow() override;
    std::wstring GetSkinFile() override { return L"TerminalDeployWnd.xml"; }
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CTerminalDeploy>;
    static const NotifyRow kNotifyRows[];
    void OnOk(kit::TNotifyUI& msg);
    void OnClose(kit::TNotifyUI& msg);
    void OnAreaSelected(kit::TNotifyUI& msg);
    void OnRetryAreas(kit::TNotifyUI& msg);
    // Reads the areas under the loading window; a failure is told and keeps those shown.
    void LoadAreaChoice();
    // The areas in the combo, or in its place what failed and a retry.
    void ShowAreas();
    void FillFloors(int floorNumber);
    const AreaInfo* ChosenArea();
    kit::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }

    DeployDeviceInfo m_device;
    std::vector<AreaInfo> m_vecAreas;
    bool m_bAreasRead = false;
    // What "确定" took: the area's index, the position and the floor.
    int m_nChosenArea = -1;
    std::wstring m_strPosition;
    int m_nFloor = 0;
};
