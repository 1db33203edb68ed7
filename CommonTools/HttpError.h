#pragma once
// Turning a failed HTTP exchange into HttpHelper's result code.

#include <string>

namespace CommonTools {

// diagnostic: the diagnostic text of the caught error, which carries the line
// "std::exception::what: " and the failure text ("<step>: <description>\n").
// When the failure text names a step, response becomes that text. Returns 2 for the step
// "connect", 3 for "timeout", else 4 (also when no step can be found; response is then kept).
int ClassifyHttpError(const std::string& diagnostic, std::string& response);

}  // namespace CommonTools
