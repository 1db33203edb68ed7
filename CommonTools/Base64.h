#pragma once
// Base64 of RFC 4648 as the program speaks it: no "=" written; "=" read as a zero group.
// The output comes first.

#include <string>

namespace CommonTools {

// False for an empty input; the output is then emptied.
bool Base64Encode(std::string& output, const std::string& input);
// False for any character outside the alphabet and "=" (blanks and line breaks too), the
// output then unchanged; false also when no whole byte decodes, the output then emptied.
bool Base64Decode(std::string& output, const std::string& input);

}  // namespace CommonTools
