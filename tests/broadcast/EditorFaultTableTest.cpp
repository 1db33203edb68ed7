// The editor's lists and the background-music dialog against a server that fails: the
// terminal tree, the file tiles and the music rows say which list could not be read, show
// no empty list for it, and are asked again when the user comes back (or presses "重试").

#include <cwchar>
#include <gtest/gtest.h>

#include "broadcast/dialogs/CSelectBkMusicWnd.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/broadcast/EditorFixture.h"
#include "tests/fixtures/FaultRows.h"

namespace {

constexpr wchar_t kNoServer[] = L"与服务器连接异常，请检查网络！";

struct LoadFault {
    const char* name;
    fixtures::DevFault fault;
    bool hang;
};

std::vector<LoadFault> LoadFaults() {
    using fixtures::Fault;
    using fixtures::MakeFault;
    return {
        {"hang", MakeFault(Fault::Hang), true},
        {"close", MakeFault(Fault::LostAfter), false},
        {"500", MakeFault(Fault::Status500Text), false},
        // The route's own list under an error status: still no list.
        {"500 with the route's body", MakeFault(Fault::Status500), false},
        // An error envelope, no list.
        {"unreadable", fixtures::Reply(R"({"code":500,"msg":"busy"})", {}, 1), false},
        {"refused-before", MakeFault(Fault::RefusedBefore), false},
    };
}

class EditorFaults : public EditorTest {
protected:
    void BuildTree() {
        editor_->SendMessage(WM_TIMER, TIMER_EDITOR_TERMINAL_STEP, 0);
        editor_->GetPaintManager().UpdateLayout();
    }
    void EnterContentPage() {
        editor_->ShowStep(1);
        editor_->ContentPage().Enter();
        editor_->GetPaintManager().UpdateLayout();
    }
    int Count(const wchar_t* name, HWND w = 0) {
        auto* c = dynamic_cast<kit::CContainerUI*>(w ? driver_->Find(w, name) : driver_->Find(name));
        return c ? c->GetCount() : -1;
    }
    // A hang is given up by the loading window; so is every wait after it until cleared.
    void Spoil(const std::string& path, const LoadFault& f) {
        fixtures::DevFault fault = f.fault;
        fault.times = 1;
        ASSERT_TRUE(server_.SetFault(path, fault));
        onLoading_ = nullptr;
        if (f.hang)
            onLoading_ = [this](HWND) {
                onLoading_ = nullptr;
                platform::PostToLoop([this] { driver_->Advance(20000); });
            };
    }
    // What the user was told; a hang also has the loading window's own message, which the
    // program's first load keeps quiet.
    void ExpectTold(const LoadFault& f, const wchar_t* told) {
        std::vector<std::wstring> seen = boxes_.All();
        if (f.hang && seen.size() == 2 && seen[0] == kNoServer) seen.erase(seen.begin());
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].compare(0, std::wcslen(told), told), 0) << platform::WideToUtf8(seen[0]);
        boxes_.Clear();
    }
    void BackToFirstPage() {
        editor_->ShowStep(0);
        editor_->GetPaintManager().UpdateLayout();
    }
};

}  // namespace

TEST_F(EditorFaults, TheTreeSaysItFailedAndIsAskedAgainOnTheNextVisit) {
    for (const char* path : {"/api/manage/notpartarea", "/api/broadcast/areadevices"}) {
        for (const LoadFault& f : LoadFaults()) {
            SCOPED_TRACE(std::string(path) + " " + f.name);
            Open(1);
            boxes_.Clear();
            Spoil(path, f);
            BuildTree();
            ExpectTold(f, L"获取终端列表失败！");
            EXPECT_TRUE(editor_->TerminalPage().AreaNodes().empty());
            server_.ClearFaults();
            onLoading_ = nullptr;
            boxes_.Clear();
            BuildTree();  // back on the page: asked again
            EXPECT_EQ(editor_->TerminalPage().AreaNodes().size(), 4u);
            EXPECT_TRUE(boxes_.All().empty());
            editor_.reset();
            driver_->Pump();
        }
    }
}

TEST_F(EditorFaults, TheFilesSayTheyFailedAndAreAskedAgainOnTheNextVisit) {
    for (const LoadFault& f : LoadFaults()) {
        SCOPED_TRACE(f.name);
        Open(1);
        boxes_.Clear();
        Spoil("/api/resource/typefiles", f);
        EnterContentPage();
        ExpectTold(f, L"获取文件列表失败！");
        EXPECT_EQ(Count(L"tlFileList"), 0);
        server_.ClearFaults();
        onLoading_ = nullptr;
        BackToFirstPage();
        EnterContentPage();  // back on the page: asked again
        EXPECT_GT(Count(L"tlFileList"), 0);
        EXPECT_TRUE(boxes_.All().empty());
        editor_.reset();
        driver_->Pump();
    }
}

// A list that could not be read leaves, in its place, what failed and a way to ask again:
// the terminal tree and the file tiles, each with its own "重新加载".
TEST_F(EditorFaults, AFailedListLeavesARetryInItsPlace) {
    struct Case {
        const char* label;
        const char* path;
        const wchar_t* list;
        const wchar_t* failedView;
        const wchar_t* retry;
    } cases[] = {
        {"tree", "/api/manage/notpartarea", L"treeTerminal_AddBroad", L"vlTerminalLoadFailed",
         L"btnTerminalRetry"},
        {"files", "/api/resource/typefiles", L"tlFileList", L"vlFileLoadFailed", L"btnFileRetry"},
    };
    const LoadFault broken = LoadFaults()[2];  // 500
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Open(1);
        Spoil(c.path, broken);
        if (std::string(c.label) == "tree")
            BuildTree();
        else
            EnterContentPage();
        EXPECT_FALSE(driver_->Find(c.list)->IsVisible());
        ASSERT_NE(driver_->Find(c.failedView), nullptr);
        EXPECT_TRUE(driver_->Find(c.failedView)->IsVisible());
        ASSERT_EQ(boxes_.All().size(), 1u);
        boxes_.Clear();
        server_.ClearFaults();
        ASSERT_TRUE(driver_->Click(c.retry));
        EXPECT_TRUE(boxes_.All().empty());
        EXPECT_TRUE(driver_->Find(c.list)->IsVisible());
        EXPECT_FALSE(driver_->Find(c.failedView)->IsVisible());
        if (std::string(c.label) == "tree")
            EXPECT_EQ(editor_->TerminalPage().AreaNodes().size(), 4u);
        else
            EXPECT_GT(Count(L"tlFileList"), 0);
        editor_.reset();
        driver_->Pump();
    }
}

// One failure, one box: a list that timed out is told once, as the list's failure with its
// cause, not first by the loading window and then again by the page.
TEST_F(EditorFaults, ATimedOutListIsToldOnceWithItsCause) {
    g_bFirstLoad = false;  // the loading window would speak now
    const LoadFault hang = LoadFaults().front();
    ASSERT_TRUE(hang.hang);
    struct Case {
        const char* path;
        std::wstring told;
    } cases[] = {
        {"/api/resource/typefiles", L"获取文件列表失败！\n服务器未应答（超时）"},
        {"/api/manage/notpartarea", L"获取终端列表失败！\n服务器未应答（超时）"},
        {"/api/broadcast/areadevices", L"获取终端列表失败！\n服务器未应答（超时）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Open(1);
        boxes_.Clear();
        Spoil(c.path, hang);
        if (std::string(c.path) == "/api/resource/typefiles")
            EnterContentPage();
        else
            BuildTree();
        EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{c.told});
        server_.ClearFaults();
        onLoading_ = nullptr;
        editor_.reset();
        driver_->Pump();
    }
    g_bFirstLoad = true;
}

// A kind picked while its files cannot be read: the tiles stay and the drop list goes back
// to the kind they were read for; picked again with the server well, the kind's files show.
TEST_F(EditorFaults, AKindWhoseFilesFailedGoesBackToTheTilesShown) {
    auto names = [this] {
        std::vector<std::wstring> out;
        auto* tiles = dynamic_cast<kit::CContainerUI*>(driver_->Find(L"tlFileList"));
        for (int i = 0; tiles && i < tiles->GetCount(); ++i)
            out.push_back(tiles->GetItemAt(i)->GetToolTip());
        return out;
    };
    for (const LoadFault& f : LoadFaults()) {
        SCOPED_TRACE(f.name);
        Open(1);
        EnterContentPage();
        auto* combo = dynamic_cast<kit::CComboUI*>(driver_->Find(L"comboFileType"));
        ASSERT_NE(combo, nullptr);
        const int kind = combo->GetCurSel();
        const std::vector<std::wstring> shown = names();
        ASSERT_FALSE(shown.empty());
        boxes_.Clear();
        Spoil("/api/resource/typefiles", f);
        ASSERT_TRUE(driver_->SelectItem(L"comboFileType", 2));  // "音频"
        ExpectTold(f, L"获取文件列表失败！");
        EXPECT_EQ(combo->GetCurSel(), kind) << "the kind shown is the kind the tiles were read for";
        EXPECT_EQ(editor_->ContentPage().FileType(), 11);
        EXPECT_EQ(names(), shown);
        server_.ClearFaults();
        onLoading_ = nullptr;
        ASSERT_TRUE(driver_->SelectItem(L"comboFileType", 2));
        EXPECT_TRUE(boxes_.All().empty());
        EXPECT_EQ(combo->GetText(), L"音频");
        const std::vector<std::wstring> audio = names();
        ASSERT_FALSE(audio.empty());
        for (const std::wstring& n : audio)
            EXPECT_EQ(n.substr(n.size() - 4), L".mp3") << platform::WideToUtf8(n);
        editor_.reset();
        driver_->Pump();
    }
}

TEST_F(EditorFaults, TheMusicDialogShowsItsFailureAndTriesAgain) {
    g_bFirstLoad = false;  // the loading window would speak now
    for (const LoadFault& f : LoadFaults()) {
        SCOPED_TRACE(f.name);
        CSelectBkMusicWnd picker;
        ASSERT_NE(picker.Create(frame_->GetHWND(), L"选择背景音乐", kit::kDialogStyle,
                                kit::kEdgeDropExStyle),
                  0u);
        picker.ShowWindow(true);
        const HWND w = picker.GetHWND();
        platform::KillTimer(w, TIMER_MUSIC_LOAD);  // the test loads it itself
        boxes_.Clear();
        Spoil("/api/resource/typefiles", f);
        EXPECT_FALSE(picker.LoadMusic());
        // The view tells a failure; a wait that ran out has one box, the dialog's, its cause.
        std::vector<std::wstring> told;
        if (f.hang) told = {L"获取背景音乐列表失败！\n服务器未应答（超时）"};
        EXPECT_EQ(boxes_.All(), told);
        boxes_.Clear();
        EXPECT_TRUE(driver_->Find(w, L"vlMusicNoContent")->IsVisible());
        EXPECT_EQ(driver_->Find(w, L"labMusicNoContent")->GetText(), L"获取背景音乐列表失败！");
        EXPECT_TRUE(driver_->Find(w, L"btnMusicRetry")->IsVisible());
        EXPECT_EQ(Count(L"tlMusic", w), 0);
        server_.ClearFaults();
        onLoading_ = nullptr;
        kit::TNotifyUI retry;
        retry.sType = kit::kNotifyClick;
        retry.pSender = driver_->Find(w, L"btnMusicRetry");
        picker.Notify(retry);
        EXPECT_FALSE(driver_->Find(w, L"vlMusicNoContent")->IsVisible());
        EXPECT_EQ(Count(L"tlMusic", w), 4);
        boxes_.Clear();
        platform::DestroyWindow(w);
        driver_->Pump();
    }
    g_bFirstLoad = true;
    // An empty answer is the only empty list.
    ASSERT_TRUE(server_.SetFault("/api/resource/typefiles", fixtures::Reply(R"({"data":[]})")));
    CSelectBkMusicWnd picker;
    ASSERT_NE(
        picker.Create(frame_->GetHWND(), L"选择背景音乐", kit::kDialogStyle, kit::kEdgeDropExStyle),
        0u);
    EXPECT_TRUE(picker.LoadMusic());
    EXPECT_EQ(driver_->Find(picker.GetHWND(), L"labMusicNoContent")->GetText(), L"暂无背景音乐");
    EXPECT_FALSE(driver_->Find(picker.GetHWND(), L"btnMusicRetry")->IsVisible());
    platform::DestroyWindow(picker.GetHWND());
    driver_->Pump();
}
