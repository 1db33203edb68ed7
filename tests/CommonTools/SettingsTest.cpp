/*
 * Exercises the INI settings in a temporary program folder set through PELIMOR_HOME. Values go in
 * through the write and save functions and come back through the matching reads, while the file
 * itself is inspected for its layout or its absence. The tests cover the default section and file,
 * length limits, refused values and separate sections.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include "CommonTools/IniSettings.h"
#include "tests/platform/FileText.h"
#include "tests/platform/TempFolder.h"

using namespace CommonTools;

namespace {

// Each test gets a program folder of its own.
class Settings : public ::testing::Test {
protected:
    void SetUp() override { setenv("PELIMOR_HOME", home_.path().c_str(), 1); }
    std::string File(const char* name) const { return home_.path() + "/" + name; }
    bool Exists(const char* name) const {
        struct stat info;
        return stat(File(name).c_str(), &info) == 0;
    }
    std::string Content(const char* name) const { return FileText(File(name)); }
    TempFolder home_;
};

TEST_F(Settings, ReadsBeforeTheFileExistsCreateNothing) {
    EXPECT_EQ(GetDownloadPath(), L"");
    EXPECT_EQ(ReadBasicSetting(L"StreamName"), L"");
    EXPECT_EQ(ReadIniString(L"Login", L"Secret_ID", 999, L"Login.ini"), L"");
    EXPECT_FALSE(Exists("BasicSet.ini"));
    EXPECT_FALSE(Exists("Login.ini"));
}

TEST_F(Settings, BasicSettingsGoToTheSettingSectionOfBasicSet) {
    ASSERT_TRUE(SaveStreamName(L"u001-17", L"BasicSet.ini"));
    ASSERT_TRUE(WriteBasicSetting(L"DownLoadPath", L"/data/下载/DownLoad"));
    ASSERT_TRUE(WriteIniString(L"Address", L"QBBaseAddr", L"10.0.0.1:80", L"BasicSet.ini"));
    // Names are matched without regard to case: this replaces the value of StreamName in place,
    // and the line keeps its first spelling and position.
    ASSERT_TRUE(WriteBasicSetting(L"streamname", L"u001-18"));
    // The file has "\r\n" line ends and holds the Chinese folder name as UTF-8.
    EXPECT_EQ(Content("BasicSet.ini"),
              "[Setting]\r\nStreamName=u001-18\r\nDownLoadPath=/data/\xE4\xB8\x8B\xE8\xBD\xBD/"
              "DownLoad\r\n"
              "[Address]\r\nQBBaseAddr=10.0.0.1:80\r\n");
    EXPECT_EQ(ReadBasicSetting(L"StreamName"), L"u001-18");
    EXPECT_EQ(GetDownloadPath(), L"/data/下载/DownLoad");
    // ReadBasicSetting looks in [Setting], so a key stored under [Address] is not found.
    EXPECT_EQ(ReadBasicSetting(L"QBBaseAddr"), L"");
    EXPECT_EQ(ReadIniString(L"address", L"qbbaseaddr", 999, L"BasicSet.ini"), L"10.0.0.1:80");
}

TEST_F(Settings, LengthLimits) {
    std::wstring longValue(1200, L'v');
    ASSERT_TRUE(WriteBasicSetting(L"MediaSavedPath", longValue));
    // The size includes room for a terminator: 32 gives at most 31 characters. A size beyond the
    // value gives all 1200, and 1, 0 or a negative size gives an empty string.
    struct Case {
        int size;
        size_t expected;
    } cases[] = {{999, 998}, {32, 31}, {1201, 1200}, {5000, 1200}, {1, 0}, {0, 0}, {-5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ReadIniString(L"Setting", L"MediaSavedPath", c.size, L"BasicSet.ini").size(),
                  c.expected)
            << "size " << c.size;
    // ReadBasicSetting cuts at 998 characters, as a size of 999 does.
    EXPECT_EQ(ReadBasicSetting(L"MediaSavedPath"), std::wstring(998, L'v'));
}

TEST_F(Settings, ValueWithALineBreakIsRefused) {
    ASSERT_TRUE(WriteBasicSetting(L"StreamName", L"u-1"));
    // Written as it stands, this value would put "[Address]" on a line of its own and so open a
    // new section. The refusal leaves the old value in place.
    EXPECT_FALSE(WriteBasicSetting(L"StreamName", L"u-2\n[Address]"));
    EXPECT_FALSE(SaveStreamName(L"u-3\r", L"BasicSet.ini"));
    EXPECT_EQ(ReadBasicSetting(L"StreamName"), L"u-1");
}

// Section names must match as a whole: Login and LoginCluster hold the same key with different
// values.
TEST_F(Settings, OtherFilesOfTheFolder) {
    ASSERT_TRUE(WriteIniString(L"Login", L"Secret_ID", L"id", L"Login.ini"));
    ASSERT_TRUE(WriteIniString(L"LoginCluster", L"Secret_ID", L"other", L"Login.ini"));
    EXPECT_EQ(ReadIniString(L"Login", L"Secret_ID", 999, L"Login.ini"), L"id");
    EXPECT_EQ(ReadIniString(L"LoginCluster", L"Secret_ID", 999, L"Login.ini"), L"other");
    EXPECT_FALSE(Exists("BasicSet.ini"));
}

}  // namespace
