// A start's command line once read: the link's token gone from the process's arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/login/StartFromUrlCommandLine.h"

namespace {

// The arguments as /proc/<pid>/cmdline shows them: one block, each argument ending in NUL.
struct Block {
    std::string bytes;
    std::vector<char*> argv;
    explicit Block(const std::vector<std::string>& args) {
        for (const std::string& a : args) bytes += a + '\0';
        for (std::size_t at = 0; at < bytes.size(); at += std::string(&bytes[at]).size() + 1)
            argv.push_back(&bytes[at]);
        argv.push_back(nullptr);
    }
};

TEST(CommandLine, TheLinksTokenIsBlankedInPlace) {
    struct Row {
        std::vector<std::string> args;
        std::vector<std::string> kept;  // what stays of each argument; the rest is NUL bytes
    } rows[] = {
        {{"pelimor", "pelimor://tk-1$10.0.0.5:8080"}, {"pelimor", "pelimor://"}},
        {{"pelimor", "\"pelimor://tk$h\""}, {"pelimor", "\"pelimor://"}},
        {{"pelimor", "tevrin://tk$host$2"}, {"pelimor", "tevrin://"}},
        // A link split by a launcher at a blank: its later arguments go too.
        {{"pelimor", "pelimor://tk", "$host"}, {"pelimor", "pelimor://", ""}},
        {{"pelimor", "--x", "tevrin://a$b pelimor://tk$h"}, {"pelimor", "--x", "tevrin://"}},
        // Without a link nothing changes, the program's own name neither.
        {{"pelimor", "--crash-notice"}, {"pelimor", "--crash-notice"}},
        {{"pelimor://x"}, {"pelimor://x"}},
        {{"pelimor"}, {"pelimor"}},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.args.back());
        Block block(row.args);
        const std::string before = block.bytes;
        BlankLinkArguments(static_cast<int>(row.args.size()), block.argv.data());
        ASSERT_EQ(block.bytes.size(), before.size());
        std::size_t at = 0;
        for (std::size_t i = 0; i < row.args.size(); ++i) {
            const std::size_t size = row.args[i].size();
            EXPECT_EQ(block.argv[i], &block.bytes[at]) << "the argument moved";
            EXPECT_EQ(block.bytes.substr(at, size),
                      row.kept[i] + std::string(size - row.kept[i].size(), '\0'))
                << i;
            EXPECT_EQ(block.bytes[at + size], '\0');
            at += size + 1;
        }
    }
}

}  // namespace
