#pragma once
// Skin tag -> control, by a name registry. The built-in tags are registered on first use;
// tags it does not know go to the builder's CreateControl callback.

#include <functional>
#include <map>
#include <string>

#include "kit/core/KitFwd.h"

namespace kit {

class ControlFactory {
public:
    using Maker = std::function<CControlUI*()>;
    static ControlFactory& Instance();
    void Register(const std::wstring& tag, Maker maker);
    CControlUI* Create(const std::wstring& tag) const;  // null for an unknown tag

private:
    ControlFactory();
    std::map<std::wstring, Maker> makers_;
};

}  // namespace kit
