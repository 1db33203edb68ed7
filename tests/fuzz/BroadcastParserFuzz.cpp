// libFuzzer target: every parser of one family (PELIMOR_FUZZ_FAMILY) on the input as a reply.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/BroadcastParserTable.h"
#include "tests/fuzz/FuzzHome.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateProgramFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    broadcastparsers::RunFamily(PELIMOR_FUZZ_FAMILY,
                                std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
