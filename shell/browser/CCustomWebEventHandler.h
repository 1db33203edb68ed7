#pragma once
// The host settings of the kit's web-browser control: the page looks like part of the
// window, without borders, scroll bars or context menu. The handler has no state; one shared
// instance serves every control (given with SetWebBrowserEventHandler before navigating).

#include <cstdint>
#include <string>

#include "kit/core/controls/CWebBrowserEventHandler.h"

using kit::DocHostUiInfo;
using kit::kHostFalse;
using kit::kHostOk;

// Dialog, no help menu, no 3-D border, no scroll bars, theme, no outer 3-D border.
constexpr std::uint32_t kDocHostFlags = 0x24000F;

class CCustomWebEventHandler : public kit::CWebBrowserEventHandler {
public:
    static CCustomWebEventHandler& Shared();

    void BeforeNavigate2(kit::CWebBrowserUI*, const std::wstring&, bool&) override {}
    void NavigateError(kit::CWebBrowserUI*, const std::wstring&, bool&) override {}
    void NavigateComplete2(kit::CWebBrowserUI*, const std::wstring&) override {}
    void ProgressChange(kit::CWebBrowserUI*, long, long) override {}
    void NewWindow3(kit::CWebBrowserUI*, const std::wstring&, bool&) override {}
    void CommandStateChange(kit::CWebBrowserUI*, long, bool) override {}
    // S_OK: the engine shows no context menu of its own.
    long ShowContextMenu() override { return kHostOk; }
    long GetHostInfo(DocHostUiInfo& info) override;
    long ShowUI() override { return kHostFalse; }
    long HideUI() override { return kHostOk; }
    long UpdateUI() override { return kHostOk; }
    long EnableModeless(bool) override { return kHostOk; }
    long OnDocWindowActivate(bool) override { return kHostOk; }
    long OnFrameWindowActivate(bool) override { return kHostOk; }
    long ResizeBorder() override { return kHostOk; }
    long TranslateAccelerator() override { return kHostOk; }
    long GetOptionKeyPath(std::wstring&) override { return kHostOk; }
    // No replacement drop target, no external object.
    void* GetDropTarget() override { return nullptr; }
    void* GetExternal() override { return nullptr; }
    long TranslateUrl(const std::wstring&, std::wstring&) override { return kHostOk; }
    long FilterDataObject() override { return kHostOk; }
    long Download() override { return kHostOk; }
};
