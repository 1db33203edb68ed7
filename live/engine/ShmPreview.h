#pragma once
// The preview for a software renderer: the canvas drawn at the window's size into a texture,
// read back a frame later (when it is long done) and handed to a thread of its own that puts
// it into the X window through shared memory. libobs's display would instead push every
// picture through the X socket from the graphics thread, which then waits whenever the X
// server is busy (tens of milliseconds, a frame's whole time). A picture the presenting
// thread has not finished is not waited for: the next one replaces it.
// While the encoders take a plain scene's frames on the CPU, the preview is made from their
// picture instead (show): scaled to the window by the presenting thread, with the selection
// outlined, and the canvas not drawn at all.

#include <obs.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "live/engine/VideoFrame.h"

// A selected item's box, upright, in the canvas's pixels.
struct PreviewOutline {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class ShmPreview {
public:
    // Null when the window, its visual or the X server's shared memory does not serve.
    // `draw` draws the canvas (and the selection) into the current target; graphics thread.
    static std::unique_ptr<ShmPreview> Create(unsigned long window,
                                              std::function<void()> draw);
    ~ShmPreview();
    ShmPreview(const ShmPreview&) = delete;
    ShmPreview& operator=(const ShmPreview&) = delete;

    // On the graphics thread, after a frame the preview shows: sends the picture taken the
    // time before, then draws and reads back this one.
    void capture();
    // On the graphics thread instead: puts `picture` (NV12, shaped as `shape`, covering the
    // whole canvas of `canvasWidth` x `canvasHeight`) into the window with the outlines.
    // False when the picture before is still being put: this one is left out.
    bool show(const video_frame& picture, const video_scale_info& shape,
              std::vector<PreviewOutline> outlines, float canvasWidth, float canvasHeight);
    // Pictures made by show() so far.
    uint64_t shownPictures() const { return m_shown; }

    struct X;

private:
    ShmPreview() = default;
    void present();
    // On the presenting thread: the picture given to show() into the window's image.
    bool paint();

    std::unique_ptr<X> m_x;
    std::function<void()> m_draw;
    uint32_t m_width = 0, m_height = 0;
    gs_texrender_t* m_target = nullptr;
    gs_stagesurf_t* m_stage[2] = {nullptr, nullptr};
    int m_next = 0;          // the surface the next picture is read back into
    bool m_staged = false;   // the other surface holds a picture not yet sent

    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_busy = false;     // the thread is putting the shared picture
    bool m_quit = false;
    // What show() gave, the presenting thread's while busy.
    bool m_paint = false;    // the thread makes the picture from these first
    video_frame m_picture = {};
    video_scale_info m_pictureShape = {};
    std::vector<PreviewOutline> m_outlines;
    float m_canvasWidth = 0, m_canvasHeight = 0;
    std::atomic<uint64_t> m_shown{0};
};
