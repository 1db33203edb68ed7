// pelimor-regsvr [/u] <library>: registers (or with /u unregisters) a component library by
// calling its DllRegisterServer (DllUnregisterServer). Exit status 0 on success, 1 when the
// library refused or could not be loaded, 2 for a wrong command line.

#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/component/CreateInstance.h"
#include "platform/component/ErrorInfo.h"
#include "platform/strings/Utf8Wide.h"

int main(int argc, char** argv) {
    bool unregister = false;
    std::string library;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "/u" || arg == "-u")
            unregister = true;
        else if (library.empty())
            library = arg;
        else
            library.clear(), i = argc;
    }
    if (library.empty()) {
        std::fprintf(stderr, "usage: pelimor-regsvr [/u] <library>\n");
        return 2;
    }
    // The registry keeps the library's absolute path; the library itself writes it.
    char resolved[PATH_MAX];
    if (realpath(library.c_str(), resolved)) library = resolved;
    const HRESULT hr = platform::RegisterServerLibrary(library, unregister);
    if (FAILED(hr)) {
        std::fprintf(stderr, "pelimor-regsvr: %s %s failed: %s\n",
                     unregister ? "unregistering" : "registering", library.c_str(),
                     platform::WideToUtf8(DescribeResult(hr)).c_str());
        return 1;
    }
    std::printf("%s %s\n", unregister ? "unregistered" : "registered", library.c_str());
    return 0;
}
