#pragma once
// The host settings of the kit's web-browser control: the page looks like part of the
// window, without borders, scroll bars or context menu. The handler has no state; one shared
// instance serves every control.

#include <cstdint>

struct DocHostUiInfo {
    std::uint32_t cbSize = 0;
    std::uint32_t dwFlags = 0;
    std::uint32_t dwDoubleClick = 0;
};

constexpr long kHostOk = 0;     // S_OK
constexpr long kHostFalse = 1;  // S_FALSE
// Dialog, no help menu, no 3-D border, no scroll bars, theme, no outer 3-D border.
constexpr std::uint32_t kDocHostFlags = 0x24000F;

class CCustomWebEventHandler {
public:
    static CCustomWebEventHandler& Shared();
    // S_OK: the engine shows no context menu of its own.
    long ShowContextMenu() const { return kHostOk; }
    long GetHostInfo(DocHostUiInfo& info) const;
    long ShowUI() const { return kHostFalse; }
    long HideUI() const { return kHostOk; }
    long TranslateAccelerator() const { return kHostOk; }
    // No replacement drop target, no external object.
    void* GetDropTarget() const { return nullptr; }
    void* GetExternal() const { return nullptr; }
};
