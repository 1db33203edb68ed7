#pragma once
// Custom skin tags: the builder asks the window for a control it does not know itself.

#include <string>

#include "kit/core/KitFwd.h"

namespace kit {

class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    virtual CControlUI* CreateControl(const std::wstring& className) = 0;
};

}  // namespace kit
