// libFuzzer target: every parser of one family (PELIMOR_FUZZ_FAMILY) on the input as a reply.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/BroadcastParserTable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Parse failures are logged: keep the log out of the working folder.
    if (!std::getenv("PELIMOR_HOME")) {
        static char home[] = "/tmp/pelimor-fuzz-XXXXXX";
        if (mkdtemp(home)) setenv("PELIMOR_HOME", home, 1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    broadcastparsers::RunFamily(PELIMOR_FUZZ_FAMILY,
                                std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
