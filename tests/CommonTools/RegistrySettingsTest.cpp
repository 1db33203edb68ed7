/*
 * Writes settings with WriteRegValue and reads them back with ReadRegBasicAddr and
 * ReadRegServerIP, using a store in a temporary folder named by PELIMOR_REGISTRY. The tests fix
 * the length limits of the two readers, how value names are matched and what happens when two
 * processes write together. Where the stored spelling matters, the store's JSON file is read
 * directly.
 */
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include "CommonTools/RegistrySettings.h"
#include "tests/platform/FileText.h"
#include "tests/platform/ProcessRace.h"
#include "tests/platform/TempFolder.h"

using namespace CommonTools;

namespace {

// Each test gets an empty registry store of its own.
class RegistrySettings : public ::testing::Test {
protected:
    void SetUp() override { setenv("PELIMOR_REGISTRY", (folder_.path() + "/registry").c_str(), 1); }
    std::string Hive() const {
        return FileText(folder_.path() + "/registry/HKEY_LOCAL_MACHINE.json");
    }
    TempFolder folder_;
};

TEST_F(RegistrySettings, NothingStoredYet) {
    std::wstring addr = L"unchanged";
    EXPECT_FALSE(ReadRegBasicAddr(addr));
    EXPECT_EQ(addr, L"unchanged");
    EXPECT_EQ(ReadRegServerIP(), "");
}

// The limit lies in reading: every length is stored, but from 260 characters on the read fails and
// leaves addr as it was instead of giving a shortened text.
TEST_F(RegistrySettings, BasicAddrLimit) {
    struct Case {
        size_t length;
        bool read;
    } cases[] = {{0, true}, {1, true}, {259, true}, {260, false}, {600, false}};
    for (const Case& c : cases) {
        std::wstring text(c.length, L'a');
        ASSERT_TRUE(WriteRegValue(L"BasicAddr", text));
        std::wstring addr = L"unchanged";
        EXPECT_EQ(ReadRegBasicAddr(addr), c.read) << c.length;
        EXPECT_EQ(addr, c.read ? text : L"unchanged") << c.length;
    }
}

// The two spellings differ only in case, and the reader finds the value all the same. The store
// keeps the spelling of the write.
TEST_F(RegistrySettings, ServerIpIsWrittenAsServerIpAndReadAsServerIP) {
    ASSERT_TRUE(WriteRegValue(L"ServerIp", L"http://192.168.1.5:8080/"));
    EXPECT_EQ(ReadRegServerIP(), "http://192.168.1.5:8080/");
    EXPECT_NE(Hive().find("\"ServerIp\""), std::string::npos);
    EXPECT_EQ(Hive().find("\"ServerIP\""), std::string::npos);

    const std::string kZhong = "\xD6\xD0";  // "中" in GBK
    struct Case {
        std::wstring text;
        std::string read;
    } cases[] = {
        {std::wstring(63, L's'), std::string(63, 's')},
        {std::wstring(64, L's'), ""},
        {std::wstring(31, L'中'),
         [&] {
             std::string t;
             for (int i = 0; i < 31; ++i) t += kZhong;
             return t;
         }()},                          // 62 bytes in GBK
        {std::wstring(32, L'中'), ""},  // 64 bytes: does not fit
    };
    // The limit counts GBK bytes, not characters: 63 bytes are read, 64 give an empty string.
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteRegValue(L"ServerIp", c.text));
        EXPECT_EQ(ReadRegServerIP(), c.read) << c.text.size();
    }
}

// The children write different names into one store. If a write put back an old copy of the
// other's value, that value could end below its last number, 29.
TEST_F(RegistrySettings, TwoProcessesWritingAtOnce) {
    ASSERT_TRUE(RunInChildren(2, [](int child) {
        for (int i = 0; i < 30; ++i) {
            std::wstring text = L"http://10.0.0." + std::to_wstring(i) + L"/";
            if (!WriteRegValue(child == 0 ? L"BasicAddr" : L"ServerIp", text)) return false;
        }
        return true;
    }));
    std::wstring addr;
    ASSERT_TRUE(ReadRegBasicAddr(addr));
    EXPECT_EQ(addr, L"http://10.0.0.29/");
    EXPECT_EQ(ReadRegServerIP(), "http://10.0.0.29/");
}

TEST_F(RegistrySettings, UnwritableStoreFails) {
    std::string plain = folder_.path() + "/plain";
    std::ofstream(plain) << "x";
    // The store would lie below a regular file, where no folder can be made.
    setenv("PELIMOR_REGISTRY", (plain + "/registry").c_str(), 1);
    EXPECT_FALSE(WriteRegValue(L"BasicAddr", L"http://10.0.0.1/"));
}

}  // namespace
