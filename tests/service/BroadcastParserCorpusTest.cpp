// Every broadcast-server parser against the malformed replies kept in tests/fixtures/replies:
// none may throw or crash, and the replies that carry nothing usable give failure values.

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "tests/fuzz/BroadcastParserTable.h"
#include "tests/service/ServiceTestSupport.h"

namespace {

// Returns file name and content pairs in whatever order readdir gives. A directory that can't be
// opened yields an empty list instead of an error, so callers must check the size themselves.
std::vector<std::pair<std::string, std::string>> Corpus() {
    const char* source = std::getenv("PELIMOR_SOURCE_DIR");
    const std::string dir = std::string(source ? source : ".") + "/tests/fixtures/replies";
    std::vector<std::pair<std::string, std::string>> replies;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            // The length test comes first because size() - 4 would wrap around for shorter names.
            // It also drops ".", ".." and a bare ".txt".
            if (name.size() < 5 || name.compare(name.size() - 4, 4, ".txt") != 0) continue;
            // Binary mode keeps the bytes as stored, which matters for replies with a NUL, a byte
            // order mark or odd line ends.
            std::ifstream in(dir + "/" + name, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            replies.emplace_back(name, text.str());
        }
        closedir(d);
    }
    return replies;
}

TEST(BroadcastParserCorpus, EveryParserSurvivesEveryReply) {
    servicetest::UsePrivateHome();
    const auto corpus = Corpus();
    // With an empty corpus the loops below would run zero times and the test would pass having
    // checked nothing.
    ASSERT_GE(corpus.size(), 25u);
    for (const auto& [name, reply] : corpus)
        for (const broadcastparsers::ParserEntry& p : broadcastparsers::All()) {
            SCOPED_TRACE(name + " / " + p.name);
            EXPECT_NO_THROW(p.parse(reply));
        }
}

TEST(BroadcastParserCorpus, RepliesWithoutUsableDataFail) {
    servicetest::UsePrivateHome();
    for (const auto& [name, reply] : Corpus()) {
        if (name == "trailing-garbage.txt" || name == "bom.txt" || name == "duplicate-keys.txt" ||
            name == "data-bool.txt" || name == "data-negative-real.txt")
            continue;  // these carry a readable "data"
        SCOPED_TRACE(name);
        // "nested-nulls" names lists ("Devices") whose null elements read as empty records.
        EXPECT_FALSE(ParseResult(reply));
        EXPECT_EQ(ParseAddBroadcast(reply), -1);
        EXPECT_EQ(ParseGetFullScreen(reply), 0);
        BroadcastInfo detail;
        // The marker shows whether a failed parse wrote into the record: a blank one could not
        // tell "untouched" from "cleared".
        detail.Name = "kept";
        ParseBroadDetailByBroadId(reply, detail);
        if (name != "nested-nulls.txt") {
            EXPECT_EQ(detail.Name, "kept");
        }
        LiveInfo live;
        live.LiveID = "kept";
        ParseGetLiving(reply, live);
        if (name != "nested-nulls.txt") {
            EXPECT_EQ(live.LiveID, "kept");
        }
        std::list<ResourceFileInfo> files;
        if (name != "nul-in-middle.txt") {
            EXPECT_FALSE(ParseGetAllFilesByFileType(reply, files));
        }
    }
}

}  // namespace
