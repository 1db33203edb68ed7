/*
 * Compares two names byte by byte after lowering A to Z: "Key" equals "KEY", while the bytes of
 * non-ASCII letters must match exactly.
 */
#include "platform/profile/NameMatch.h"

namespace platform {
namespace names {
namespace {

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

}  // namespace names
}  // namespace platform
