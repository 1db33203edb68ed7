#pragma once
// Names as the profile files and the registry store keep them (UTF-8 on disk), compared
// without regard to ASCII case.

#include <string>

namespace platform {
namespace names {

bool SameName(const std::string& a, const std::string& b);

}  // namespace names
}  // namespace platform
