#pragma once
// The seam to the drawing backend: one host per kit window (a native window that paints
// the control tree), made by a factory the backend installs. Headless there is none.

#include <functional>
#include <memory>
#include <string>

#include "kit/core/KitFwd.h"
#include "platform/loop/WinTypes.h"

namespace kit {

class IWindowHost {
public:
    virtual ~IWindowHost() = default;
    virtual void Show(bool show) = 0;
    virtual void SetRect(const RECT& rc) = 0;  // screen coordinates (children: parent's client)
    virtual void SetTitle(const std::wstring& title) = 0;
    // What the task bar shows in place of the title, which look-ups keep using; empty: the
    // title's own rule.
    virtual void SetShownTitle(const std::wstring& title) {}
    virtual void Invalidate(const RECT& rc) = 0;
    virtual void SetTopMost(bool topMost) = 0;
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
    // The pointer in client coordinates when it is over this window (not over another window
    // in front of it); false otherwise.
    virtual bool PointerInClient(POINT& pt) const { return false; }
    // A layout pass moved the controls: what the backend lays over them follows.
    virtual void LayoutDone() {}
};

using WindowHostFactory = std::function<std::unique_ptr<IWindowHost>(CPaintManagerUI& manager)>;

void SetWindowHostFactory(WindowHostFactory factory);
std::unique_ptr<IWindowHost> CreateWindowHost(CPaintManagerUI& manager);

// The backend reloads cached images from their files (a picture replaced on disk).
void SetImageReloadHook(std::function<void(CPaintManagerUI& manager)> hook);
void ReloadImages(CPaintManagerUI& manager);

}  // namespace kit
