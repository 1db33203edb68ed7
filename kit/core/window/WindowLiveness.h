#pragma once
// Whether a window's paint manager (and with it every control of the window) still exists,
// or one control does. Any call into page code may destroy the window or remove the control
// before it returns; the kit takes one of these before such a call and checks it before it
// touches the window or a control again.

#include <memory>

namespace kit {

class WindowLiveness {
public:
    WindowLiveness() = default;
    explicit WindowLiveness(std::weak_ptr<const bool> token) : token_(std::move(token)) {}
    bool Alive() const {
        auto alive = token_.lock();
        return alive && *alive;
    }
    explicit operator bool() const { return Alive(); }

private:
    std::weak_ptr<const bool> token_;
};

}  // namespace kit
