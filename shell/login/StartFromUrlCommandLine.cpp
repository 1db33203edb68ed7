/*
 * Turns the command line into a start way, a payload and a start mode, and can mask or wipe the
 * token a link carries. A scheme may stand anywhere in the line, and a line without one is an
 * interactive start. Parsing reads a wide copy of the line, while blanking destroys the argument
 * bytes themselves and so has to come last.
 */
#include "shell/login/StartFromUrlCommandLine.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CommonTools/StringConvert.h"
#include "platform/strings/MaskSecrets.h"
#include "platform/strings/Utf8Wide.h"

namespace {

const std::wstring kPlatformScheme = L"pelimor://";
const std::wstring kShellScheme = L"tevrin://";
// The same schemes for the byte strings of argv; a change to the wide ones must be made here too.
const char* const kNarrowSchemes[] = {"pelimor://", "tevrin://"};

// Where the first link of the argument begins after its scheme; nullptr without one.
char* AfterFirstScheme(char* arg) {
    char* first = nullptr;
    char* after = nullptr;
    for (const char* scheme : kNarrowSchemes) {
        char* at = std::strstr(arg, scheme);
        // The earliest link wins, so that blanking from there also covers a second link in the
        // same argument.
        if (at && (!first || at < first)) {
            first = at;
            after = at + std::strlen(scheme);
        }
    }
    return after;
}

std::wstring WithoutTrailing(std::wstring text, wchar_t c) {
    while (!text.empty() && text.back() == c) text.pop_back();
    return text;
}

}  // namespace

std::vector<std::string> SplitPayloadFields(const std::string& payload) {
    // Starting with one empty field, an empty payload gives one field and "a$$b" gives "a", "" and
    // "b".
    std::vector<std::string> parts(1);
    for (char c : payload) {
        if (c == '$')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

std::wstring TrimCommandLineQuotes(const std::wstring& line) {
    const std::size_t first = line.find_first_not_of(L'"');
    if (first == std::wstring::npos) return std::wstring();
    return line.substr(first, line.find_last_not_of(L'"') - first + 1);
}

StartCommand ParseStartCommandLine(const std::wstring& line) {
    StartCommand command;
    std::size_t at = line.find(kPlatformScheme);
    if (at != std::wstring::npos) {
        command.way = StartWay::PlatformUrl;
        command.payload = WithoutTrailing(line.substr(at + kPlatformScheme.size()), L'/');
        return command;
    }
    at = line.find(kShellScheme);
    if (at == std::wstring::npos) return command;
    command.way = StartWay::ShellUrl;
    const std::wstring rest = line.substr(at + kShellScheme.size());
    std::vector<std::string> parts = SplitPayloadFields(CommonTools::WStringToString(rest));
    if (parts.size() < 3) {
        command.payload = WithoutTrailing(rest, L'/');
        return command;
    }
    // A last field of one character is the start mode: "tok$host$2" gives mode 2 and the payload
    // "tok$host". A character that is no digit gives 0, and a longer field stays in the payload
    // with the mode left at 1.
    if (parts.back().size() == 1) {
        const char c = parts.back()[0];
        command.startMode = (c >= '0' && c <= '9') ? c - '0' : 0;
        parts.pop_back();
    }
    std::string rebuilt;
    // Each field gets a "$" behind it; the loop below drops the last one, along with those of
    // empty fields at the end.
    for (const std::string& part : parts) rebuilt += part + "$";
    while (!rebuilt.empty() && rebuilt.back() == '$') rebuilt.pop_back();
    command.payload = CommonTools::StringToWString(rebuilt);
    return command;
}

std::wstring MaskCommandLine(const std::wstring& line) {
    return platform::Utf8ToWide(platform::MaskSecrets(platform::WideToUtf8(line)));
}

void BlankLinkArguments(int argc, char** argv) {
    bool afterLink = false;
    for (int i = 1; i < argc && argv[i]; ++i) {
        char* from = afterLink ? argv[i] : AfterFirstScheme(argv[i]);
        if (!from) continue;
        afterLink = true;
        std::memset(from, 0, std::strlen(from));
    }
}
