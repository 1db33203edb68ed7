// The hand-over channel between copies: one holder at a time, whoever comes at the same
// moment, and only in a folder nobody else may enter.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "platform/instance/InstanceChannel.h"
#include "tests/platform/ProcessRace.h"
#include "tests/platform/TempFolder.h"

namespace {

// XDG_RUNTIME_DIR and TMPDIR as a case sets them, restored afterwards.
class Environment {
public:
    // An unset variable is stored as an empty string, and Put turns an empty string back into an
    // unset variable.
    Environment() : runtime_(Get("XDG_RUNTIME_DIR")), tmp_(Get("TMPDIR")) {}
    ~Environment() {
        Put("XDG_RUNTIME_DIR", runtime_);
        Put("TMPDIR", tmp_);
    }
    // Changes the variable for the whole process. It restores nothing by itself, so each test
    // first creates an Environment object, whose destructor puts the old values back.
    static void Put(const char* name, const std::string& value) {
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }

private:
    static std::string Get(const char* name) {
        const char* v = std::getenv(name);
        return v ? v : "";
    }
    std::string runtime_, tmp_;
};

// The fallback folder the tests expect under TMPDIR; for user id 1000 and "/t" it is
// "/t/pelimor-1000".
std::string Own(const std::string& tmp) { return tmp + "/pelimor-" + std::to_string(geteuid()); }

TEST(InstanceFolder, OnlyAPrivateFolderOfThisUser) {
    Environment restore;
    TempFolder temp;
    ASSERT_FALSE(temp.path().empty());
    const std::string runtime = temp.path() + "/run";
    const std::string tmp = temp.path() + "/tmp";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(tmp.c_str(), 0777), 0);
    Environment::Put("TMPDIR", tmp);

    Environment::Put("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(platform::InstanceFolder(), runtime);
    EXPECT_EQ(platform::InstanceSocketPath("X"), runtime + "/pelimor-X.sock");

    // A runtime folder others may enter is not used: the folder of our own is made 0700.
    ASSERT_EQ(chmod(runtime.c_str(), 0755), 0);
    EXPECT_EQ(platform::InstanceFolder(), Own(tmp));
    struct stat st {};
    // lstat looks at the entry itself, so a link in this place would not pass with the mode of its
    // target.
    ASSERT_EQ(lstat(Own(tmp).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Without a runtime folder, the one of our own; made by someone else first, refused.
    Environment::Put("XDG_RUNTIME_DIR", "");
    EXPECT_EQ(platform::InstanceFolder(), Own(tmp));
    struct Case {
        const char* what;
        void (*make)(const std::string& path, const std::string& elsewhere);
    } cases[] = {
        {"open to all", [](const std::string& p, const std::string&) {
             // The umask cuts the mode given to mkdir but not the one given to chmod, so the
             // second call is what surely opens the folder to all.
             mkdir(p.c_str(), 0700);
             chmod(p.c_str(), 0777);
         }},
        {"readable by the group", [](const std::string& p, const std::string&) {
             mkdir(p.c_str(), 0750);
         }},
        {"a link to a private folder", [](const std::string& p, const std::string& e) {
             // The target is private on its own, which leaves the link as the only reason to
             // refuse the path.
             mkdir(e.c_str(), 0700);
             symlink(e.c_str(), p.c_str());
         }},
        {"another user's", [](const std::string& p, const std::string&) {
             mkdir(p.c_str(), 0700);
             // Only a privileged process may give a folder away. For others the call fails and
             // leaves an acceptable folder of their own, which is why the loop skips this case
             // unless it runs as root.
             if (chown(p.c_str(), 65534, 65534) != 0) {
             }
         }},
        {"a file", [](const std::string& p, const std::string&) {
             close(open(p.c_str(), O_CREAT | O_WRONLY, 0600));
         }},
    };
    for (const Case& c : cases) {
        const std::string path = Own(tmp);
        // Clears what the step before left, at first the folder made by InstanceFolder above, so
        // that make alone decides what stands at the path.
        std::system(("rm -rf '" + path + "' '" + tmp + "/elsewhere'").c_str());
        c.make(path, tmp + "/elsewhere");
        if (std::string(c.what) == "another user's" && geteuid() != 0) continue;
        // A refused folder has to show at every level: no folder, no socket path, no listener and
        // nobody to ask.
        EXPECT_EQ(platform::InstanceFolder(), "") << c.what;
        EXPECT_EQ(platform::InstanceSocketPath("X"), "") << c.what;
        platform::InstanceListener listener("X", nullptr);
        EXPECT_FALSE(listener.Listening()) << c.what;
        EXPECT_FALSE(platform::AskRunningInstanceToRaise("X")) << c.what;
    }
}

TEST(InstanceChannel, OneHolderAndItAnswers) {
    Environment restore;
    TempFolder temp;
    ASSERT_FALSE(temp.path().empty());
    Environment::Put("XDG_RUNTIME_DIR", temp.path());
    std::atomic<int> raised{0};
    // Held by pointer so that the test can end this holder halfway through. The counter is
    // declared before it and so outlives the callback that refers to it.
    auto first = std::make_unique<platform::InstanceListener>("T", [&] { ++raised; });
    ASSERT_TRUE(first->Listening());
    EXPECT_FALSE(first->HeldByAnother());
    {
        platform::InstanceListener second("T", nullptr);
        EXPECT_FALSE(second.Listening());
        EXPECT_TRUE(second.HeldByAnother());
        EXPECT_TRUE(platform::AskRunningInstanceToRaise("T"));
        // Read without waiting: the callback must have run by the time the asking call returns
        // true.
        EXPECT_EQ(raised.load(), 1);
    }
    // A socket left behind by a holder that died is taken over by the next one.
    first.reset();
    // An ordinary file at the socket's path plays the leftover. The first holder is gone by now,
    // so only this file could keep the next one from listening.
    close(open((temp.path() + "/pelimor-T.sock").c_str(), O_CREAT | O_WRONLY, 0600));
    platform::InstanceListener next("T", nullptr);
    EXPECT_TRUE(next.Listening());
}

TEST(InstanceChannel, CopiesStartedTogetherFindOneHolder) {
    Environment restore;
    TempFolder temp;
    ASSERT_FALSE(temp.path().empty());
    Environment::Put("XDG_RUNTIME_DIR", temp.path());
    // Shared with the children: how many held the channel, how many reached the holder.
    auto* counts = static_cast<std::atomic<int>*>(mmap(nullptr, 2 * sizeof(std::atomic<int>),
                                                       PROT_READ | PROT_WRITE,
                                                       MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    // mmap reports failure with MAP_FAILED, which is not a null pointer.
    ASSERT_NE(counts, MAP_FAILED);
    for (int round = 0; round < 10; ++round) {
        // The counters are built anew in the shared memory for each round. No child of the round
        // before is still running, because RunInChildren waits for them all.
        new (&counts[0]) std::atomic<int>(0);
        new (&counts[1]) std::atomic<int>(0);
        ASSERT_TRUE(RunInChildren(4, [&](int) {
            platform::InstanceListener listener("R", nullptr);
            // Limits that only end a hung run.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            if (listener.Listening()) {
                // If the holder left early, a slower child could take the free channel and become
                // a second holder, and this count would reach 2.
                ++counts[0];
                // It holds the channel until the others have reached it.
                while (counts[1] < 3 && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return true;
            }
            // Neither holding nor finding a holder means that setting up the channel failed, so
            // asking again would not help.
            if (!listener.HeldByAnother()) return false;
            while (std::chrono::steady_clock::now() < end) {
                // The holder may not be answering yet when this child finds the channel taken, so
                // a refusal leads to another try 10 ms later.
                if (platform::AskRunningInstanceToRaise("R")) {
                    ++counts[1];
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return false;
        })) << "round " << round;
        EXPECT_EQ(counts[0].load(), 1) << "round " << round;
        // Four children make one holder and three that reach it.
        EXPECT_EQ(counts[1].load(), 3) << "round " << round;
    }
    munmap(counts, 2 * sizeof(std::atomic<int>));
}

}  // namespace
