#pragma once
// Helpers of the service client's tests: a private program folder per test process (so the
// error log holds only this process's records), the error log's text, and a guard that saves
// and restores the login globals.

#include <string>

namespace servicetest {

// Points PELIMOR_HOME at a fresh folder, once per process, before anything is logged.
void UsePrivateHome();
// The whole error.log of today (GBK), after every queued record was written.
std::string ErrorLogText();
// A loopback port that nobody listens on (for a refused connection).
unsigned short ClosedPort();
// How often `needle` occurs in `text`.
size_t Count(const std::string& text, const std::string& needle);

class GlobalsGuard {
public:
    GlobalsGuard();
    ~GlobalsGuard();

private:
    std::string basicAddr_, serverAddr_, token_, userId_, schoolId_;
};

}  // namespace servicetest
