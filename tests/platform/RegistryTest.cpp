/*
 * Checks the registry store from the caller's side: keys are created, opened, listed and deleted,
 * and the results are read back as status codes, data and sometimes the raw JSON file on disk. The
 * store finds its folder through an environment variable, so the fixture points that at a new
 * temporary folder before each test body runs. Calls that touch the disk report trouble through
 * RegStatus, and the tests check the output arguments only where the status makes them meaningful.
 * The last test has several processes write into one hive at the same time.
 */
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/registry/Registry.h"
#include "tests/platform/FileText.h"
#include "tests/platform/ProcessRace.h"
#include "tests/platform/TempFolder.h"

using namespace platform;

namespace {

// Several levels deep, so a single create call has to make all the parents as well.
const wchar_t kAppPaths[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Pelimor";

// Every test gets an empty store of its own.
class Registry : public ::testing::Test {
protected:
    // folder_ is built before SetUp runs, so its path is known here. The registry subfolder is not
    // made here: the store has to create it on its first write.
    void SetUp() override { setenv("PELIMOR_REGISTRY", (folder_.path() + "/registry").c_str(), 1); }
    // Each hive has a JSON file of its own, which tests read or damage directly.
    std::string HiveFile(const char* name) const { return folder_.path() + "/registry/" + name; }
    TempFolder folder_;
};

TEST_F(Registry, KeysAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    RegKey key;
    ASSERT_EQ(RegCreateKey(RegHive::LocalMachine, kAppPaths, key), RegStatus::Ok);
    ASSERT_EQ(RegSetValue(key, L"ServerIp", L"http://10.0.0.1:8080/"), RegStatus::Ok);

    RegKey other;
    ASSERT_EQ(
        RegOpenKey(RegHive::LocalMachine,
                   L"software\\MICROSOFT\\windows\\currentversion\\app paths\\PELIMOR", other),
        RegStatus::Ok);
    std::wstring data;
    ASSERT_EQ(RegGetValue(other, L"ServerIP", data), RegStatus::Ok);
    EXPECT_EQ(data, L"http://10.0.0.1:8080/");

    // A third spelling replaces the data of the existing value. If names were compared exactly,
    // the list below would hold two entries.
    ASSERT_EQ(RegSetValue(other, L"SERVERIP", L"http://10.0.0.2/"), RegStatus::Ok);
    std::vector<std::wstring> names;
    ASSERT_EQ(RegListValues(key, names), RegStatus::Ok);
    EXPECT_EQ(names, std::vector<std::wstring>{L"ServerIp"});
    ASSERT_EQ(RegGetValue(key, L"serverip", data), RegStatus::Ok);
    EXPECT_EQ(data, L"http://10.0.0.2/");

    RegKey parent;
    ASSERT_EQ(RegOpenKey(RegHive::LocalMachine,
                         L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths", parent),
              RegStatus::Ok);
    // names still holds ServerIp from the value listing, so the comparison also needs the call to
    // replace the list's contents and not add to them.
    ASSERT_EQ(RegListSubKeys(parent, names), RegStatus::Ok);
    EXPECT_EQ(names, std::vector<std::wstring>{L"Pelimor"});
    EXPECT_NE(FileText(HiveFile("HKEY_LOCAL_MACHINE.json")).find("\"ServerIp\""),
              std::string::npos);
}

TEST_F(Registry, MissingKeysValuesAndBadNames) {
    RegKey key;
    EXPECT_EQ(RegOpenKey(RegHive::LocalMachine, kAppPaths, key), RegStatus::NotFound);
    EXPECT_EQ(RegOpenKey(RegHive::LocalMachine, L"", key), RegStatus::Ok);  // the hive itself
    // An empty part in the middle or at the front of a path is a bad name, while the single
    // trailing backslash two lines further down is accepted.
    EXPECT_EQ(RegCreateKey(RegHive::LocalMachine, L"A\\\\B", key), RegStatus::BadName);
    EXPECT_EQ(RegCreateKey(RegHive::LocalMachine, L"\\A", key), RegStatus::BadName);
    ASSERT_EQ(RegCreateKey(RegHive::LocalMachine, L"A\\B\\", key), RegStatus::Ok);
    // Filled beforehand to show that a failed read leaves the caller's string alone.
    std::wstring data = L"untouched";
    EXPECT_EQ(RegGetValue(key, L"Nothing", data), RegStatus::NotFound);
    EXPECT_EQ(data, L"untouched");
    // A RegKey is just a hive and a path, so one can be written by hand for a key that does not
    // exist. Setting a value through it must not create the key.
    RegKey gone{RegHive::LocalMachine, L"A\\Gone"};
    EXPECT_EQ(RegSetValue(gone, L"V", L"x"), RegStatus::NotFound);
    EXPECT_EQ(RegDeleteValue(key, L"Nothing"), RegStatus::NotFound);
    EXPECT_EQ(RegDeleteKey(RegHive::LocalMachine, L"A\\Gone"), RegStatus::NotFound);
}

TEST_F(Registry, DefaultValueDeletionAndHivesApart) {
    RegKey clsid;
    ASSERT_EQ(RegCreateKey(RegHive::ClassesRoot, L"Some.ProgID\\CLSID", clsid), RegStatus::Ok);
    ASSERT_EQ(RegSetValue(clsid, L"", L"{0001}"), RegStatus::Ok);
    RegKey server;
    ASSERT_EQ(RegCreateKey(RegHive::ClassesRoot, L"CLSID\\{0001}\\InprocServer32", server),
              RegStatus::Ok);
    ASSERT_EQ(RegSetValue(server, L"", L"/opt/lib/libx.so"), RegStatus::Ok);
    ASSERT_EQ(RegSetValue(server, L"ThreadingModel", L"Apartment"), RegStatus::Ok);

    std::wstring data;
    ASSERT_EQ(RegGetValue(clsid, L"", data), RegStatus::Ok);
    EXPECT_EQ(data, L"{0001}");
    RegKey elsewhere;
    // The same path exists under ClassesRoot, so finding it here would mean that the hives share
    // their keys.
    EXPECT_EQ(RegOpenKey(RegHive::LocalMachine, L"Some.ProgID", elsewhere), RegStatus::NotFound);

    ASSERT_EQ(RegDeleteValue(server, L"threadingmodel"), RegStatus::Ok);
    EXPECT_EQ(RegGetValue(server, L"ThreadingModel", data), RegStatus::NotFound);
    // Deleting a key takes its subkeys along: InprocServer32 goes with {0001}, but the parent
    // CLSID stays and still opens.
    ASSERT_EQ(RegDeleteKey(RegHive::ClassesRoot, L"clsid\\{0001}"), RegStatus::Ok);
    EXPECT_EQ(RegOpenKey(RegHive::ClassesRoot, L"CLSID\\{0001}\\InprocServer32", server),
              RegStatus::NotFound);
    EXPECT_EQ(RegOpenKey(RegHive::ClassesRoot, L"CLSID", server), RegStatus::Ok);
}

TEST_F(Registry, TextIsKeptWhole) {
    RegKey key;
    ASSERT_EQ(RegCreateKey(RegHive::CurrentUser, L"软件\\Pelimor", key), RegStatus::Ok);
    // Quotes and backslashes need escaping in JSON, the Chinese characters need encoding, and the
    // 300 extra characters would show a cut at a short fixed length.
    std::wstring text = L"http://学校.example/\"quoted\"\\path " + std::wstring(300, L'x');
    ASSERT_EQ(RegSetValue(key, L"名字", text), RegStatus::Ok);
    std::wstring data;
    ASSERT_EQ(RegGetValue(key, L"名字", data), RegStatus::Ok);
    EXPECT_EQ(data, text);
}

TEST_F(Registry, DamagedHiveFileIsReportedAndKept) {
    RegKey key;
    ASSERT_EQ(RegCreateKey(RegHive::LocalMachine, L"A", key), RegStatus::Ok);
    std::string file = HiveFile("HKEY_LOCAL_MACHINE.json");
    // The temporary stream is closed at the end of this statement, so the broken text is on disk
    // before the next call reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "{\"keys\": {\"A\": ";
    std::wstring data;
    // Failed and not NotFound: a caller must be able to tell an unreadable store from a missing
    // key.
    EXPECT_EQ(RegOpenKey(RegHive::LocalMachine, L"A", key), RegStatus::Failed);
    EXPECT_EQ(RegSetValue(key, L"V", L"x"), RegStatus::Failed);
    EXPECT_EQ(RegCreateKey(RegHive::LocalMachine, L"B", key), RegStatus::Failed);
    // Neither failed write may replace the file with a fresh one, since that would lose whatever
    // could still be rescued by hand.
    EXPECT_EQ(FileText(file), "{\"keys\": {\"A\": ");
}

TEST_F(Registry, FolderFollowsTheEnvironment) {
    EXPECT_EQ(RegistryFolder(), folder_.path() + "/registry");
    // Taking away one variable at a time shows the order of choice: PELIMOR_REGISTRY as it stands,
    // then XDG_CONFIG_HOME, then .config under HOME. SetUp sets the first one again for the next
    // test.
    unsetenv("PELIMOR_REGISTRY");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(RegistryFolder(), "/cfg/pelimor/registry");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(RegistryFolder(), "/home/someone/.config/pelimor/registry");
}

TEST_F(Registry, UnwritableStoreFails) {
    std::string file = folder_.path() + "/plain";
    std::ofstream(file) << "x";
    // A folder cannot be made below a regular file. Unlike permission bits, this stops root too.
    setenv("PELIMOR_REGISTRY", (file + "/registry").c_str(), 1);
    RegKey key;
    EXPECT_EQ(RegCreateKey(RegHive::LocalMachine, L"A", key), RegStatus::Failed);
}

TEST_F(Registry, TwoProcessesWritingAtOnceLoseNothing) {
    RegKey key;
    ASSERT_EQ(RegCreateKey(RegHive::LocalMachine, kAppPaths, key), RegStatus::Ok);
    const int kValues = 40;
    ASSERT_TRUE(RunInChildren(4, [&](int child) {
        for (int i = 0; i < kValues; ++i) {
            // Names differ by child and by index, so no write is meant to overwrite another. Any
            // name missing at the end was lost when one process saved over another's change.
            std::wstring name = L"V" + std::to_wstring(child) + L"_" + std::to_wstring(i);
            if (RegSetValue(key, name, std::to_wstring(i)) != RegStatus::Ok) return false;
        }
        return true;
    }));
    std::vector<std::wstring> names;
    ASSERT_EQ(RegListValues(key, names), RegStatus::Ok);
    // 4 children with 40 values each make 160.
    EXPECT_EQ(names.size(), 4u * kValues);
    std::wstring data;
    ASSERT_EQ(RegGetValue(key, L"v1_39", data), RegStatus::Ok);
    EXPECT_EQ(data, L"39");
}

}  // namespace
