// The coverage table: the windows read from the program's own skins, what a broken skin
// folder gives, and which reached window counts for which row.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Coverage.h"
#include "SkinWindows.h"

namespace monkey {
namespace {

// Without the variable the skins are looked for under the working directory.
std::string SourceSkins() {
    const char* dir = std::getenv("PELIMOR_SOURCE_DIR");
    return std::string(dir ? dir : ".") + "/skin";
}

// The pointer leads into read, so read must outlive it.
const SkinWindow* Find(const SkinWindows& read, const std::string& caption) {
    for (const SkinWindow& w : read.windows)
        if (w.caption == caption) return &w;
    return nullptr;
}

// Runs on the real skins. A new skin with a caption area needs a case here, because the number of
// windows is compared as well.
TEST(SkinWindowsTest, ReadsEveryCaptionedWindowOfTheProgramsSkins) {
    const SkinWindows read = ReadSkinWindows(SourceSkins());
    EXPECT_EQ(read.error, "");
    struct Case {
        const char* caption;
        std::vector<std::string> skins;
    };
    // Skins are compared as lists, so their order within a case counts: "UploadFileWnd.xml" has to
    // come before "UploadWnd.xml".
    const Case cases[] = {
        {"添加区域", {"AddArea.xml"}},
        {"编辑终端", {"EditTerminal.xml"}},
        {"设备部署", {"DeployManage.xml"}},
        {"部署设备", {"TerminalDeployWnd.xml"}},
        {"添加广播管理员", {"AddUserWnd.xml"}},
        {"设置平台地址", {"InputQBBaseAddrWnd.xml"}},
        {"广播详情", {"BroadDetail.xml"}},
        {"新建广播", {"AddBroadcast.xml"}},
        {"今日广播队列", {"BroadcastQueue.xml"}},
        {"正在广播的终端", {"RunDevices.xml"}},
        {"选择背景音乐", {"SelectBkMusic.xml"}},
        {"选择直播对象", {"LiveSettingWnd.xml"}},
        {"转播设置", {"OtherLiveWnd.xml"}},
        {"文件重命名", {"Rename.xml"}},
        {"下载文件", {"DownLoadFileWnd.xml"}},
        {"上传文件", {"UploadFileWnd.xml", "UploadWnd.xml"}},
        {"新建文件夹", {"NewFileWnd.xml"}},
        {"添加直播", {"AddLivingWnd.xml"}},
        {"设置", {"SettingWnd.xml"}},
        {"提示", {"MyMessageBox.xml"}},
        {"校园广播系统", {"LoginWndUI.xml"}},
        {"Pelimor 校园广播", {"MainFrameWnd-Small.xml", "MainFrameWnd.xml"}},
    };
    for (const Case& c : cases) {
        const SkinWindow* w = Find(read, c.caption);
        // Stops the test on a missing window, since the next line reads through the pointer.
        ASSERT_NE(w, nullptr) << c.caption;
        EXPECT_EQ(w->skins, c.skins) << c.caption;
    }
    // Pages, menus, the preview and the loading window have no caption area: not windows one opens.
    EXPECT_EQ(read.windows.size(), std::size(cases));
}

// Each test gets an empty folder of its own, removed with its files afterwards.
class SkinFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp puts the unique name over the X's in place.
        char name[] = "/tmp/skin-windows-XXXXXX";
        // A fatal failure in SetUp keeps the test body from running, so no test writes without its
        // folder.
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // skins are read.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ + "/" + name) << text; }
    std::string dir_;
};

TEST_F(SkinFolderTest, ABrokenSkinIsNamedAndTheOthersStillRead) {
    // The heading is the first label with text: the empty one before it is passed over and "later"
    // isn't used. The emoji checks that characters beyond three UTF-8 bytes survive.
    Write("Good.xml", "<Window caption=\"0,0,0,40\"><HorizontalLayout><Label text=\"\"/>"
                      "<Label name=\"t\" text=\"好窗口 🎉\"/></HorizontalLayout><Label text=\"later\"/></Window>");
    // Without a caption area a page is neither a window nor an error.
    Write("Page.xml", "<Window size=\"10,10\"><Label text=\"a page\"/></Window>");
    // The markup breaks off in the middle, so this can't be parsed.
    Write("Broken.xml", "<Window caption=\"0,0,0,40\"><Label text=\"x\"");
    // Well formed, but its root isn't a Window, which gives the same message as broken markup.
    Write("Menu.xml", "<Menu caption=\"0,0,0,40\"/>");
    // Only a label can give the heading; the text of a button doesn't count.
    Write("Bare.xml", "<Window caption=\"0,0,0,40\"><Button text=\"no label\"/></Window>");
    // Would be a good skin but for its extension; the single window expected below shows it was
    // left out.
    Write("notes.txt", "<Window caption=\"0,0,0,40\"><Label text=\"not a skin\"/></Window>");
    const SkinWindows read = ReadSkinWindows(dir_);
    ASSERT_EQ(read.windows.size(), 1u);
    EXPECT_EQ(read.windows[0].caption, "好窗口 🎉");
    EXPECT_EQ(read.windows[0].skins, std::vector<std::string>{"Good.xml"});
    // One string holds the messages for all the broken skins, so each is searched for on its own.
    EXPECT_NE(read.error.find("Bare.xml: a caption area without a heading"), std::string::npos) << read.error;
    EXPECT_NE(read.error.find("Broken.xml: not a window skin"), std::string::npos) << read.error;
    EXPECT_NE(read.error.find("Menu.xml: not a window skin"), std::string::npos) << read.error;
    EXPECT_EQ(read.error.find("Page.xml"), std::string::npos) << read.error;

    // A folder that doesn't exist is reported through error, with no windows, and not by an
    // exception.
    const SkinWindows none = ReadSkinWindows(dir_ + "/missing");
    EXPECT_TRUE(none.windows.empty());
    EXPECT_NE(none.error.find("cannot list the skins"), std::string::npos) << none.error;
}

// The count of the first row whose name begins with start. -1 means there is no such row, which a
// count of 0 would hide.
int Count(const Coverage& c, const std::string& kind, const std::string& start) {
    for (const CoverageRow& r : c.Rows())
        if (r.kind == kind && r.name.rfind(start, 0) == 0) return r.count;
    return -1;
}

TEST(CoverageTest, AReachedWindowCountsForItsOwnRowOnly) {
    const SkinWindows read = ReadSkinWindows(SourceSkins());
    Coverage c(read.windows, {"广播管理", "直播"});
    struct Case {
        const char* role;
        const char* title;
        const char* row;  // the start of the row it counts for; nullptr: none
    };
    // Two rows share the heading "上传文件", so their cases spell out the role to tell them apart. The
    // area and broadcast cases show several titles leading to one row.
    const Case cases[] = {
        {"AddAreaWndUI", "添加区域", "添加区域 ("},
        {"AddAreaWndUI", "编辑区域", "添加区域 ("},
        {"AddBroadcastWnd", "编辑广播", "新建广播 (AddBroadcastWnd"},
        {"AddAreaWndUI", "编辑终端", "编辑终端 ("},
        {"CMainFrameWnd", "Pelimor", "Pelimor 校园广播 (CMainFrameWnd, MainFrameWnd-Small.xml, MainFrameWnd.xml)"},
        {"LoadingGifWndUI", "Pelimor", nullptr},  // the loading window is not the frame
        {"MyMessageBoxWnd", "Pelimor提示框", "提示 (MyMessageBoxWnd"},
        {"LoginWnd", "登录Pelimor", "校园广播系统 (LoginWnd"},
        {"COtherLiveWnd", "Pelimor-第三方直播", "转播设置 (COtherLiveWnd"},
        {"AddBroadcastWnd", "发布紧急通知", "新建广播 (AddBroadcastWnd"},
        {"UploadWndUI", "上传文件窗口", "上传文件 (UploadWndUI, UploadWnd.xml)"},
        {"UploadWndUI", "上传文件", nullptr},  // the heading, not the title the window gets
        {"NewFileWndUI", "上传文件", "上传文件 (NewFileWndUI, UploadFileWnd.xml)"},
        {"NewFileWndUI", "新建文件夹", "新建文件夹 ("},
        {"SettingWndUI", "设置", "设置 ("},
        {"SomethingElse", "设置平台", nullptr},  // a title only like a heading
    };
    for (const Case& k : cases) {
        // Counts pile up over the cases, so each case is compared with a copy taken just before it
        // and not with fixed numbers.
        const Coverage before = c;
        c.Window(k.role, k.title);
        int changed = 0;
        for (size_t i = 0; i < c.Rows().size(); ++i)
            if (c.Rows()[i].count != before.Rows()[i].count) {
                ++changed;
                // With no row expected "-" stands in; none of the captions begins with it, so a
                // changed row fails here as well.
                EXPECT_EQ(c.Rows()[i].name.rfind(k.row ? k.row : "-", 0), 0u) << k.role << " " << k.title;
            }
        EXPECT_EQ(changed, k.row ? 1 : 0) << k.role << " " << k.title;
    }

    c.Tab(1);
    c.Tab(1);
    c.Tab(7);  // no such tab: nothing
    EXPECT_EQ(Count(c, "tab", "直播"), 2);
    EXPECT_EQ(Count(c, "tab", "广播管理"), 0);
    // A count of 0 still makes a row, which is what lets Missing name a recipe that didn't run.
    c.Recipe("fill edits", 0);
    c.Recipe("editor to a save", 2);
    // Adds to the row made above, giving 2 + 1 = 3, and makes no second one.
    c.Recipe("editor to a save", 1);
    EXPECT_EQ(Count(c, "recipe", "fill edits"), 0);
    EXPECT_EQ(Count(c, "recipe", "editor to a save"), 3);

    const std::vector<std::string> missing = c.Missing();
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "tab 广播管理"), 1);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "recipe fill edits"), 1);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "recipe editor to a save"), 0);
    // The area window was reached under both its titles above, so nothing about it may be missing.
    EXPECT_EQ(std::count_if(missing.begin(), missing.end(), [](const std::string& m) { return m.find("添加区域") != std::string::npos; }), 0);
    const std::string table = c.Table();
    // The windows' part of the summary is left out, so this doesn't depend on how many skins there
    // are.
    EXPECT_NE(table.find("tabs 1 of 2, recipes 1 of 2"), std::string::npos) << table;
    // Pins the columns too: the kind padded to six, yes or NO to three, the count right-aligned in
    // six.
    EXPECT_NE(table.find("  tab    NO       0  广播管理\n"), std::string::npos) << table;
    EXPECT_NE(table.find("  recipe yes      3  editor to a save\n"), std::string::npos) << table;
}

}  // namespace
}  // namespace monkey
