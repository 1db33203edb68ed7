// The editor's lists and the background-music dialog against a server that fails: the
// terminal tree, the file tiles and the music rows say which list could not be read, show
// no empty list for it, and are asked again when the user comes back (or presses "重试").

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
#include "tests/broadcast/EditorFixture.h"

namespace {

constexpr wchar_t kNoServer[] = L"与服务器连接异常，请检查网络！";

struct LoadFault {
    const char* name;
    fixtures::DevFault fault;
    bool hang;
};

std::vector<LoadFault> LoadFaults() {
    std::vector<LoadFault> out;
    fixtures::DevFault f;
    f.mode = "hang";
    out.push_back({"hang", f, true});
    f = {};
    f.mode = "close";
    out.push_back({"close", f, false});
    f = {};
    f.status = 500;
    f.replaceBody = true;
    f.body = "server error";
    out.push_back({"500", f, false});
    f = {};
    f.status = 500;  // the route's own list under an error status: still no list
    out.push_back({"500 with the route's body", f, false});
    f = {};
    f.replaceBody = true;
    f.body = R"({"code":500,"msg":"busy"})";  // an error envelope, no list
    out.push_back({"unreadable", f, false});
    f = {};
    f.before = true;
    out.push_back({"refused-before", f, false});
    return out;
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
        EXPECT_EQ(seen, std::vector<std::wstring>{told});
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
    // An empty answer is the only empty list.
    fixtures::DevFault empty;
    empty.replaceBody = true;
    empty.body = R"({"data":[]})";
    ASSERT_TRUE(server_.SetFault("/api/resource/typefiles", empty));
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
