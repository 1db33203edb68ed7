// The slot-seconds setting read from a real BasicSet.ini.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "CommonTools/AppDirectory.h"
#include "broadcast/editor/SlotSeconds.h"

// Writes each sample BasicSet.ini in turn and expects ReadSlotSeconds to hand back the text after
// Seconds= unchecked, so abc and 900000 pass through. An absent key, a key under another section
// or no file gives an empty string.
TEST(SlotSeconds, ReadsTheValueAsStored) {
    const std::filesystem::path ini(CommonTools::AppPath(L"BasicSet.ini"));
    struct Case {
        const char* content;  // nullptr: no file
        std::wstring expected;
    } cases[] = {
        {"[Setting]\nSeconds=30\n", L"30"},
        {"[Setting]\nSeconds=\n", L""},
        {"[Setting]\nSeconds=abc\n", L"abc"},
        {"[Setting]\nSeconds=900000\n", L"900000"},
        {"[Setting]\nStreamName=x\n", L""},
        {"[Other]\nSeconds=5\n", L""},
        {nullptr, L""},
    };
    for (const Case& c : cases) {
        // Removed first, so the nullptr case runs without the previous case's file.
        std::filesystem::remove(ini);
        if (c.content) std::ofstream(ini) << c.content;
        EXPECT_EQ(ReadSlotSeconds(), c.expected) << (c.content ? c.content : "(no file)");
    }
    std::filesystem::remove(ini);
}
