// The library page when the server fails, against the emulator's faults: a failed list is
// named and what was shown stays (another folder's contents give way to a failure view with
// a retry); a new folder, rename or delete whose answer was lost, late or spoilt is read
// again; a new-folder prompt whose save failed stays open with the name, and its second OK
// makes no second folder.

#include <algorithm>

#include "CommonTools/StringConvert.h"
#include "kit/core/controls/COptionUI.h"
#include "library/CFilePanelUI.h"
#include "library/CFolderPanelUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/strings/Utf8Wide.h"
#include "service/ResourceService.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/library/LibraryPageFixture.h"

namespace {

using fixtures::Fault;
using fixtures::FaultRow;
using fixtures::kFaults;

class LibraryFaults : public LibraryPageTest {
protected:
    void SetUp() override {
        LibraryPageTest::SetUp();
        g_bFirstLoad = false;  // the monitor page has loaded: time-outs are told
    }
    void TearDown() override {
        LibraryPageTest::TearDown();
        g_bFirstLoad = true;
    }
    void Reopen() {
        if (page_ && platform::IsWindow(page_->GetHWND()))
            platform::DestroyWindow(page_->GetHWND());
        driver_->Pump();
        page_.reset();
        ASSERT_TRUE(server_.Reset());
        OpenPage();
        told_.clear();
        ASSERT_TRUE(server_.ClearLog());
    }
    // The next `n` message boxes are confirmed; their texts land in told_.
    void Tell(int n) {
        for (int i = 0; i < n; ++i)
            Answer([this](HWND box) {
                kit::CControlUI* content = driver_->Find(box, L"content");
                told_.push_back(content ? content->GetText() : L"?");
                EXPECT_TRUE(driver_->Click(L"btnOk"));
            });
    }
    // Spoils the next request to `path`; a hang's loading window runs out, and the page
    // tells that in its own words (no box of the loading window's).
    void Spoil(const std::string& path, Fault f) {
        ASSERT_TRUE(server_.SetFault(path, fixtures::MakeFault(f)));
        if (f == Fault::Hang) AdvanceInNextLoading(5000, path);
    }
    std::vector<std::wstring> Told(const FaultRow&) { return told_; }
    int ServerFolders(int parent, const std::wstring& name) {
        std::vector<ResourceFolderInfo> folders;
        std::vector<ResourceFileInfo> files;
        EXPECT_TRUE(GetResourceFilesAndFolders(server_.Base(), folders, files, parent));
        return static_cast<int>(
            std::count_if(folders.begin(), folders.end(),
                          [&](const ResourceFolderInfo& f) { return f.Name == name; }));
    }
    bool ServerHasFile(int folder, const std::wstring& name) {
        const std::vector<std::string> names = ServerFileNames(folder);
        return std::find(names.begin(), names.end(), CommonTools::WStringToString(name)) !=
               names.end();
    }
    void ExpectReread(const FaultRow& row, const std::wstring& what) {
        const std::vector<std::wstring> t = Told(row);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_TRUE(fixtures::StartsWith(t[0], row.cause)) << platform::WideToUtf8(t[0]);
        EXPECT_NE(t[0].find(what + L"的结果未知"), std::wstring::npos)
            << platform::WideToUtf8(t[0]);
        EXPECT_TRUE(fixtures::EndsWith(t[0], fixtures::kRereadEnd)) << platform::WideToUtf8(t[0]);
    }

    std::vector<std::wstring> told_;
};

TEST_F(LibraryFaults, AFailedListIsNamedAndWhatWasShownStays) {
    for (const FaultRow& row : kFaults) {
        if (row.fault == Fault::LostAfter) continue;  // a load changes nothing
        SCOPED_TRACE(row.label);
        Reopen();
        const std::vector<std::wstring> shown = CardNames();
        const std::wstring count = Control(L"labFileCount")->GetText();
        ASSERT_FALSE(shown.empty());
        Spoil("/api/resource/filesandfolders", row.fault);
        Tell(1);
        ASSERT_TRUE(driver_->Click(L"btnLibraryRefresh"));
        const std::vector<std::wstring> t = Told(row);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_TRUE(fixtures::StartsWith(t[0], L"获取文件列表失败！\n" + std::wstring(row.cause)))
            << platform::WideToUtf8(t[0]);
        EXPECT_EQ(CardNames(), shown);
        EXPECT_EQ(Control(L"labFileCount")->GetText(), count);
        EXPECT_FALSE(Control(L"hlFileNoContent")->IsVisible());
        // The next refresh asks again.
        const int asked = Requests("filesandfolders");
        ASSERT_TRUE(driver_->Click(L"btnLibraryRefresh"));
        EXPECT_EQ(Requests("filesandfolders"), asked + 1);
        EXPECT_EQ(CardNames(), shown);
    }
}

// "全部" picked after a kind, while the list cannot be read: the folder's last whole answer
// is shown whole under "全部", never the kind's cards under a filter that no longer holds.
TEST_F(LibraryFaults, AFilterPickedWhileTheListFailsShowsWhatItNames) {
    for (const FaultRow& row : kFaults) {
        if (row.fault == Fault::LostAfter) continue;  // a load changes nothing
        SCOPED_TRACE(row.label);
        Reopen();
        const std::vector<std::wstring> all = CardNames();
        ASSERT_TRUE(driver_->Click(L"optFileText"));
        const std::vector<std::wstring> texts = CardNames();
        ASSERT_LT(texts.size(), all.size());
        Spoil("/api/resource/filesandfolders", row.fault);
        Tell(1);
        ASSERT_TRUE(driver_->Click(L"optFileAll"));
        const std::vector<std::wstring> t = Told(row);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_TRUE(fixtures::StartsWith(t[0], L"获取文件列表失败！")) << platform::WideToUtf8(t[0]);
        EXPECT_TRUE(dynamic_cast<kit::COptionUI*>(Control(L"optFileAll"))->IsSelected());
        EXPECT_EQ(CardNames(), all) << "the cards are what the filter shown names";
    }
}

TEST_F(LibraryFaults, AFolderThatCannotBeListedShowsAFailureViewNotAnEmptyFolder) {
    Reopen();
    Spoil("/api/resource/filesandfolders", Fault::Status500);
    Tell(1);
    EnterFolder(L"音乐");
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0], L"获取文件列表失败！\n服务器出错（HTTP 500）");
    EXPECT_TRUE(CardNames().empty()) << "the root's cards never show under 音乐";
    EXPECT_TRUE(Control(L"hlFileLoadFailed")->IsVisible());
    EXPECT_FALSE(Control(L"hlFileNoContent")->IsVisible());
    EXPECT_EQ(Control(L"labFileCount")->GetText(), L"");
    ASSERT_TRUE(driver_->Click(L"btnLibraryRetry"));
    page_->GetPaintManager().UpdateLayout();
    EXPECT_EQ(CardNames(), (std::vector<std::wstring>{L"校歌/", L"上课铃.mp3", L"下课铃.mp3"}));
    EXPECT_FALSE(Control(L"hlFileLoadFailed")->IsVisible());
}

TEST_F(LibraryFaults, AChangeWhoseAnswerDidNotConfirmItIsReadAgain) {
    for (const FaultRow& row : kFaults) {
        SCOPED_TRACE(row.label);
        // Delete a file.
        Reopen();
        EnterFolder(L"音乐");
        Tell(1);  // the question
        Spoil("/api/resource/deletefile", row.fault);
        Tell(1);
        ClickCardButton(FileCard(L"下课铃.mp3"), L"btnDelete");
        told_.erase(told_.begin());
        ExpectReread(row, L"删除文件");
        EXPECT_EQ(ServerHasFile(1, L"下课铃.mp3"), !row.routeRuns);
        EXPECT_EQ(FileCard(L"下课铃.mp3") != nullptr, !row.routeRuns);

        // Delete a folder.
        told_.clear();
        Tell(1);
        Spoil("/api/resource/deleteFolder", row.fault);
        Tell(1);
        ClickCardButton(FolderCard(L"校歌"), L"btnDeleteFolder");
        told_.erase(told_.begin());
        ExpectReread(row, L"删除文件夹");
        EXPECT_EQ(ServerFolders(1, L"校歌"), row.routeRuns ? 0 : 1);
        EXPECT_EQ(FolderCard(L"校歌") != nullptr, !row.routeRuns);

        // Rename a file: the dialog goes, the page shows the name the server holds.
        told_.clear();
        Answer([this](HWND box) {
            driver_->Find(box, L"editRename")->SetText(L"早读铃");
            EXPECT_TRUE(driver_->Click(L"btnOk"));
        });
        Spoil("/api/resource/renamefile", row.fault);
        Tell(1);
        ClickCardButton(FileCard(L"上课铃.mp3"), L"btnEdit");
        ExpectReread(row, L"文件重命名");
        EXPECT_EQ(ServerHasFile(1, L"早读铃.mp3"), row.routeRuns);
        EXPECT_EQ(FileCard(L"早读铃.mp3") != nullptr, row.routeRuns);
        EXPECT_EQ(FileCard(L"上课铃.mp3") != nullptr, !row.routeRuns);
    }
}

TEST_F(LibraryFaults, ANewFolderIsLookedUpAfterALostAnswerAndTheFailedPromptKeepsTheName) {
    for (const FaultRow& row : kFaults) {
        SCOPED_TRACE(row.label);
        Reopen();
        EnterFolder(L"音乐");
        std::wstring kept;
        int prompts = 0;
        Answer([&](HWND box) {
            ++prompts;
            driver_->Find(box, L"editNewFileName")->SetText(L"合唱");
            EXPECT_TRUE(driver_->Click(L"btnAdd"));
            if (row.routeRuns) return;  // found on the server: the prompt has closed
            // Nothing was made: the prompt is still up with the name; OK again makes one.
            kept = driver_->Find(box, L"editNewFileName")->GetText();
            EXPECT_TRUE(driver_->Click(L"btnAdd"));
        });
        Spoil("/api/resource/AddFolder", row.fault);
        Tell(1);
        ASSERT_TRUE(driver_->Click(L"btnNewFile"));
        page_->GetPaintManager().UpdateLayout();
        EXPECT_EQ(prompts, 1);
        const std::vector<std::wstring> t = Told(row);
        ASSERT_EQ(t.size(), 1u);
        if (row.routeRuns) {
            EXPECT_TRUE(fixtures::EndsWith(t[0], fixtures::kRereadEnd))
                << platform::WideToUtf8(t[0]);
        } else {
            EXPECT_EQ(t[0], L"新建文件夹失败！");
            EXPECT_EQ(kept, L"合唱");
        }
        EXPECT_EQ(ServerFolders(1, L"合唱"), 1) << "exactly one folder, whatever the faults";
        EXPECT_NE(FolderCard(L"合唱"), nullptr);
    }

    // A readable refusal is a failure, and the prompt keeps the name for another try.
    Reopen();
    ASSERT_TRUE(server_.SetFault("/api/resource/AddFolder",
                                 fixtures::ReplyBefore(200, R"({"data":0})", {}, 1)));
    Answer([&](HWND box) {
        driver_->Find(box, L"editNewFileName")->SetText(L"新歌");
        EXPECT_TRUE(driver_->Click(L"btnAdd"));
        EXPECT_EQ(driver_->Find(box, L"editNewFileName")->GetText(), L"新歌");
        EXPECT_TRUE(driver_->Click(L"btnCancel"));
    });
    Tell(1);
    ASSERT_TRUE(driver_->Click(L"btnNewFile"));
    EXPECT_EQ(told_, std::vector<std::wstring>{L"新建文件夹失败！"});
    EXPECT_EQ(ServerFolders(0, L"新歌"), 0);
}

}  // namespace
