#pragma once
// The bounded queue between the callers of log_helper::write and the log writer thread:
// serialised records, first in first out, at most 256 waiting.

#include <boost/circular_buffer.hpp>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

namespace CommonTools {

class LogQueue {
public:
    static constexpr size_t kCapacity = 256;

    explicit LogQueue(size_t capacity = kCapacity);
    LogQueue(const LogQueue&) = delete;
    LogQueue& operator=(const LogQueue&) = delete;

    // Waits while the queue is full, then takes the record (moved from). Once the queue is
    // closed it takes nothing: it waits until the consumer has drained it and returns false,
    // so a late caller may write on its own without overtaking its earlier records.
    bool Push(std::string& record);
    // Waits while the queue is empty. False when it is closed and nothing is left.
    bool Pop(std::string& record);
    // The consumer has finished with the record it popped last.
    void Done();
    // Wakes every waiter; what is queued can still be popped.
    void Close();
    // Waits until nothing is queued or being handled; false when the limit passed first.
    bool WaitIdle(std::chrono::milliseconds limit);
    size_t Size() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable notEmpty_;
    std::condition_variable notFull_;
    std::condition_variable idle_;
    boost::circular_buffer<std::string> ring_;
    size_t inFlight_ = 0;
    bool closed_ = false;
    bool drained_ = false;
};

}  // namespace CommonTools
