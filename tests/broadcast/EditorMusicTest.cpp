// Background music: the picker's search, its rows against the emulator's audio files, trial
// play through the desktop's handler, and the editor's choice and clearing.

#include <gtest/gtest.h>

#include "CommonTools/StringConvert.h"
#include "EditorFixture.h"
#include "broadcast/dialogs/CSelectBkMusicWnd.h"
#include "broadcast/dialogs/MusicFilter.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/shell/ShellOpen.h"
#include "service/LoginGlobals.h"

namespace {

// Tests the choice of background music at three levels: the name filter alone on hand-made files,
// the picker window filled from the test server, and the editor that opens the picker and keeps
// its result. LoadMusic has to run before the picker's rows are read or pressed. In the editor
// test, AnswerPicker sets a modal hook before btnScan is clicked, because the hook works the
// picker while that click is still in progress. Clicks and text changes are mostly sent as
// hand-built notifications straight to Notify.
ResourceFileInfo File(const std::string& id, const std::wstring& name) {
    ResourceFileInfo f;
    f.ID = id;
    f.Name = CommonTools::WStringToString(name);
    f.WebPath = "files/" + id + ".mp3";
    return f;
}

// The entries are pointers, so the files they point to must still be alive here. Order is kept,
// which makes the comparison in the filter test check order as well as content.
std::vector<std::wstring> Names(const std::vector<const ResourceFileInfo*>& kept) {
    std::vector<std::wstring> out;
    for (const ResourceFileInfo* f : kept) out.push_back(CommonTools::StringToWString(f->Name));
    return out;
}

}  // namespace

TEST(MusicFilter, CaseBlindSearch) {
    const std::list<ResourceFileInfo> files = {File("1", L"SCHOOL Song.MP3"),
                                               File("2", L"校歌.mp3"), File("3", L"bell.wav")};
    // The extension counts as part of the name: "mp3" keeps "SCHOOL Song.MP3" and "校歌.mp3" but
    // drops "bell.wav". An empty search keeps all three files.
    struct Case {
        const wchar_t* search;
        std::vector<std::wstring> kept;
    } cases[] = {
        {L"", {L"SCHOOL Song.MP3", L"校歌.mp3", L"bell.wav"}},
        {L"mp3", {L"SCHOOL Song.MP3", L"校歌.mp3"}},
        {L"MP3", {L"SCHOOL Song.MP3", L"校歌.mp3"}},
        {L"school", {L"SCHOOL Song.MP3"}},
        {L"校歌", {L"校歌.mp3"}},
        {L"nothing", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(FilterMusicFiles(files, c.search)), c.kept) << c.search;
}

class EditorMusicTest : public EditorTest {
protected:
    kit::CContainerUI* Music(HWND w) {
        return dynamic_cast<kit::CContainerUI*>(driver_->Find(w, L"tlMusic"));
    }
    // Looks only at the direct children of each row and returns them in row order, so with one
    // matching button per row the index equals the row number. A missing list gives an empty
    // result.
    std::vector<kit::CControlUI*> Buttons(HWND w, const std::wstring& prefix) {
        std::vector<kit::CControlUI*> out;
        kit::CContainerUI* list = Music(w);
        for (int i = 0; list && i < list->GetCount(); ++i)
            if (auto* row = dynamic_cast<kit::CContainerUI*>(list->GetItemAt(i)))
                for (int j = 0; j < row->GetCount(); ++j)
                    if (row->GetItemAt(j)->GetName().rfind(prefix, 0) == 0)
                        out.push_back(row->GetItemAt(j));
        return out;
    }
    // A click on a control of a page that is not shown, as the dispatch gets it.
    void Click(const wchar_t* name) {
        kit::TNotifyUI msg;
        msg.sType = kit::kNotifyClick;
        msg.pSender = driver_->Find(name);
        ASSERT_NE(msg.pSender, nullptr);
        editor_->Notify(msg);
    }
    // The next picker takes the music whose row is `pick` (-1: cancels).
    void AnswerPicker(int pick) {
        // The hook runs after this method has returned, so pick is captured by value. It stays set
        // until another replaces it, and each call here replaces the last.
        platform::UiLoop::Instance().SetModalHook([this, pick](HWND hwnd) {
            const std::wstring cls = platform::UiLoop::Instance().GetClassName(hwnd);
            // Other modal windows pass through untouched.
            if (cls != L"CSelectBkMusicWnd") return;
            auto* picker = dynamic_cast<CSelectBkMusicWnd*>(kit::WindowImplBase::FromHandle(hwnd));
            ASSERT_NE(picker, nullptr);
            // The rows must exist before a btnSelect button can be looked up in them.
            picker->LoadMusic();
            kit::TNotifyUI msg;
            msg.sType = kit::kNotifyClick;
            // pick must be below the number of rows, as the index isn't checked; the seed has
            // four, so 0 to 3 are valid.
            msg.pSender = pick < 0 ? driver_->Find(hwnd, L"btnClose") : Buttons(hwnd, L"btnSelect")[pick];
            picker->Notify(msg);
        });
    }
};

TEST_F(EditorMusicTest, PickerRowsSearchAndTrialPlay) {
    CSelectBkMusicWnd picker;
    ASSERT_NE(
        picker.Create(frame_->GetHWND(), L"选择背景音乐", kit::kDialogStyle, kit::kEdgeDropExStyle),
        0u);
    picker.ShowWindow(true);
    const HWND w = picker.GetHWND();
    picker.LoadMusic();
    // The seed's audio files, every second row striped.
    ASSERT_EQ(Music(w)->GetCount(), 4);
    EXPECT_EQ(Music(w)->GetItemAt(0)->GetBkImage(), L"");
    EXPECT_EQ(Music(w)->GetItemAt(1)->GetBkImage(), L"web/list经过.png");
    EXPECT_EQ(Music(w)->GetItemAt(2)->GetBkImage(), L"");
    // Capitals and small letters keep the same files; no match leaves the list empty.
    auto type = [&](const std::wstring& text) {
        driver_->Find(w, L"editSearchFile")->SetText(text);
        kit::TNotifyUI msg;
        msg.sType = kit::kNotifyTextChanged;
        msg.pSender = driver_->Find(w, L"editSearchFile");
        picker.Notify(msg);
        return Music(w)->GetCount();
    };
    EXPECT_EQ(type(L"MP3"), 4);
    EXPECT_TRUE(driver_->Find(w, L"btnClearSearchFile")->IsVisible());
    EXPECT_EQ(type(L"mp3"), 4);
    EXPECT_EQ(type(L"校歌"), 1);
    EXPECT_EQ(type(L"zzz"), 0);
    // Coming back from no match to all four rows shows that each search starts from the full list
    // and not from what the last one left.
    EXPECT_EQ(type(L""), 4);
    EXPECT_FALSE(driver_->Find(w, L"btnClearSearchFile")->IsVisible());
    // Trial play opens the server's address of the file with the desktop's handler, as one
    // argument.
    std::vector<std::vector<std::string>> launched;
    // The lambda holds a reference to launched, so the launcher is reset below before that vector
    // goes out of scope.
    platform::SetShellLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    kit::TNotifyUI speak;
    speak.sType = kit::kNotifyClick;
    speak.pSender = Buttons(w, L"btnSpeak")[0];
    picker.Notify(speak);
    // A path that is not on the web is not handed on.
    const std::string saved = g_strServerAddr;
    // The same button is pressed again with a base that isn't a web address; the count of one
    // launch below shows that this second press started nothing.
    g_strServerAddr = "file:///etc/";
    picker.Notify(speak);
    // The server address is global, so it is put back before the ASSERTs, which would leave the
    // test early on failure.
    g_strServerAddr = saved;
    platform::SetShellLauncher(nullptr);
    ASSERT_EQ(launched.size(), 1u);
    ASSERT_EQ(launched[0].size(), 2u);
    // Element 0 is the program and element 1 the address. It must begin with the server's base
    // and, by the next check, can't be the base alone.
    EXPECT_EQ(launched[0][1].rfind(server_.Base(), 0), 0u) << launched[0][1];
    EXPECT_NE(launched[0][1].size(), server_.Base().size());
    // The picker lives on the stack, so its window is destroyed while the object still exists.
    platform::DestroyWindow(w);
}

TEST_F(EditorMusicTest, ChooseReplaceCancelAndClear) {
    Open(1);
    AnswerPicker(0);
    Click(L"btnScan");
    const std::wstring first = driver_->Find(L"editMusic")->GetText();
    EXPECT_FALSE(first.empty());
    ASSERT_EQ(editor_->ContentPage().Musics().size(), 1u);
    // A copy of the ID, since the next choice replaces the entry it comes from.
    const std::string firstId = editor_->ContentPage().Musics()[0].ID;
    EXPECT_FALSE(firstId.empty());
    // The button's page isn't the one shown, so its own visible flag is asked for.
    EXPECT_TRUE(driver_->Find(L"btnClearMusic")->IsOwnVisible());
    // A second choice replaces the first.
    AnswerPicker(1);
    Click(L"btnScan");
    // The size still being 1 rules out appending, and the different ID below rules out the second
    // choice being ignored.
    ASSERT_EQ(editor_->ContentPage().Musics().size(), 1u);
    EXPECT_NE(editor_->ContentPage().Musics()[0].ID, firstId);
    EXPECT_NE(driver_->Find(L"editMusic")->GetText(), first);
    // Cancelling changes nothing.
    const std::wstring second = driver_->Find(L"editMusic")->GetText();
    // The picker is closed through btnClose, so the text and the list must both stay as the second
    // choice left them.
    AnswerPicker(-1);
    Click(L"btnScan");
    EXPECT_EQ(driver_->Find(L"editMusic")->GetText(), second);
    EXPECT_EQ(editor_->ContentPage().Musics().size(), 1u);
    // Clearing empties the field and the music sent.
    Click(L"btnClearMusic");
    // The shown text, the stored list and HasMusic are checked separately, so clearing one without
    // the others would fail.
    EXPECT_TRUE(driver_->Find(L"editMusic")->GetText().empty());
    EXPECT_TRUE(editor_->ContentPage().Musics().empty());
    EXPECT_FALSE(editor_->ContentPage().HasMusic());
    EXPECT_FALSE(driver_->Find(L"btnClearMusic")->IsOwnVisible());
}
