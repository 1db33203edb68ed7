#pragma once
// What a program may tell the kit's web-browser control: told of navigations, asked how
// the page is framed (host flags), whether the engine shows its own context menu, and what
// a link that wants a new window does. The defaults are the engine's own behaviour.
// Codes: 0 (S_OK) and 1 (S_FALSE) as the document host uses them.

#include <cstdint>
#include <string>

namespace kit {

class CWebBrowserUI;

struct DocHostUiInfo {
    std::uint32_t cbSize = 0;
    std::uint32_t dwFlags = 0;
    std::uint32_t dwDoubleClick = 0;
};

constexpr long kHostOk = 0;                  // S_OK
constexpr long kHostFalse = 1;               // S_FALSE
constexpr long kHostNotImpl = -2147467263L;  // E_NOTIMPL: the engine decides
// Host flags the backend honours.
constexpr std::uint32_t kDocHostNo3DBorder = 0x4;
constexpr std::uint32_t kDocHostScrollNo = 0x8;
constexpr std::uint32_t kDocHostNo3DOuterBorder = 0x200000;

class CWebBrowserEventHandler {
public:
    virtual ~CWebBrowserEventHandler() = default;
    // Navigation (cancel = true stops it).
    virtual void BeforeNavigate2(CWebBrowserUI*, const std::wstring& /*url*/, bool& /*cancel*/) {}
    virtual void NavigateError(CWebBrowserUI*, const std::wstring& /*url*/, bool& /*cancel*/) {}
    virtual void NavigateComplete2(CWebBrowserUI*, const std::wstring& /*url*/) {}
    virtual void ProgressChange(CWebBrowserUI*, long /*progress*/, long /*progressMax*/) {}
    // A link or script that opens a new window; not cancelled, it opens in the system browser.
    virtual void NewWindow3(CWebBrowserUI*, const std::wstring& /*url*/, bool& /*cancel*/) {}
    virtual void CommandStateChange(CWebBrowserUI*, long /*command*/, bool /*enable*/) {}
    // Document host. kHostOk from ShowContextMenu: the engine shows no menu of its own.
    virtual long ShowContextMenu() { return kHostFalse; }
    virtual long GetHostInfo(DocHostUiInfo&) { return kHostNotImpl; }
    virtual long ShowUI() { return kHostFalse; }
    virtual long HideUI() { return kHostOk; }
    virtual long UpdateUI() { return kHostOk; }
    virtual long EnableModeless(bool) { return kHostOk; }
    virtual long OnDocWindowActivate(bool) { return kHostOk; }
    virtual long OnFrameWindowActivate(bool) { return kHostOk; }
    virtual long ResizeBorder() { return kHostOk; }
    virtual long TranslateAccelerator() { return kHostFalse; }
    virtual long GetOptionKeyPath(std::wstring&) { return kHostFalse; }
    virtual void* GetDropTarget() { return nullptr; }
    virtual void* GetExternal() { return nullptr; }
    virtual long TranslateUrl(const std::wstring&, std::wstring&) { return kHostFalse; }
    virtual long FilterDataObject() { return kHostFalse; }
    virtual long Download() { return kHostFalse; }
};

}  // namespace kit
