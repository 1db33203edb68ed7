#pragma once
// A plain X11 window for the preview to draw into, and a pixel read back from it.

#include "tests/live/MediaProbe.h"

class TestWindow {
public:
    TestWindow(int width, int height);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    bool ok() const { return m_window != 0; }
    unsigned long id() const { return m_window; }
    Rgb pixel(int x, int y) const;

private:
    void* m_display = nullptr;
    unsigned long m_window = 0;
};
