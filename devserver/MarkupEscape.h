#pragma once
// Text put into the emulator's XML replies and HTML pages: no markup gets through.

#include <string>

namespace devserver {

std::string MarkupEscape(const std::string& text);

}  // namespace devserver
