// The editor from end to end against the emulator, every page driven as the user does: a
// text task with background music and two terminals saved and read back in the detail
// view; an audio task whose extension terminal survives an edit.

#include <algorithm>
#include <gtest/gtest.h>
#include <list>
#include <set>

#include "CommonTools/StringConvert.h"
#include "EditorFixture.h"
#include "broadcast/dialogs/CSelectBkMusicWnd.h"
#include "broadcast/editor/EditorOpeners.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "service/BroadcastService.h"

namespace {

// Takes tasks through the editor's three steps and compares what the emulator then holds with what
// was entered. Helpers find controls by name, key or tooltip and pass clicks to the window through
// Notify. Windows opened by the program itself are answered by callbacks, editorAnswers_ for an
// editor and onMusicPicker_ for the music picker, so a callback must be in place before the step
// that opens its window. Terminal ids are compared as sets, which leaves their order out of the
// result.
std::set<int> IdsOf(const std::list<DeviceRefInfo>& refs) {
    std::set<int> ids;
    for (const DeviceRefInfo& r : refs) ids.insert(r.ID);
    return ids;
}

}  // namespace

// Most helpers take the editor as an argument because an editor opened by OpenBroadcastDetail or
// OpenBroadcastForEdit reaches the test only as a window handle, not as the pointer that Open
// returns.
class EditorEndToEnd : public EditorTest {
protected:
    // Uses EXPECT because GoogleTest's ASSERT macros need a function returning void. A handle of
    // another kind of window gives null, so callers check the result themselves. Layout is brought
    // up to date before the caller looks at controls.
    CAddBroadcastWndUI* EditorOf(HWND hwnd) {
        auto* e = dynamic_cast<CAddBroadcastWndUI*>(kit::WindowImplBase::FromHandle(hwnd));
        EXPECT_NE(e, nullptr);
        if (e) e->GetPaintManager().UpdateLayout();
        return e;
    }
    kit::CContainerUI* List(CAddBroadcastWndUI* e, const wchar_t* name) {
        return dynamic_cast<kit::CContainerUI*>(e->GetPaintManager().FindControl(name));
    }
    // The check box of the tree node whose key is `key`.
    kit::CCheckBoxUI* TreeBox(CAddBroadcastWndUI* e, const std::wstring& key) {
        // A missing tree ends the loop at once and gives null, the same answer as a key that no
        // node has.
        kit::CTreeViewUI* tree = e->TerminalPage().Tree();
        for (int i = 0; tree && i < tree->GetCount(); ++i)
            if (auto* n = dynamic_cast<kit::CTreeNodeUI*>(tree->GetItemAt(i)))
                if (n->GetUserData() == key) return n->GetCheckBox();
        return nullptr;
    }
    // The tile of the file named `name` on page 2.
    kit::CCheckBoxUI* Tile(CAddBroadcastWndUI* e, const std::wstring& name) {
        // The tooltip is compared because it holds the full file name with its extension, "通知.txt"
        // for example.
        kit::CContainerUI* grid = List(e, L"tlFileList");
        for (int i = 0; grid && i < grid->GetCount(); ++i)
            if (grid->GetItemAt(i)->GetToolTip() == name)
                return dynamic_cast<kit::CCheckBoxUI*>(grid->GetItemAt(i));
        return nullptr;
    }
    // A failed ASSERT here returns from Click alone; the calling test runs on with the failure
    // recorded.
    void Click(CAddBroadcastWndUI* e, const wchar_t* name) {
        kit::TNotifyUI msg;
        msg.sType = kit::kNotifyClick;
        msg.pSender = e->GetPaintManager().FindControl(name);
        ASSERT_NE(msg.pSender, nullptr) << name;
        e->Notify(msg);
    }
    // The picker takes the row of the file named `name`.
    void PickMusic(const std::wstring& name) {
        // The callback runs after PickMusic has returned, so the name is captured by value; a
        // reference would point to a string that is already gone.
        onMusicPicker_ = [this, name](HWND hwnd) {
            auto* picker = dynamic_cast<CSelectBkMusicWnd*>(kit::WindowImplBase::FromHandle(hwnd));
            ASSERT_NE(picker, nullptr);
            // The rows must be loaded before they are searched below.
            picker->LoadMusic();
            auto* rows = dynamic_cast<kit::CContainerUI*>(driver_->Find(hwnd, L"tlMusic"));
            ASSERT_NE(rows, nullptr);
            for (int i = 0; i < rows->GetCount(); ++i) {
                auto* row = dynamic_cast<kit::CContainerUI*>(rows->GetItemAt(i));
                // rfind with position 0 is a "starts with" test, so a button whose name goes on
                // after "btnSelect" matches too. Which file it belongs to is told by its user
                // data.
                for (int j = 0; row && j < row->GetCount(); ++j)
                    if (row->GetItemAt(j)->GetName().rfind(L"btnSelect", 0) == 0 &&
                        row->GetItemAt(j)->GetUserData() == name) {
                        kit::TNotifyUI msg;
                        msg.sType = kit::kNotifyClick;
                        msg.pSender = row->GetItemAt(j);
                        picker->Notify(msg);
                        // Leaves as soon as the row is taken, since falling out of the loops
                        // counts as not found.
                        return;
                    }
            }
            ADD_FAILURE() << "no row for the music";
            // Closes the picker when no row matched as well, so the failure does not leave it
            // open.
            driver_->Click(L"btnClose");
        };
    }
    // Names in the list are narrow strings, so the wanted name is converted once and compared in
    // that form. With duplicates the first match wins; 0 means no such task, which is why the
    // caller asks for an id above 0.
    int IdOnServer(const std::wstring& name) {
        std::list<BroadcastItemInfo> all;
        EXPECT_TRUE(SearchBroadcast(server_.Base(), 0, 0, 0, 0, all));
        const std::string gbk = CommonTools::WStringToString(name);
        for (const BroadcastItemInfo& b : all)
            if (b.Name == gbk) return b.ID;
        return 0;
    }
};

TEST_F(EditorEndToEnd, TextTaskWithMusicAndTwoTerminalsReadsBackInTheDetailView) {
    CAddBroadcastWndUI* e = Open(1);
    driver_->Find(L"editBroadName")->SetText(L"晨间通知");
    SetDay(L"dtStartDay", 2025, 3, 1);
    SetDay(L"dtEndDay", 2025, 6, 30);
    AddSlot(L"07", L"40", L"07", L"50");
    dynamic_cast<kit::CCheckBoxUI*>(driver_->Find(L"ckWeek1"))->SetCheck(true);
    ASSERT_TRUE(driver_->Click(L"btnSecondStep"));
    // Steps count from 0, so 1 is page 2. Reaching it shows that the name, days, time slot and
    // weekday entered above were accepted.
    ASSERT_EQ(e->Step(), 1);

    // Page 2: the text files of the library as tiles (text is the first type), one chosen.
    kit::CCheckBoxUI* notice = Tile(e, L"通知.txt");
    ASSERT_NE(notice, nullptr) << "no tile of the library's text file";
    // The check only marks the tile; the file is added to the task by the click on "btnSelFile".
    notice->SetCheck(true);
    Click(e, L"btnSelFile");
    EXPECT_EQ(driver_->Find(L"labSelFileCount")->GetText(), L"1");
    // Has to come before the click on "btnScan", which opens the picker that this answers.
    PickMusic(L"校歌.mp3");
    Click(e, L"btnScan");
    EXPECT_EQ(driver_->Find(L"editMusic")->GetText(), L"校歌.mp3");
    ASSERT_EQ(e->ContentPage().Musics().size(), 1u);

    // Page 3: the tree from the emulator's areas; two terminals checked and added.
    ASSERT_TRUE(driver_->Click(L"btnThirdStep"));
    // The tree is built from a timer after the page is shown, so time has to move on before its
    // nodes can be found.
    driver_->Advance(10);
    ASSERT_EQ(e->Step(), 2);
    for (const wchar_t* key : {L"102_0", L"103_0"}) {
        kit::CCheckBoxUI* box = TreeBox(e, key);
        ASSERT_NE(box, nullptr) << key;
        box->SetCheck(true);
    }
    // As with files, checked terminals join the task only through this button.
    Click(e, L"btnSelTerminal");
    EXPECT_EQ(List(e, L"tlTerminal")->GetCount(), 2);
    EXPECT_TRUE(boxes_.All().empty()) << "neither terminal only plays sound";
    ASSERT_TRUE(driver_->Click(L"btnComplete"));
    driver_->Pump();
    // Result 1 means saved. If the save was refused, the last message box is printed as the
    // reason.
    ASSERT_EQ(e->Result(), 1) << (boxes_.All().empty() ? L"" : boxes_.All().back());

    const int id = IdOnServer(L"晨间通知");
    ASSERT_GT(id, 0);
    BroadcastInfo stored;
    ASSERT_TRUE(GetBroadDetailByBroadId(server_.Base(), id, stored));
    EXPECT_EQ(stored.Type, 11);
    // Keys "102_0" and "103_0" come back as plain ids in Devices; the suffix 0 marks ordinary
    // terminals, so Extends stays empty.
    EXPECT_EQ(IdsOf(stored.Devices), (std::set<int>{102, 103}));
    EXPECT_TRUE(stored.Extends.empty());

    // The monitor's detail button: the record fetched again and shown read-only.
    bool looked = false;
    // Runs while OpenBroadcastDetail below is showing the window, so capturing by reference is
    // sound. A failed ASSERT leaves only this callback; `looked` shows afterwards that it was
    // entered with a real editor.
    editorAnswers_.push_back([&](HWND hwnd) {
        CAddBroadcastWndUI* d = EditorOf(hwnd);
        ASSERT_NE(d, nullptr);
        looked = true;
        kit::CPaintManagerUI& pm = d->GetPaintManager();
        EXPECT_EQ(pm.FindControl(L"labWndName")->GetText(), L"广播详情");
        EXPECT_EQ(pm.FindControl(L"labBroadName")->GetText(), L"晨间通知");
        EXPECT_EQ(pm.FindControl(L"labBroadType")->GetText(), L"文本广播");
        EXPECT_EQ(pm.FindControl(L"labBGM")->GetText(), L"校歌.mp3");
        kit::CContainerUI* terminals = List(d, L"tlTerminal");
        ASSERT_EQ(terminals->GetCount(), 2);
        std::set<std::wstring> names;
        for (int i = 0; i < terminals->GetCount(); ++i)
            if (auto* row = dynamic_cast<kit::CContainerUI*>(terminals->GetItemAt(i)))
                names.insert(row->GetItemAt(0)->GetText());
        EXPECT_EQ(names, (std::set<std::wstring>{L"视频-02号终端", L"网络-03号终端"}));
        EXPECT_EQ(pm.FindControl(L"labSelTerminalCount")->GetText(), L"2");
        kit::CContainerUI* lines = List(d, L"tlBroadDetailSelFile");
        ASSERT_EQ(lines->GetCount(), 1);
        EXPECT_EQ(lines->GetItemAt(0)->GetText(), L"1、通知.txt");
        EXPECT_EQ(pm.FindControl(L"labSelFileCount")->GetText(), L"1");
        // Closing the view lets OpenBroadcastDetail return, with 2 for closed without saving.
        Click(d, L"btnClose");
    });
    EXPECT_EQ(OpenBroadcastDetail(frame_->GetHWND(), id), 2);
    EXPECT_TRUE(looked);
}

TEST_F(EditorEndToEnd, AnAudioTaskKeepsItsExtensionTerminalThroughAnEdit) {
    // The seed's task 5: audio, three terminals and terminal 110 as an extension.
    BroadcastInfo before;
    ASSERT_TRUE(GetBroadDetailByBroadId(server_.Base(), 5, before));
    ASSERT_EQ(before.Type, 12);
    ASSERT_EQ(IdsOf(before.Extends), (std::set<int>{110}));
    const std::set<int> devices = IdsOf(before.Devices);

    editorAnswers_.push_back([&](HWND hwnd) {
        CAddBroadcastWndUI* e = EditorOf(hwnd);
        ASSERT_NE(e, nullptr);
        // An editable record has state 1, the read-only detail view 2.
        EXPECT_EQ(e->Record().editState, 1);
        e->GetPaintManager().FindControl(L"editBroadName")->SetText(L"任务5-音频（改）");
        dynamic_cast<kit::CCheckBoxUI*>(e->GetPaintManager().FindControl(L"ckWeek3"))
            ->SetCheck(true);
        Click(e, L"btnSecondStep");
        ASSERT_EQ(e->Step(), 1) << (boxes_.All().empty() ? L"" : boxes_.All().back());
        // The content page starts with the record's own type, 12 for audio, not with text, the
        // first type in the list.
        EXPECT_EQ(e->ContentPage().FileType(), 12);
        Click(e, L"btnThirdStep");
        driver_->Advance(10);
        ASSERT_EQ(e->Step(), 2);
        // Audio content shows the extension node, preselected from the record.
        kit::CCheckBoxUI* extension = TreeBox(e, L"110_1");
        ASSERT_NE(extension, nullptr) << "no extension node for audio content";
        EXPECT_TRUE(extension->GetCheck());
        EXPECT_EQ(e->TerminalPage().SelectedKeys().count(L"110_1"), 1u);
        kit::CCheckBoxUI* more = TreeBox(e, L"101_0");
        ASSERT_NE(more, nullptr);
        more->SetCheck(true);
        Click(e, L"btnSelTerminal");
        // The 2 stands for extension 110 and the newly checked 101: with the three devices of task
        // 5 the list shows 5 rows.
        EXPECT_EQ(List(e, L"tlTerminal")->GetCount(), static_cast<int>(devices.size()) + 2);
        Click(e, L"btnComplete");
    });
    // The call returns 1 once the callback has pressed "btnComplete". An empty editorAnswers_
    // proves that the callback was used.
    EXPECT_EQ(OpenBroadcastForEdit(frame_->GetHWND(), 5), 1);
    EXPECT_TRUE(editorAnswers_.empty());

    BroadcastInfo after;
    ASSERT_TRUE(GetBroadDetailByBroadId(server_.Base(), 5, after));
    EXPECT_EQ(CommonTools::StringToWString(after.Name), L"任务5-音频（改）");
    EXPECT_EQ(after.Type, 12);
    EXPECT_EQ(IdsOf(after.Extends), (std::set<int>{110}));
    // The expected devices are the old ones and 101. Had the edit stored 110 as an ordinary
    // device, this set would differ.
    std::set<int> expected = devices;
    expected.insert(101);
    EXPECT_EQ(IdsOf(after.Devices), expected);
    ASSERT_EQ(after.Files.size(), before.Files.size());
    EXPECT_EQ(after.Files.front().ID, before.Files.front().ID);
    const auto updates = RequestsTo("/api/broadcast/update");
    // One press of the button must send one update, and its body must name 110 under "Extends";
    // the stored record alone could not show how it was sent.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_NE(updates[0].body.find(R"("Extends":[110])"), std::string::npos) << updates[0].body;
}
