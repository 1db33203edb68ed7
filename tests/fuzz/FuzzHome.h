#pragma once
// The fuzz targets' program folder: parse failures are logged, and the log must stay out of
// the working folder.

#include <cstdlib>

inline void UsePrivateProgramFolder() {
    if (std::getenv("PELIMOR_HOME")) return;
    static char home[] = "/tmp/pelimor-fuzz-XXXXXX";
    if (mkdtemp(home)) setenv("PELIMOR_HOME", home, 1);
}
