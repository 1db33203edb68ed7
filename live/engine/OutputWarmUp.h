#pragma once
// A consumer of raw NV12 frames for a while, as the encoders are one: libobs then runs their
// passes through the renderer before any live needs them. It ends on its own after its time,
// or at once by stop(), which the engine calls before libobs shuts down.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class OutputWarmUp {
public:
    OutputWarmUp() = default;
    OutputWarmUp(const OutputWarmUp&) = delete;
    OutputWarmUp& operator=(const OutputWarmUp&) = delete;
    ~OutputWarmUp() { stop(); }

    // libobs must be running. A warm-up still on is stopped first.
    void start(uint32_t width, uint32_t height, std::chrono::milliseconds length);
    // Removes the consumer if it is still there and waits for the timer's thread.
    void stop();

private:
    void removeLocked();

    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool added_ = false;
    std::thread timer_;
};
