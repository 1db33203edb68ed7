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
