#pragma once
// A native child window inside a kit window for the media engine's preview. Its top-level
// draws through textures from then on, so that a web view joining it later makes Qt remake
// nothing; the area is made native once every web view of its own window is up, and it
// reports each new native id, so the preview can be attached again when the window system
// recreated it.

#include <functional>
#include <memory>

#include "platform/loop/WinTypes.h"

namespace kit::qt {

class PreviewHost {
public:
    // rc in the window's client coordinates. Null when the window has no native widget.
    static std::unique_ptr<PreviewHost> Create(HWND window, const RECT& rc);
    // Puts the window's top-level on the texture path now. Called before that window first
    // shows, it is made once, as a texture-drawn window; a preview or web view later makes
    // Qt remake (and so hide and map again) a window that shows already.
    static void DrawThroughTextures(HWND window);
    ~PreviewHost();
    // The X11 window id; 0 until the native window exists.
    unsigned long NativeId() const;
    void SetRect(const RECT& rc);
    void SetVisible(bool visible);
    // Called with the new id when the native window is made or made again.
    void SetOnNativeWindow(std::function<void(unsigned long id)> callback);

    struct Impl;

private:
    explicit PreviewHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kit::qt
