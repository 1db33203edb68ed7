#include "CommonTools/HttpError.h"

namespace CommonTools {

int ClassifyHttpError(const std::string& diagnostic, std::string& response) {
    // No static std::string: its destructor runs at exit, under a detached worker still here.
    constexpr char kWhat[] = "std::exception::what: ";
    std::string step;
    const size_t at = diagnostic.find(kWhat);
    if (at != std::string::npos) {
        const std::string failure = diagnostic.substr(at + sizeof kWhat - 1);
        const size_t colon = failure.find(':');
        if (colon != std::string::npos) {
            response = failure;
            step = failure.substr(0, colon);
        }
    }
    if (step == "connect") return 2;
    if (step == "timeout") return 3;
    return 4;
}

}  // namespace CommonTools
