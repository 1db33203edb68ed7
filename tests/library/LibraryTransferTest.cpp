// Upload through the upload program, download under free names, and the preview address,
// against the emulator.

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "CommonTools/CodePage.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/StringConvert.h"
#include "CommonTools/log_helper.h"
#include "library/CDownloadFileWndUI.h"
#include "library/CFilePanelUI.h"
#include "library/CUploadWndUI.h"
#include "library/DownloadJob.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/loop/WindowMessages.h"
#include "platform/process/ProcessStart.h"
#include "platform/shell/ShellOpen.h"
#include "platform/strings/Utf8Wide.h"
#include "service/ResourceService.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/fixtures/SchedTimes.h"
#include "tests/library/LibraryPageFixture.h"

namespace fs = std::filesystem;

namespace {

// The seconds this thread has stood ready to run without a processor (its run-queue wait).
double ThreadCpuWaitSeconds() {
    fixtures::SchedTimes times;
    if (!fixtures::ReadSchedTimes("/proc/thread-self/schedstat", times)) return 0;
    return times.waitedNs / 1e9;
}

class LibraryTransferTest : public LibraryPageTest {
protected:
    void SetUp() override {
        LibraryPageTest::SetUp();
        dir_ = fs::path(home_) / ("transfer-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "pick");
        fs::create_directories(dir_ / "down");
    }
    void TearDown() override {
        LibraryPageTest::TearDown();
        fs::remove_all(dir_);
    }
    std::wstring MakeFile(const std::string& name, size_t bytes) {
        const fs::path p = dir_ / "pick" / name;
        std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
        return platform::Utf8ToWide(p.string());
    }
    // Answers one progress window: waits for its result, then lets its countdown run out.
    void AnswerProgress(std::vector<std::wstring>* order, std::vector<std::wstring>* percents) {
        Answer([this, order, percents](HWND wnd) {
            if (order) order->push_back(driver_->Find(wnd, L"labFileName")->GetText());
            EXPECT_TRUE(
                PumpUntil([&] { return driver_->Find(wnd, L"labPercent")->GetText() == L"100%"; }));
            if (percents) percents->push_back(driver_->Find(wnd, L"labPercent")->GetText());
            EXPECT_EQ(driver_->Find(wnd, L"btnCancel")->GetText(), L"确定");
            driver_->Advance(kUploadCloseSeconds * 1000);
        });
    }
    void ChooseAndConfirm(const std::vector<std::wstring>& files, std::wstring* catalog,
                          std::wstring* choice) {
        GetPageSeams().chooseFiles = [files](HWND, const std::wstring&, const std::wstring&) {
            return files;
        };
        Answer([this, catalog, choice](HWND box) {
            if (catalog) *catalog = driver_->Find(box, L"editCatalog")->GetText();
            EXPECT_TRUE(driver_->Click(L"btnSelectFile"));
            if (choice) *choice = driver_->Find(box, L"editFile")->GetText();
            EXPECT_TRUE(driver_->Click(L"btnAdd"));
        });
    }
    // Answers the next download dialog: into `down`, under the name it offers.
    void AnswerDownloadInto(const fs::path& down) {
        Answer([this, down](HWND box) {
            driver_->Find(box, L"editDownloadPath")->SetText(platform::Utf8ToWide(down.string()));
            EXPECT_TRUE(driver_->Click(L"btnOk"));
        });
    }
    fs::path dir_;
};

TEST_F(LibraryTransferTest, UploadsThreeFilesOneAfterTheOther) {
    OpenPage();
    EnterFolder(L"音乐");
    const std::vector<std::wstring> files = {MakeFile("a.mp3", 307200), MakeFile("b.mp3", 512000),
                                             MakeFile("c.mp3", 102400)};
    std::wstring catalog, choice;
    ChooseAndConfirm(files, &catalog, &choice);
    std::vector<std::wstring> order, percents;
    for (int i = 0; i < 3; ++i) AnswerProgress(&order, &percents);
    ASSERT_TRUE(driver_->Click(L"btnUpLoadFile"));

    EXPECT_EQ(catalog, L"/ 音乐 / ");
    EXPECT_EQ(choice, L"a.mp3 b.mp3 c.mp3 (900KB)");
    EXPECT_EQ(order, (std::vector<std::wstring>{L"c.mp3", L"b.mp3", L"a.mp3"}));
    EXPECT_EQ(percents.size(), 3u);
    EXPECT_EQ(page_->UploadWindow(), nullptr);
    const std::vector<std::string> stored = ServerFileNames(1);
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        EXPECT_NE(std::find(stored.begin(), stored.end(), name), stored.end()) << name;
    for (const wchar_t* name : {L"a.mp3", L"b.mp3", L"c.mp3"})
        EXPECT_NE(FileCard(name), nullptr) << platform::WideToUtf8(name);
    EXPECT_EQ(frameResults_, 3);  // every result went through the frame
}

TEST_F(LibraryTransferTest, ARefusedUploadIsToldAndClosesItsWindow) {
    OpenPage();
    server_.SetFault("/UploadHttp.ashx",
                     fixtures::ReplyBefore(200, R"({"data":{"Success":false}})"));
    ChooseAndConfirm({MakeFile("x.mp3", 2048)}, nullptr, nullptr);
    std::wstring text;
    Answer([&](HWND) { EXPECT_TRUE(PumpUntil([&] { return !text.empty(); })); });
    AnswerBox(L"btnOk", &text);
    ASSERT_TRUE(driver_->Click(L"btnUpLoadFile"));
    EXPECT_EQ(text, L"上传失败！");
    EXPECT_EQ(page_->UploadWindow(), nullptr);
}

// The whole file went out but the answer was an error: the server may hold it, so the list
// is read again and shows what it holds.
TEST_F(LibraryTransferTest, AnUploadWhoseAnswerWasLostIsReadAgain) {
    g_bFirstLoad = false;
    OpenPage();
    server_.SetFault("/UploadHttp.ashx", fixtures::StatusOnly(500));
    ChooseAndConfirm({MakeFile("y.mp3", 2048)}, nullptr, nullptr);
    std::wstring text;
    Answer([&](HWND) { EXPECT_TRUE(PumpUntil([&] { return !text.empty(); })); });
    AnswerBox(L"btnOk", &text);
    ASSERT_TRUE(driver_->Click(L"btnUpLoadFile"));
    g_bFirstLoad = true;
    EXPECT_TRUE(text.find(L"上传的结果未知") != std::wstring::npos) << platform::WideToUtf8(text);
    EXPECT_NE(FileCard(L"y.mp3"), nullptr) << "the server stored it: the page shows it";
    EXPECT_EQ(page_->UploadWindow(), nullptr);
}

// Closing the progress window leaves the upload running; the page's end ends it by its id.
TEST_F(LibraryTransferTest, ThePagesEndNeverWaitsForAnUpload) {
    OpenPage();
    server_.SetFault("/UploadHttp.ashx", fixtures::Hang());
    ChooseAndConfirm({MakeFile("z.mp3", 2048)}, nullptr, nullptr);
    pid_t process = -1;
    Answer([&](HWND) {
        process = page_->UploadWindow()->m_process;
        EXPECT_TRUE(driver_->Click(L"btnClose"));
    });
    ASSERT_TRUE(driver_->Click(L"btnUpLoadFile"));
    ASSERT_GT(process, 0);
    EXPECT_EQ(::kill(process, 0), 0) << "still uploading";
    // The end's time less the time this thread stood ready without a processor (the
    // machine's other work): a wait for the upload would be the upload's hang.
    const auto start = std::chrono::steady_clock::now();
    const double waitedBefore = ThreadCpuWaitSeconds();
    platform::DestroyWindow(page_->GetHWND());
    driver_->Pump();
    page_.reset();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took - (ThreadCpuWaitSeconds() - waitedBefore), 1.0) << took << " s";
    // The upload hangs on the server: only the page's end ends its program.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool gone = false;
    while (!(gone = ::kill(process, 0) != 0) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(gone) << "the upload program outlived the page";
}

// Results of an upload program the page did not start (another page's, one left from before)
// reach it through the frame as every result does: no message box (the driver fails a box
// that nobody answers), no reload, the cards as they were.
TEST_F(LibraryTransferTest, AResultThatNoUploadOfOursStartedIsIgnored) {
    OpenPage();
    EnterFolder(L"音乐");
    const std::vector<std::wstring> cards = CardNames();
    ASSERT_FALSE(cards.empty());
    const int lists = Requests("api/resource/filesandfolders");
    for (const WPARAM result : {static_cast<WPARAM>(-1), WPARAM{1}}) {
        platform::SendMessage(frame_->GetHWND(), WM_UPLOAD_RESULT, result, 0);
        driver_->Advance(1000);  // past the reload that follows a result of ours
    }
    EXPECT_EQ(frameResults_, 2);
    EXPECT_EQ(Requests("api/resource/filesandfolders"), lists) << "reloaded for nothing";
    EXPECT_EQ(CardNames(), cards);
    EXPECT_EQ(page_->UploadWindow(), nullptr);
}

TEST_F(LibraryTransferTest, DownloadsUnderAFreeNameInsideTheFolder) {
    OpenPage();
    EnterFolder(L"音乐");
    const fs::path down = dir_ / "down";
    std::ofstream(down / "上课铃.mp3") << "old";
    std::ofstream(down / "上课铃(1).mp3") << "old";
    auto download = [&](const std::wstring& card) { AnswerDownloadInto(down); };
    std::wstring text;
    download(L"上课铃.mp3");
    AnswerBox(L"btnCancel", &text);
    ClickCardButton(FileCard(L"上课铃.mp3"), L"btnDownLoad");
    EXPECT_EQ(text, L"下载完成！");
    ASSERT_TRUE(fs::exists(down / "上课铃(2).mp3"));
    EXPECT_GT(fs::file_size(down / "上课铃(2).mp3"), 100u);
    EXPECT_EQ(CommonTools::GetDownloadPath(), platform::Utf8ToWide(down.string()));

    // A name from the server that climbs out of the folder stays in it.
    CFilePanelUI* bell = FileCard(L"下课铃.mp3");
    ASSERT_NE(bell, nullptr);
    ASSERT_TRUE(RenameResourceFile(server_.Base(), bell->Info().ID,
                                   CommonTools::WStringToString(L"../../逃出"), "admin"));
    ASSERT_TRUE(driver_->Click(L"btnLibraryRefresh"));
    page_->GetPaintManager().UpdateLayout();
    download(L"../../逃出.mp3");
    AnswerBox(L"btnCancel", &text);
    ClickCardButton(FileCard(L"../../逃出.mp3"), L"btnDownLoad");
    EXPECT_TRUE(fs::exists(down / "逃出.mp3"));
    EXPECT_FALSE(fs::exists(dir_ / "逃出.mp3"));
    EXPECT_FALSE(fs::exists(fs::path(home_) / "逃出.mp3"));
}

// Names as people write them: characters that mean something in an address, and characters
// GBK cannot hold. Each goes up through the upload program, shows on its card as it is, and
// comes down byte for byte.
TEST_F(LibraryTransferTest, NamesOfEveryKindGoUpAndComeDownWhole) {
    const char* const names[] = {"a#b.mp3",    "what?.mp3",     "50%.mp3",
                                 "a b&c.mp3",  "校歌 2026.mp3", "Müller ñ.mp3",
                                 "🎵emoji.mp3", "x+y=z.mp3",     "一/二.mp3"};
    std::vector<std::wstring> picked;
    std::map<std::string, std::string> contents;
    int n = 0;
    for (const char* name : names) {
        std::string leaf = name;
        // A "/" cannot stand in a file's name here: the server is given it by a rename.
        if (leaf.find('/') != std::string::npos) leaf = "slash.mp3";
        const std::string body = std::string("ID3") + name + std::string(4096 + n++, '\x5a');
        std::ofstream(dir_ / "pick" / leaf, std::ios::binary) << body;
        contents[name] = body;
        picked.push_back(platform::Utf8ToWide((dir_ / "pick" / leaf).string()));
    }
    OpenPage();
    ChooseAndConfirm(picked, nullptr, nullptr);
    for (size_t i = 0; i < picked.size(); ++i) AnswerProgress(nullptr, nullptr);
    ASSERT_TRUE(driver_->Click(L"btnUpLoadFile"));
    CFilePanelUI* slash = FileCard(L"slash.mp3");
    ASSERT_NE(slash, nullptr);
    // A rename sends the name without its extension; the server keeps the file's own.
    ASSERT_TRUE(RenameResourceFile(server_.Base(), slash->Info().ID,
                                   CommonTools::WStringToString(L"一/二"), "admin"));
    ASSERT_TRUE(driver_->Click(L"btnLibraryRefresh"));
    page_->GetPaintManager().UpdateLayout();

    const fs::path down = dir_ / "down";
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::wstring wide = platform::Utf8ToWide(name);
        CFilePanelUI* card = FileCard(wide);
        ASSERT_NE(card, nullptr) << "the card shows the name as the server holds it";
        AnswerDownloadInto(down);
        std::wstring text;
        AnswerBox(L"btnCancel", &text);
        ClickCardButton(card, L"btnDownLoad");
        EXPECT_EQ(text, L"下载完成！");
        // A "/" inside the name is not a folder on this disk either.
        std::string leaf = name;
        if (leaf == "一/二.mp3") leaf = "二.mp3";
        std::ifstream in(down / leaf, std::ios::binary);
        ASSERT_TRUE(in.good()) << leaf;
        std::ostringstream got;
        got << in.rdbuf();
        EXPECT_EQ(got.str(), contents[name]);
    }
}

TEST_F(LibraryTransferTest, AHangingDownloadFailsAndLeavesNothing) {
    OpenPage();
    CFilePanelUI* card = FileCard(L"根目录音乐.mp3");
    ASSERT_NE(card, nullptr);
    server_.SetFault("/" + CommonTools::GbkToUtf8(card->Info().WebPath), fixtures::Hang());
    const fs::path down = dir_ / "down";
    AnswerDownloadInto(down);
    // Nothing comes: the download ends once its idle time has passed, not before.
    GetPageSeams().downloadIdleSeconds = 2;
    std::wstring text;
    AnswerBox(L"btnCancel", &text);
    // The loading window has no time-out of its own now: the loop waits for the worker, within
    // the driver's idle limit.
    const auto start = std::chrono::steady_clock::now();
    ClickCardButton(card, L"btnDownLoad");
    const auto took = std::chrono::steady_clock::now() - start;
    GetPageSeams().downloadIdleSeconds = 60;
    EXPECT_EQ(text, L"下载失败！\n服务器未应答（超时）");
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_LT(took, std::chrono::seconds(30));
    EXPECT_TRUE(fs::is_empty(down));
}

// A download that fails says why and leaves a line in error.log: the server's status, the
// connection, a folder on a read-only disk and one on a full disk. The two disks are real
// (tmpfs), so the case runs again in a mount namespace of its own.
TEST_F(LibraryTransferTest, AFailedDownloadSaysWhyAndLogsIt) {
    if (!std::getenv("PELIMOR_OWN_MOUNTS")) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        ::setenv("PELIMOR_OWN_MOUNTS", "1", 1);
        const pid_t pid = platform::StartProcess(
            "/usr/bin/unshare",
            {"-m", "-r", "--propagation", "private", fs::read_symlink("/proc/self/exe").string(),
             std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()});
        ::unsetenv("PELIMOR_OWN_MOUNTS");
        int code = -1;
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(platform::WaitProcess(pid, code, true));
        EXPECT_EQ(code, 0) << "the case failed in its mount namespace (its output is above)";
        return;
    }
    const fs::path readOnly = dir_ / "ro", full = dir_ / "full";
    fs::create_directories(readOnly);
    fs::create_directories(full);
    ASSERT_EQ(::mount("tmpfs", readOnly.c_str(), "tmpfs", MS_RDONLY, "size=64k"), 0)
        << std::strerror(errno);
    ASSERT_EQ(::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    {
        // Not a byte left.
        std::ofstream filler(full / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) {
        }
    }
    OpenPage();
    CFilePanelUI* card = FileCard(L"根目录音乐.mp3");
    ASSERT_NE(card, nullptr);
    const std::string path = "/" + CommonTools::GbkToUtf8(card->Info().WebPath);
    struct Case {
        const char* label;
        fs::path folder;
        std::optional<fixtures::DevFault> fault;  // on the file
        std::wstring why;
    } cases[] = {
        {"not found", dir_ / "down", fixtures::ReplyBefore(404, "not here"),
         L"服务器出错（HTTP 404）"},
        {"connection closed", dir_ / "down", fixtures::CloseBefore(), L"与服务器连接异常"},
        {"read-only disk", readOnly, std::nullopt, L"没有写入目标文件夹的权限"},
        {"full disk", full, std::nullopt, L"目标文件夹所在的磁盘空间不足"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(server_.ClearFaults());
        if (c.fault) {
            ASSERT_TRUE(server_.SetFault(path, *c.fault));
        }
        AnswerDownloadInto(c.folder);
        std::wstring text;
        AnswerBox(L"btnCancel", &text);
        ClickCardButton(card, L"btnDownLoad");
        EXPECT_EQ(text, L"下载失败！\n" + c.why);
        EXPECT_FALSE(fs::exists(c.folder / "根目录音乐.mp3"));
        CommonTools::FlushLog();
        std::ifstream in(platform::WideToUtf8(CommonTools::GetLogFilePath(CommonTools::LOG_ERROR)),
                         std::ios::binary);
        std::ostringstream log;
        log << in.rdbuf();
        EXPECT_NE(
            log.str().find(CommonTools::WStringToString(L"[DownloadFile] 下载失败：" + c.why)),
            std::string::npos);
    }
    ASSERT_TRUE(server_.ClearFaults());
    EXPECT_EQ(::umount2(readOnly.c_str(), MNT_DETACH), 0);
    EXPECT_EQ(::umount2(full.c_str(), MNT_DETACH), 0);
}

TEST_F(LibraryTransferTest, PreviewOpensTheServersPageForTheFile) {
    std::vector<std::string> opened;
    auto previous = platform::SetShellLauncher([&](const std::vector<std::string>& argv) {
        opened = argv;
        return true;
    });
    OpenPage();
    CFilePanelUI* card = FileCard(L"根目录音乐.mp3");
    ASSERT_NE(card, nullptr);
    ClickCardButton(card, L"btnPreview");
    platform::SetShellLauncher(previous);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), server_.Base() + "preview/preview.html?id=" + card->Info().ID);
}

}  // namespace

namespace {

TEST_F(LibraryTransferTest, A50MegabyteFileComesDownWhole) {
    // Into the library through the upload program, then down through the page.
    const std::wstring big = MakeFile("big.mp4", 50u << 20);
    const std::string program = home_ + "/sendaway";
    const pid_t pid = platform::StartProcess(
        program, {server_.Base() + "UploadHttp.ashx", platform::WideToUtf8(big), "admin", "0"});
    int code = -1;
    ASSERT_TRUE(platform::WaitProcess(pid, code, true));
    ASSERT_EQ(code, 0);
    OpenPage();
    CFilePanelUI* card = FileCard(L"big.mp4");
    ASSERT_NE(card, nullptr);
    const fs::path down = dir_ / "down";
    AnswerDownloadInto(down);
    std::wstring text;
    AnswerBox(L"btnCancel", &text);
    // 50 MB can take longer than the driver's idle limit on a loaded machine; the wait is real.
    platform::UiLoop::Instance().SetIdleLimit(60000);
    ClickCardButton(card, L"btnDownLoad");
    platform::UiLoop::Instance().SetIdleLimit(30000);  // the driver's own again
    EXPECT_EQ(text, L"下载完成！");
    ASSERT_TRUE(fs::exists(down / "big.mp4"));
    EXPECT_EQ(fs::file_size(down / "big.mp4"), 50u << 20);
    EXPECT_EQ(std::distance(fs::directory_iterator(down), fs::directory_iterator()), 1);
}

TEST(DownloadProgressText, SizesInMegabytes) {
    EXPECT_EQ(DownloadProgressText(0, 0), L"已下载 0.0MB");
    EXPECT_EQ(DownloadProgressText(1572864, 52428800), L"已下载 1.5MB / 50.0MB");
}

}  // namespace
