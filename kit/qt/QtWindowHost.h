#pragma once
// The kit's window host on Qt: one KitWidget per kit window, a top-level window or a
// child of its parent's widget. An owned top-level window is a dialog transient for its
// owner, so a window manager keeps it above the owner.

#include <QPointer>

#include "kit/core/window/WindowHost.h"

namespace kit::qt {

class KitWidget;

class QtWindowHost : public IWindowHost {
public:
    explicit QtWindowHost(CPaintManagerUI& manager);
    ~QtWindowHost() override;
    void Show(bool show) override;
    void SetRect(const RECT& rc) override;
    void SetTitle(const std::wstring& title) override;
    void Invalidate(const RECT& rc) override;
    void SetTopMost(bool topMost) override;
    void Minimize() override;
    void Restore() override;
    KitWidget* Widget() const { return widget_; }

private:
    // Transient for the owner's top-level window, and on top when the owner is.
    void KeepAboveOwner();
    HWND hwnd_;
    QPointer<KitWidget> widget_;
};

}  // namespace kit::qt
