/*
 * Checks how folders are made and where the user's configuration folder is found, against the real
 * file system and the real process state. The MakeFolders tests work inside a TempFolder and judge
 * each call by its return value and by what stat then reports. The umask, the current folder and
 * the environment belong to the whole process, so a test that changes one puts the old value back
 * for those that follow. The test of a folder without write permission may move its checks into a
 * forked child, which answers through its exit status.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

#include "platform/files/MakeFolders.h"
#include "platform/files/UserConfigFolder.h"
#include "tests/platform/FileText.h"
#include "tests/platform/TempFolder.h"

using platform::MakeFolders;
using platform::UserConfigFolder;

namespace {

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Keeps the permission, set-id and sticky bits and drops the file type. A failed stat gives 0,
// which matches none of the modes expected below.
mode_t ModeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

struct FolderCase {
    const char* what;
    std::string path;  // "@" stands for the test's folder
    bool made;
};

TEST(MakeFolders, EdgeCaseTable) {
    TempFolder root;
    const std::string base = root.path();
    std::ofstream(base + "/file") << "keep";
    // The link is made while its target does not exist yet, which symlink allows; the next line
    // makes the target.
    ASSERT_EQ(symlink((base + "/target").c_str(), (base + "/link").c_str()), 0);
    ASSERT_TRUE(MakeFolders(base + "/target"));
    const FolderCase cases[] = {
        {"empty path", "", false},
        {"the root", "/", true},
        {"an existing folder", "@", true},
        {"three new levels", "@/a/b/c", true},
        {"a trailing slash", "@/d/e/", true},
        {"doubled slashes", "@//f//g", true},
        {"dot parts", "@/h/./i/../j", true},
        {"Chinese names", "@/节目/录像", true},
        {"through a link to a folder", "@/link/k/l", true},
        {"a file in the way", "@/file/m", false},
        {"the path is a file", "@/file", false},
    };
    for (const FolderCase& c : cases) {
        std::string path = c.path;
        // Only the "@" is cut, so "@//f//g" keeps its doubled slashes behind the base. The test
        // for empty comes first because the empty path is itself a case.
        if (!path.empty() && path[0] == '@') path = base + path.substr(1);
        EXPECT_EQ(MakeFolders(path), c.made) << c.what;
        if (c.made) {
            EXPECT_TRUE(IsFolder(path)) << c.what;
        }
    }
    // Seen through the real folder, which shows that the link was followed and not replaced.
    EXPECT_TRUE(IsFolder(base + "/target/k/l"));
    EXPECT_EQ(FileText(base + "/file"), "keep");
}

TEST(MakeFolders, RelativePathStartsAtTheCurrentFolder) {
    TempFolder root;
    char previous[4096];
    ASSERT_TRUE(getcwd(previous, sizeof previous));
    ASSERT_EQ(chdir(root.path().c_str()), 0);
    // The result is only stored here and checked after the old current folder is back, so a failed
    // expectation cannot leave later tests in this folder.
    const bool made = MakeFolders("rel/x");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_TRUE(made);
    EXPECT_TRUE(IsFolder(root.path() + "/rel/x"));
}

TEST(MakeFolders, NewFoldersTakeTheModeAndExistingOnesKeepTheirs) {
    TempFolder root;
    // 022 takes nothing from 0755 or 0700, whereas an inherited 077 would cut a mkdir with 0755
    // down to 0700.
    const mode_t before = umask(022);
    ASSERT_TRUE(MakeFolders(root.path() + "/open", 0755));
    EXPECT_TRUE(MakeFolders(root.path() + "/open/private/inner", 0700));
    umask(before);
    EXPECT_EQ(ModeOf(root.path() + "/open"), 0755u);
    // An intermediate level takes the mode of the call as well, while "open", which was already
    // there, stays 0755.
    EXPECT_EQ(ModeOf(root.path() + "/open/private"), 0700u);
    EXPECT_EQ(ModeOf(root.path() + "/open/private/inner"), 0700u);
}

TEST(MakeFolders, AFolderThatCannotBeWrittenFails) {
    TempFolder root;
    ASSERT_TRUE(MakeFolders(root.path() + "/locked", 0500));
    // Root writes into any folder: there the checks run in a child that is nobody.
    const bool asRoot = geteuid() == 0;
    // The child must be able to pass through the outer folder, or it would fail before it reached
    // "locked".
    if (asRoot) {
        ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
    }
    // Without root nothing is forked: pid is 0 and this process takes the child's branch itself.
    const pid_t pid = asRoot ? fork() : 0;
    if (pid == 0) {
        // The group goes first, since a process that has given up root may no longer change it.
        if (asRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        const bool deniedInside = !MakeFolders(root.path() + "/locked/x");
        const bool existing = MakeFolders(root.path() + "/locked");  // though not writable
        if (asRoot) _exit(deniedInside && existing ? 0 : deniedInside ? 2 : 1);
        EXPECT_TRUE(deniedInside);
        EXPECT_TRUE(existing);
    } else {
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "as nobody: 1 a folder made inside, 2 the existing one refused, 3 no nobody";
    }
    chmod((root.path() + "/locked").c_str(), 0700);
}

TEST(MakeFolders, RacingMakersAllSucceed) {
    TempFolder root;
    const std::string deep = root.path() + "/r/s/t/u/v/w";
    std::vector<std::thread> makers;
    // Bytes and not vector<bool>, whose packed bits would make neighbouring threads write to the
    // same memory.
    std::vector<char> results(8, 0);
    for (size_t i = 0; i < results.size(); ++i)
        makers.emplace_back([&, i] { results[i] = MakeFolders(deep); });
    for (std::thread& t : makers) t.join();
    for (char made : results) EXPECT_TRUE(made);
}

// Sets or clears an environment variable for one scope.
class EnvValue {
public:
    EnvValue(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvValue() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    // Empty optional when the variable was not set, so that it is removed again and not left as an
    // empty string.
    std::optional<std::string> old_;
};

struct ConfigCase {
    const char* what;
    std::optional<std::string> xdg, home;
    std::string folder;  // "~" stands for the home folder of the account entry
};

TEST(UserConfigFolder, EdgeCaseTable) {
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    // Copied at once, because a later account lookup may overwrite the storage getpwuid returns.
    const std::string accountHome = account->pw_dir;
    const ConfigCase cases[] = {
        {"absolute XDG_CONFIG_HOME", "/cfg", "/home/u", "/cfg/pelimor"},
        {"relative XDG_CONFIG_HOME is ignored", "cfg", "/home/u", "/home/u/.config/pelimor"},
        {"empty XDG_CONFIG_HOME", "", "/home/u", "/home/u/.config/pelimor"},
        {"no XDG_CONFIG_HOME", std::nullopt, "/home/u", "/home/u/.config/pelimor"},
        {"HOME with a trailing slash", std::nullopt, "/home/u/", "/home/u/.config/pelimor"},
        {"HOME is the root", std::nullopt, "/", "/.config/pelimor"},
        {"no HOME: the account entry", std::nullopt, std::nullopt, "~/.config/pelimor"},
        {"empty HOME: the account entry", std::nullopt, "", "~/.config/pelimor"},
        {"relative HOME: the account entry", std::nullopt, "home", "~/.config/pelimor"},
    };
    for (const ConfigCase& c : cases) {
        EnvValue xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
        std::string want = c.folder;
        // A home of "/" is dropped first, so that "~/.config/pelimor" becomes "/.config/pelimor"
        // and not "//.config/pelimor".
        if (want[0] == '~') want = (accountHome == "/" ? "" : accountHome) + want.substr(1);
        EXPECT_EQ(UserConfigFolder(), want) << c.what;
    }
}

}  // namespace
