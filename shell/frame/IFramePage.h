#pragma once
// What the main frame knows of a page: a child window that the frame creates once in the
// page rectangle and shows or hides with the tab bar, and the few calls the frame makes into
// a page. A page answers only the calls that concern it; the rest do nothing.

namespace kit {
class WindowImplBase;
}

class IFramePage {
public:
    virtual ~IFramePage() = default;

    // The page's own window; the frame creates it as its child and deletes the page with it.
    virtual kit::WindowImplBase& PageWindow() = 0;
    // The tab bar hid the page, or showed it again after another page (not at its creation).
    virtual void OnPageShown(bool shown) {}
    // The live page ends a running live broadcast; called on close, logout and crash.
    virtual void StopLiveBroadcast() {}
    // The live page: a live broadcast runs (or is connecting) on this page now.
    virtual bool IsLiveRunning() const { return false; }
    // The library page: the upload program reported one file (true done, false failed).
    virtual void OnUploadResult(bool success) {}
    // The library page, as the program ends: each upload still running is ended (nobody
    // would hear its result), the file left as the server has it.
    virtual void EndUploads() {}
};
