#pragma once
// The kit's window host on Qt: one KitWidget per kit window, a top-level window or a
// child of its parent's widget. An owned top-level window is a dialog transient for its
// owner, so a window manager keeps it above the owner.
//
// The title the task bar and the window manager show is the window's own title, unless that
// is empty or only names the window for look-ups ("LoadingGifWnd"): then the caption of its
// skin (the first text in the skin's caption area), else the product's name. A shown title
// set apart goes before all of these. The kit keeps the title it was given (FindWindow); the
// X window's role is the window's class name.

#include <QPointer>
#include <string>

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
    void SetShownTitle(const std::wstring& title) override;
    void Invalidate(const RECT& rc) override;
    void SetTopMost(bool topMost) override;
    void Minimize() override;
    void Restore() override;
    bool PointerInClient(POINT& pt) const override;
    void LayoutDone() override;
    // Defined where KitWidget is complete: QPointer casts from QObject.
    KitWidget* Widget() const;

    static void SetProductName(const std::wstring& name);
    // What would be shown for a window of that class and title with that skin caption.
    static std::wstring ShownTitle(const std::wstring& className, const std::wstring& title,
                                   const std::wstring& caption);

private:
    // Transient for the owner's top-level window, and on top when the owner is.
    void KeepAboveOwner();
    void ShowTitle();
    CPaintManagerUI& manager_;
    std::wstring title_;
    std::wstring shownTitle_;
    HWND hwnd_;
    QPointer<KitWidget> widget_;
};

}  // namespace kit::qt
