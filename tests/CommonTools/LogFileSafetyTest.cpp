// The log's files and folders: never written through a link someone planted, and readable by
// the owner only, whatever mode they were found with.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "CommonTools/log_helper.h"
#include "tests/platform/FileText.h"
#include "tests/platform/TempFolder.h"

using namespace CommonTools;

namespace {

// Names the day's folder by local time, in the layout the log writer uses. The eight digits and
// the terminator fit the buffer.
std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y%m%d", &local);
    return day;
}

// lstat looks at the entry itself, so a link would show its own mode and not its target's. The
// mask drops the file type: a regular file's 0100600 becomes 0600.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class LogFileSafety : public ::testing::Test {
public:
    void SetUp() override {
        // Records still waiting from earlier tests must be written before the home folder changes,
        // or they would land in this test's folder.
        ASSERT_TRUE(FlushLog());
        setenv("PELIMOR_HOME", home_.path().c_str(), 1);
    }
    // Runs before the temporary folders are destroyed, so nothing is left to be written into them.
    void TearDown() override { EXPECT_TRUE(FlushLog()); }
    std::string Logs() const { return home_.path() + "/logs"; }
    std::string Day() const { return Logs() + "/" + Today(); }
    std::string Outside(const char* name) const { return outside_.path() + "/" + name; }
    // Returns once the writer has taken the record: appended or dropped.
    static void Log(int level, const std::string& text) {
        log_helper::instance()->write(level, text);
        ASSERT_TRUE(FlushLog());
    }
    TempFolder home_;
    TempFolder outside_;  // what a planted link points at
};

// Each row plants one kind of link, logs a warning at it, and then checks that nothing outside the
// log folder was changed or created.
TEST_F(LogFileSafety, APlantedLinkIsNotWrittenThrough) {
    struct Case {
        const char* what;
        std::function<void(LogFileSafety&)> plant;
        const char* target;  // the file outside that must stay as it was ("-": must not exist)
    } cases[] = {
        {"warning.log a link to a file",
         [](LogFileSafety& t) {
             std::filesystem::create_directories(t.Day());
             std::ofstream(t.Outside("victim")) << "victim";
             symlink(t.Outside("victim").c_str(), (t.Day() + "/warning.log").c_str());
         },
         "victim"},
        {"warning.log a link to nothing yet",
         [](LogFileSafety& t) {
             // The target does not exist: opening the link for writing with the create flag would
             // make the file outside.
             std::filesystem::create_directories(t.Day());
             symlink(t.Outside("made").c_str(), (t.Day() + "/warning.log").c_str());
         },
         "-"},
        {"warning.log a hard link to a file",
         [](LogFileSafety& t) {
             std::filesystem::create_directories(t.Day());
             std::ofstream(t.Outside("victim")) << "victim";
             // A hard link looks like a regular file and no link check on the path notices it; the
             // file's link count gives it away.
             ASSERT_EQ(link(t.Outside("victim").c_str(), (t.Day() + "/warning.log").c_str()), 0);
         },
         "victim"},
        {"the day's folder a link",
         [](LogFileSafety& t) {
             std::filesystem::create_directories(t.Logs());
             symlink(t.outside_.path().c_str(), t.Day().c_str());
         },
         "-"},
        {"logs a link",
         [](LogFileSafety& t) {
             // The outside folder already holds a folder for today, so the whole path would
             // resolve if the writer followed the link.
             std::filesystem::create_directories(t.Outside("logs-elsewhere/") + Today());
             symlink(t.Outside("logs-elsewhere").c_str(), t.Logs().c_str());
         },
         "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a planted link itself and not what it points at, so the outside folder is
        // emptied separately.
        std::filesystem::remove_all(Logs());
        std::filesystem::remove_all(outside_.path());
        std::filesystem::create_directories(outside_.path());
        c.plant(*this);
        Log(LOG_WARNING, "through the link");
        if (std::string(c.target) == "-") {
            EXPECT_FALSE(std::filesystem::exists(Outside("made")));
        } else {
            EXPECT_EQ(FileText(Outside(c.target)), "victim");
        }
        // Looks through everything outside, because a record that got through a folder link would
        // be in a file the row does not name.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(outside_.path())) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(FileText(entry.path().string()).find("through the link"),
                          std::string::npos)
                    << entry.path();
            }
        }
        // The other levels are written as ever where nothing was planted.
        Log(LOG_ERROR, "beside it");
        // Checked after the write: if the folder is still a link, no error.log is expected in it.
        if (!std::filesystem::is_symlink(Day()) && !std::filesystem::is_symlink(Logs())) {
            EXPECT_NE(FileText(Day() + "/error.log").find("beside it"), std::string::npos);
        }
    }
}

TEST_F(LogFileSafety, FilesAreMadeAndKept0600AndFolders0700) {
    // Found as an older copy left them: folders 0755, a log 0644.
    std::filesystem::create_directories(Day());
    // Set explicitly because create_directories is subject to the umask, and the test needs modes
    // that are too open to start with.
    chmod(Logs().c_str(), 0755);
    chmod(Day().c_str(), 0755);
    std::ofstream(Day() + "/normal.log") << "older\r\n";
    chmod((Day() + "/normal.log").c_str(), 0644);
    // The umask belongs to the whole process, the log writer included. Log returns after the
    // flush, so the files exist before the old value comes back.
    const mode_t umaskBefore = umask(0);  // the modes must not depend on the user's umask
    Log(LOG_NORMAL, "kept");
    Log(LOG_ERROR, "new file");
    umask(umaskBefore);

    EXPECT_EQ(ModeOf(Logs()), 0700u);
    EXPECT_EQ(ModeOf(Day()), 0700u);
    EXPECT_EQ(ModeOf(Day() + "/normal.log"), 0600u);
    EXPECT_EQ(ModeOf(Day() + "/error.log"), 0600u);
    // The older line must still stand at the very start: tightening the mode may not replace or
    // truncate the file.
    EXPECT_EQ(FileText(Day() + "/normal.log").rfind("older\r\n", 0), 0u);
    EXPECT_NE(FileText(Day() + "/normal.log").find("kept"), std::string::npos);

    // A new day's folder is 0700 from the start.
    std::filesystem::remove_all(Logs());
    Log(LOG_WARNING, "fresh");
    EXPECT_EQ(ModeOf(Logs()), 0700u);
    EXPECT_EQ(ModeOf(Day()), 0700u);
    EXPECT_EQ(ModeOf(Day() + "/warning.log"), 0600u);
}

}  // namespace
