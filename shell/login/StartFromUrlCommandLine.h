#pragma once
// Reading the program's command line: which way in, its payload and the start mode.

#include <string>
#include <vector>

enum class StartWay { Interactive, PlatformUrl, ShellUrl };

struct StartCommand {
    StartWay way = StartWay::Interactive;
    std::wstring payload;  // what follows the scheme, prepared for the way
    int startMode = 1;
};

// A payload (GBK) split at every "$"; empty fields count.
std::vector<std::string> SplitPayloadFields(const std::string& payload);

// The line without its leading and trailing double quotes.
std::wstring TrimCommandLineQuotes(const std::wstring& line);
StartCommand ParseStartCommandLine(const std::wstring& line);
// The line with the token of a link replaced by "***" (a user name stays readable).
std::wstring MaskCommandLine(const std::wstring& line);

// Overwrites in place, with NUL bytes, whatever follows a link's scheme in the arguments
// (argv[1] on), and every argument after it: the process's command line, readable by every
// local user, keeps no token once the program has read it. Call after reading the line.
void BlankLinkArguments(int argc, char** argv);
