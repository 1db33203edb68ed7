#pragma once
// Names as the profile files and the registry store keep them: UTF-8 on disk, wide in the
// interfaces, compared without regard to ASCII case.

#include <string>

namespace platform {
namespace names {

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);  // invalid sequences are skipped
bool SameName(const std::string& a, const std::string& b);

}  // namespace names
}  // namespace platform
