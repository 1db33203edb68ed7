#pragma once
// The tile of one network device in the deployment window: its identifier, address and name,
// and one button that deploys it ("部署", not deployed yet) or removes its deployment ("删除").

#include <string>

#include "kit/core/layout/CContainerUI.h"
#include "service/DeployRecords.h"

constexpr int kDeployTileWidth = 250;
constexpr int kDeployTileHeight = 190;

class CDeployDevicePanelUI : public kit::CContainerUI {
public:
    explicit CDeployDevicePanelUI(DeployDeviceInfo device);

    std::wstring GetClass() const override { return L"DeployDevicePanelUI"; }
    const DeployDeviceInfo& GetDevice() const { return m_device; }

private:
    DeployDeviceInfo m_device;
};
