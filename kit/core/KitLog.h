#pragma once
// The kit's log lines go through the platform log seam (wide text in, UTF-8 out).

#include <string>

namespace kit {

void LogKitError(const std::wstring& text);

}  // namespace kit
