// The command line of a start: which way in, the payload handed on and the start mode.
#include <gtest/gtest.h>
#include <string>

#include "shell/login/StartFromUrlCommandLine.h"

namespace {

// Checks how a start's command line is taken apart: a table pairs raw lines with the expected way,
// payload and start mode, and one loop runs them through the parser. Two further tests cover the
// steps around it, dropping the quotes before parsing and masking the token for the log.
struct Row {
    const wchar_t* line;
    StartWay way;
    const wchar_t* payload;
    int startMode;
};

// On the ShellUrl way a last field of one character is cut off the payload as the mode:
// "tok$host$2" gives "tok$host" and 2, while "$12" is too long, stays in the payload and leaves
// the mode at 1. A single non-digit such as "x" is cut off too and gives 0.
const Row kRows[] = {
    {L"", StartWay::Interactive, L"", 1},
    {L"--verbose", StartWay::Interactive, L"", 1},
    {L"pelimor://tok$10.0.0.5:8080", StartWay::PlatformUrl, L"tok$10.0.0.5:8080", 1},
    {L"pelimor://tok$10.0.0.5:8080$ic01", StartWay::PlatformUrl, L"tok$10.0.0.5:8080$ic01", 1},
    {L"pelimor://tok$host//", StartWay::PlatformUrl, L"tok$host", 1},
    // A one-character last field is no start mode on this way.
    {L"pelimor://tok$host$2", StartWay::PlatformUrl, L"tok$host$2", 1},
    {L"pelimor://&name$host", StartWay::PlatformUrl, L"&name$host", 1},
    // Both schemes: the platform's wins.
    {L"x tevrin://a$b$3 pelimor://tok$host", StartWay::PlatformUrl, L"tok$host", 1},
    {L"tevrin://tok$host$2", StartWay::ShellUrl, L"tok$host", 2},
    {L"tevrin://tok$host$ic$2", StartWay::ShellUrl, L"tok$host$ic", 2},
    {L"tevrin://tok$host$12", StartWay::ShellUrl, L"tok$host$12", 1},
    {L"tevrin://tok$host$x", StartWay::ShellUrl, L"tok$host", 0},
    {L"tevrin://tok$host/", StartWay::ShellUrl, L"tok$host", 1},
    {L"tevrin://&&name$host$1", StartWay::ShellUrl, L"&&name$host", 1},
    {L"tevrin://tok$host$$", StartWay::ShellUrl, L"tok$host", 1},
};

TEST(CommandLine, TableOfStarts) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.line, row.line + wcslen(row.line)));
        const StartCommand command = ParseStartCommandLine(row.line);
        EXPECT_EQ(command.way, row.way);
        EXPECT_EQ(command.payload, row.payload);
        EXPECT_EQ(command.startMode, row.startMode);
    }
}

TEST(CommandLine, QuotesAroundTheLineAreDropped) {
    EXPECT_EQ(TrimCommandLineQuotes(L"\"pelimor://tok$host\""), L"pelimor://tok$host");
    // Repeated leading quotes all go, not just one matching pair.
    EXPECT_EQ(TrimCommandLineQuotes(L"\"\"tevrin://a$b$2\""), L"tevrin://a$b$2");
    EXPECT_EQ(TrimCommandLineQuotes(L"\"\""), L"");
    // Trimming has to come first: with the closing quote left on, the last field would be two
    // characters long, like the table's "$12", and no longer a mode.
    const StartCommand quoted =
        ParseStartCommandLine(TrimCommandLineQuotes(L"\"tevrin://tok$host$2\""));
    EXPECT_EQ(quoted.payload, L"tok$host");
    EXPECT_EQ(quoted.startMode, 2);
}

TEST(CommandLine, TheTokenIsMaskedInTheLog) {
    EXPECT_EQ(MaskCommandLine(L"pelimor://tk-secret$host$IC1"), L"pelimor://***$host$IC1");
    EXPECT_EQ(MaskCommandLine(L"tevrin://tk-secret$host$2"), L"tevrin://***$host$2");
    // With no "$" after it, the token runs to the end of the line.
    EXPECT_EQ(MaskCommandLine(L"pelimor://tk-secret"), L"pelimor://***");
    // A first field that starts with "&" is left readable.
    EXPECT_EQ(MaskCommandLine(L"pelimor://&name$host"), L"pelimor://&name$host");
    EXPECT_EQ(MaskCommandLine(L"plain"), L"plain");
    // Both links in one line are masked, and the blank between them stays.
    EXPECT_EQ(MaskCommandLine(L"tevrin://tk-a$h pelimor://tk-b$h"),
              L"tevrin://***$h pelimor://***$h");
}

}  // namespace
