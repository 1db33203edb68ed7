#pragma once
// The preview for a software renderer: the canvas drawn at the window's size into a texture,
// read back a frame later (when it is long done) and handed to a thread of its own that puts
// it into the X window through shared memory. libobs's display would instead push every
// picture through the X socket from the graphics thread, which then waits whenever the X
// server is busy (tens of milliseconds, a frame's whole time). A picture the presenting
// thread has not finished is not waited for: the next one replaces it.

#include <obs.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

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

    struct X;

private:
    ShmPreview() = default;
    void present();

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
};
