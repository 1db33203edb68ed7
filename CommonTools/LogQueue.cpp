/*
 * Hands strings from pushing threads to a consumer through a fixed ring, with one mutex guarding
 * all state. A popped record counts as in flight until Done is called, so WaitIdle also covers
 * records that left the ring but are still being handled. After Close, the Pop that finds the ring
 * empty sets drained_, which releases late pushers.
 */
#include "CommonTools/LogQueue.h"

#include <utility>

namespace CommonTools {

// A ring of capacity 0 would be full and empty at once, leaving Push waiting until Close.
LogQueue::LogQueue(size_t capacity) : ring_(capacity == 0 ? 1 : capacity) {}

bool LogQueue::Push(std::string& record) {
    std::unique_lock<std::mutex> hold(mutex_);
    notFull_.wait(hold, [this] { return closed_ || !ring_.full(); });
    if (closed_) {
        notFull_.wait(hold, [this] { return drained_; });
        return false;
    }
    ring_.push_back(std::move(record));
    hold.unlock();
    notEmpty_.notify_one();
    return true;
}

bool LogQueue::Pop(std::string& record) {
    std::unique_lock<std::mutex> hold(mutex_);
    notEmpty_.wait(hold, [this] { return closed_ || !ring_.empty(); });
    // Empty after the wait implies closed_, so nothing can be added any more.
    if (ring_.empty()) {
        drained_ = true;
        hold.unlock();
        notFull_.notify_all();
        idle_.notify_all();
        return false;
    }
    record = std::move(ring_.front());
    ring_.pop_front();
    ++inFlight_;
    hold.unlock();
    notFull_.notify_one();
    return true;
}

void LogQueue::Done() {
    std::unique_lock<std::mutex> hold(mutex_);
    if (inFlight_ > 0) --inFlight_;
    bool idle = inFlight_ == 0 && ring_.empty();
    hold.unlock();
    if (idle) idle_.notify_all();
}

void LogQueue::Close() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        closed_ = true;
    }
    notEmpty_.notify_all();
    notFull_.notify_all();
}

bool LogQueue::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(mutex_);
    return idle_.wait_for(hold, limit,
                          [this] { return drained_ || (inFlight_ == 0 && ring_.empty()); });
}

size_t LogQueue::Size() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return ring_.size();
}

}  // namespace CommonTools
