// The area and terminal dialogs: the floor rule, the fixed area names, the type and extend a
// save sends, and add, edit and save through the page against the emulator's state.

#include <algorithm>
#include <gtest/gtest.h>

#include "CommonTools/CodePage.h"
#include "admin/AreaDialogRules.h"
#include "admin/CAreaManagePanelUI.h"
#include "admin/CEditTerminalWndUI.h"
#include "admin/CTerminalManagePanelUI.h"
#include "admin/TerminalDialogRules.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CEditUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "platform/strings/Utf8Wide.h"
#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "service/TerminalService.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/admin/SettingsPageFixture.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/fixtures/SentBody.h"

TEST(AreaDialogRules, FloorFieldIsBoundedAndClamped) {
    // An empty text passes, so that the user can clear the field before typing a new number.
    EXPECT_TRUE(IsDigitsOnly(""));
    EXPECT_TRUE(IsDigitsOnly("0123456789"));
    // The wide digit is written as its two GBK bytes, neither of which is an ASCII digit, so a
    // test made byte by byte must refuse it.
    for (const char* bad : {"1a", " 1", "-1", "1.5", "\xa3\xb1"})  // the last: a wide digit
        EXPECT_FALSE(IsDigitsOnly(bad)) << bad;
    struct Case {
        const char* text;
        // current is the count before the edit, and it stays when the text holds anything but
        // digits. An empty text gives 0 and a number above 30 gives 30. Leading zeros don't count,
        // so the length of the text alone can't decide the clamp.
        int current, next;
    } cases[] = {
        {"007", 1, 7},
        {"", 4, 0},
        {"45", 4, 30},
        {"99", 4, 30},
        {"30", 4, 30},
        {"29", 4, 29},
        {"0", 4, 0},
        {"12a", 12, 12},
        {"x", 3, 3},
        {"-5", 3, 3},
        {" 5", 3, 3},
        {"12345678901234567890", 3, 30},  // past any int: clamped, not converted
        {"00000000000000000000000008", 3, 8},
    };
    // The quotes make a leading blank or an empty text visible in a failure.
    for (const Case& c : cases)
        EXPECT_EQ(NextFloorCount(c.text, c.current), c.next) << '"' << c.text << '"';
}

// Id and name must match together: 1 with 图书馆, 2 with 其他. The names swapped, another id or one
// trailing blank leaves the name open to editing.
TEST(AreaDialogRules, OnlyTheTwoFixedAreasKeepTheirNames) {
    struct Case {
        int id;
        const wchar_t* name;
        bool locked;
    } cases[] = {
        {1, L"图书馆", true},  {2, L"其他", true},    {1, L"其他", false},
        {2, L"图书馆", false}, {3, L"图书馆", false}, {1, L"图书馆 ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAreaNameLocked(c.id, c.name), c.locked) << c.id;
}

// Types 0 to 2 have their own combo item and any other type here shows as item 3. On saving, item
// 3 keeps a type that was already outside 0 to 2, so 5 stays 5, but turns 0 into 9. With no item
// chosen, type 7 is kept.
TEST(TerminalDialogRules, TypeItemsAndWhatASaveSends) {
    struct Case {
        int type, item;  // the item a user leaves or picks; -1: none
        int shown, saved;
    } cases[] = {
        {0, 0, 0, 0},   {1, 1, 1, 1},  {2, 2, 2, 2},  // an IP terminal stays one
        {9, 3, 3, 9},   {5, 3, 3, 5},                 // a type the combo cannot show survives
        {-1, 3, 3, -1}, {0, 3, 0, 9},                 // "other" picked for an audio terminal
        {2, 1, 2, 1},   {7, -1, 3, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceTypeItem(c.type), c.shown) << c.type;
        EXPECT_EQ(DeviceTypeToSave(c.item, c.type), c.saved) << c.type << " item " << c.item;
    }
}

// The key is the id, one underscore and the extend. The extend is compared as a whole number, so
// 12_11 isn't locked although it ends in 1. An id too large for a 32-bit int is refused like a
// malformed key.
TEST(TerminalDialogRules, CardKeyGivesIdExtendAndTheNameLock) {
    struct Case {
        const wchar_t* key;
        bool ok;
        int id, extend;
        bool locked;
    } cases[] = {
        {L"12_1", true, 12, 1, true},
        {L"12_0", true, 12, 0, false},
        {L"12_2", true, 12, 2, false},
        {L"12_11", true, 12, 11, false},
        {L"12", false, 0, 0, false},
        {L"a_1", false, 0, 0, false},
        {L"1_2_1", false, 0, 0, false},
        {L"12_", false, 0, 0, false},
        {L"99999999999_1", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Both start at 0, which is also what the refused keys expect, so a failed parse must not
        // leave half a result such as the 12 of "12_".
        int id = 0, extend = 0;
        EXPECT_EQ(ParseTerminalKey(c.key, id, extend), c.ok);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(extend, c.extend);
        // The lock depends on the extend, which means nothing when the key was refused.
        if (c.ok) {
            EXPECT_EQ(IsTerminalNameLocked(extend), c.locked);
        }
    }
}

namespace {

// The dialogs are modal, so a test first hands OnDialog what the user will do and then makes the
// click that opens the dialog. The answer runs inside that click, which returns once the dialog is
// closed. Values the answer stores in captured locals can therefore be checked on the next line.
class AdminDialogs : public SettingsPageFixture {
protected:
    // The school id is a global that outlives a test, and one test below blanks it, so it is set
    // afresh each time.
    void SetUp() override {
        SettingsPageFixture::SetUp();
        g_strSchoolID = "S-DEMO-01";
    }
    // Clicks the middle of a control that was found through its card and not by name. The null
    // check ends just this helper; the test goes on after it.
    void ClickOn(kit::CControlUI* c) {
        ASSERT_NE(c, nullptr);
        const RECT r = c->GetPos();
        EXPECT_TRUE(driver_->ClickAt(page_->GetHWND(),
                                     POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    }
    kit::CControlUI* In(HWND w, const wchar_t* name) { return driver_->Find(w, name); }
    // Answers the next dialog of `cls` with `answer`.
    void OnDialog(const std::wstring& cls, std::function<void(HWND)> answer) {
        // A dialog of another class gets false and leaves the answer waiting. The first match uses
        // it up, so every further dialog needs its own OnDialog call before it opens.
        onDialog_ = [this, cls, answer](HWND w, const std::wstring& c) {
            if (c != cls) return false;
            onDialog_ = nullptr;
            answer(w);
            return true;
        };
    }
    // Asks the server anew, so that a check sees what was stored and not what the cards happen to
    // show.
    std::list<AreaInfo> ServerAreas() {
        std::list<AreaInfo> areas;
        GetAreas(server_->Base(), areas);
        return areas;
    }
    // The result points into the caller's list, which must outlive it; this is why the tests keep
    // the list in a local first. BuildingName holds GBK, so the wanted name is converted before
    // comparing. Null means no area has that name.
    const AreaInfo* Area(const std::list<AreaInfo>& areas, const char* utf8Name) {
        for (const AreaInfo& a : areas)
            if (a.BuildingName == CommonTools::Utf8ToGbk(utf8Name)) return &a;
        return nullptr;
    }
    // An id that isn't listed gives a default TerminalInfo, so a caller notices it just through
    // the fields it compares.
    TerminalInfo ServerTerminal(int id) {
        std::list<TerminalInfo> all;
        SearchTerminal(server_->Base(), all, -1, "");
        for (const TerminalInfo& t : all)
            if (t.ID == id) return t;
        return TerminalInfo{};
    }
    // Finds a card by its key, such as 103_0 for terminal 103 with extend 0. Null means there is
    // no such control or it is of another type.
    CTerminalManagePanelUI* TerminalCard(const wchar_t* key) {
        auto* card = dynamic_cast<CTerminalManagePanelUI*>(Control(key));
        if (card) {
            card->FindSubControl(L"hlFunc")->SetVisible(true);  // as on hover
            // ClickOn reads the button's position, so the window handles the change of visibility
            // first.
            driver_->Pump();
        }
        return card;
    }
};

}  // namespace

TEST_F(AdminDialogs, AddAnAreaWithItsFloorsClamped) {
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"optAreaManager"));
    // Filled by the answer below, which runs while btnAddArea is being clicked.
    std::wstring title, floorsShown;
    OnDialog(L"AddAreaWndUI", [&](HWND w) {
        title = In(w, L"labWndName")->GetText();
        // A new area starts with one floor.
        EXPECT_EQ(In(w, L"editAddFloorNumber")->GetText(), L"1");
        EXPECT_TRUE(driver_->Type(L"editAddAreaName", L"实验楼"));
        EXPECT_TRUE(driver_->Type(L"editAddAreaAddr", L"北门"));
        auto* floors = dynamic_cast<kit::CEditUI*>(In(w, L"editAddFloorNumber"));
        // The field is emptied first, so that the number typed is 45 and isn't joined to the 1
        // already there.
        floors->SetText(L"");
        // 45 is above the limit, so the field itself changes to 30 before the save, as
        // NextFloorCount does for the same text.
        EXPECT_TRUE(driver_->Type(L"editAddFloorNumber", L"45"));
        floorsShown = floors->GetText();
        EXPECT_TRUE(driver_->Type(L"editAddFloorNumber", L"x"));  // a letter: refused
        EXPECT_EQ(floors->GetText(), L"30");
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    server_->ClearLog();
    EXPECT_TRUE(driver_->Click(L"btnAddArea"));
    EXPECT_EQ(title, L"添加区域");
    EXPECT_EQ(floorsShown, L"30");
    const std::list<AreaInfo> areas = ServerAreas();
    const AreaInfo* added = Area(areas, "实验楼");
    ASSERT_NE(added, nullptr);
    // The server must get the clamped number, not the 45 that was typed.
    EXPECT_EQ(added->FloorNumber, 30);
    EXPECT_EQ(added->BuildingAddr, CommonTools::Utf8ToGbk("北门"));
    EXPECT_EQ(added->Schoolid, "S-DEMO-01");  // the logged-in school
    // The cards reload at once.
    EXPECT_EQ(Text(L"labRecordCount"), L"5");
    // The server gives the new area its id, so the card's name is built from the stored record.
    EXPECT_NE(Control((L"AreaPanel_" + std::to_wstring(added->BuildingID)).c_str()), nullptr);
    EXPECT_TRUE(boxes_.All().empty());
}

// Two ways for an add to fail: the dialog refuses an empty name without asking the server, and the
// server says no to a request that was sent. Both leave the dialog open, so each answer has to end
// with btnCancel or the modal loop would go on.
TEST_F(AdminDialogs, AnEmptyNameIsRefusedAndAFailedAddIsTold) {
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"optAreaManager"));
    server_->ClearLog();
    OnDialog(L"AddAreaWndUI", [&](HWND) {
        EXPECT_TRUE(driver_->Click(L"btnOk"));      // no name: a message, still open
        EXPECT_TRUE(driver_->Click(L"btnCancel"));  // then closed
    });
    EXPECT_TRUE(driver_->Click(L"btnAddArea"));
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"区域名称不能为空!"});
    // The message alone doesn't prove that the add stopped in time; the empty request log does.
    EXPECT_EQ(RequestsTo("/api/broadcast/addarea").size(), 0u);

    RefuseWith("/api/broadcast/addarea", R"({"data":0})");  // a no, and nothing added
    // Drops the message of the first half, so that the list below holds what the refused add says
    // and nothing else.
    boxes_.Clear();
    std::wstring kept;
    OnDialog(L"AddAreaWndUI", [&](HWND w) {
        // The dialog's own check stops an empty text, not a blank one. Two blanks go to the
        // server, which the single request counted below confirms.
        EXPECT_TRUE(driver_->Type(L"editAddAreaName", L"  "));  // blanks are a name
        EXPECT_TRUE(driver_->Click(L"btnOk"));
        kept = In(w, L"editAddAreaName")->GetText();  // still open, as typed
        EXPECT_TRUE(driver_->Click(L"btnCancel"));
    });
    EXPECT_TRUE(driver_->Click(L"btnAddArea"));
    EXPECT_EQ(kept, L"  ");
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"添加区域失败！"});
    EXPECT_EQ(RequestsTo("/api/broadcast/addarea").size(), 1u);
    // The count is still that of the seeded areas, where a successful add would show 5.
    EXPECT_EQ(Text(L"labRecordCount"), L"4");
}

TEST_F(AdminDialogs, EditAnAreaKeepsItsFloorsAndSchool) {
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"optAreaManager"));
    g_strSchoolID = "";  // the area's own school is sent back, not blanked
    std::wstring name, addr, floors, title;
    bool nameEnabled = false;
    OnDialog(L"AddAreaWndUI", [&](HWND w) {
        title = In(w, L"labWndName")->GetText();
        name = In(w, L"editAddAreaName")->GetText();
        addr = In(w, L"editAddAreaAddr")->GetText();
        floors = In(w, L"editAddFloorNumber")->GetText();
        nameEnabled = In(w, L"editAddAreaName")->IsEnabled();
        // Just the name is changed. The address and the floors must go back as the dialog loaded
        // them, or an edit of one field would wipe the others.
        In(w, L"editAddAreaName")->SetText(L"教学楼C");
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    auto* card = dynamic_cast<CAreaManagePanelUI*>(Control(L"AreaPanel_2"));
    ASSERT_NE(card, nullptr);
    ClickOn(card->FindSubControl(L"btnEditArea"));
    EXPECT_EQ(title, L"编辑区域");
    EXPECT_EQ(name, L"教学楼B");
    EXPECT_EQ(addr, L"校园西侧");
    EXPECT_EQ(floors, L"4");
    EXPECT_TRUE(nameEnabled);
    const std::list<AreaInfo> areas = ServerAreas();
    const AreaInfo* edited = Area(areas, "教学楼C");
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->BuildingID, 2);
    EXPECT_EQ(edited->FloorNumber, 4);
    EXPECT_EQ(edited->Schoolid, "S-DEMO-01");
    // The cards follow 100 ms later.
    auto label = [this] {
        // The card is looked up by name at each call, because a reload may replace it and a
        // pointer kept from before could then be stale.
        auto* c = dynamic_cast<CAreaManagePanelUI*>(Control(L"AreaPanel_2"));
        return c ? c->FindSubControl(L"labAreaName")->GetText() : L"";
    };
    // Checked before the clock moves, to pin down that the reload waits: the server already has
    // 教学楼C while the card still shows the old name.
    EXPECT_EQ(label(), L"教学楼B");
    driver_->Advance(100);
    EXPECT_EQ(label(), L"教学楼C");

    // A refused update is told, and the dialog stays for another try.
    RefuseWith("/api/broadcast/updatearea", R"({"data":{"Success":false}})");
    OnDialog(L"AddAreaWndUI", [&](HWND) {
        EXPECT_TRUE(driver_->Type(L"editAddAreaAddr", L"东区"));
        EXPECT_TRUE(driver_->Click(L"btnOk"));
        // This click can succeed just because the refused save left the dialog open.
        EXPECT_TRUE(driver_->Click(L"btnCancel"));
    });
    // Found again, since the reload above may have replaced the card.
    card = dynamic_cast<CAreaManagePanelUI*>(Control(L"AreaPanel_2"));
    ClickOn(card->FindSubControl(L"btnEditArea"));
    // The list was not cleared since the start, so it also shows that the first, accepted edit
    // raised no message.
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"编辑区域失败！"});
}

TEST_F(AdminDialogs, TheFixedAreasNamesCannotBeEdited) {
    // Area 1 named "图书馆": its name edit is disabled, its address is not.
    ASSERT_TRUE(UpdateArea(server_->Base(), "1", CommonTools::Utf8ToGbk("图书馆"), "", 5, "admin",
                           "S-DEMO-01", 0));
    // The page is opened after the rename, so that it loads area 1 under the fixed name. The id
    // alone would not lock the field.
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"optAreaManager"));
    // Both start as the opposite of what is expected, so the test also fails if the dialog never
    // opens.
    bool nameEnabled = true, addrEnabled = false;
    OnDialog(L"AddAreaWndUI", [&](HWND w) {
        nameEnabled = In(w, L"editAddAreaName")->IsEnabled();
        addrEnabled = In(w, L"editAddAreaAddr")->IsEnabled();
        EXPECT_TRUE(driver_->Click(L"btnClose"));
    });
    server_->ClearLog();
    auto* card = dynamic_cast<CAreaManagePanelUI*>(Control(L"AreaPanel_1"));
    ASSERT_NE(card, nullptr);
    ClickOn(card->FindSubControl(L"btnEditArea"));
    EXPECT_FALSE(nameEnabled);
    EXPECT_TRUE(addrEnabled);
    EXPECT_EQ(RequestsTo("/api/broadcast/updatearea").size(), 0u);  // closed: nothing sent
    EXPECT_TRUE(boxes_.All().empty());
}

TEST_F(AdminDialogs, EditATerminalFromItsCard) {
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"optTerminalManager"));
    std::wstring name, position;
    // -1 is no valid item here, so an answer that never ran can't pass for type 2.
    int item = -1;
    OnDialog(L"AddAreaWndUI", [&](HWND w) {
        name = In(w, L"editTerminalName")->GetText();
        position = In(w, L"editTerminalPosition")->GetText();
        item = dynamic_cast<kit::CComboUI*>(In(w, L"comboDeviceType"))->GetCurSel();
        In(w, L"editTerminalName")->SetText(L"网络-大厅");
        // An empty position is allowed: it is saved as empty and doesn't fall back to the old one.
        In(w, L"editTerminalPosition")->SetText(L"");
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    ClickOn(TerminalCard(L"103_0")->FindSubControl(L"btnEditTerminal"));
    EXPECT_EQ(name, L"网络-03号终端");
    EXPECT_EQ(position, L"3层03室");
    EXPECT_EQ(item, 2);
    // Read from the server before the clock moves, so the save is checked apart from the reload of
    // the tab.
    const TerminalInfo saved = ServerTerminal(103);
    EXPECT_EQ(saved.DeviceName, CommonTools::Utf8ToGbk("网络-大厅"));
    EXPECT_EQ(saved.Position, "");
    EXPECT_EQ(saved.DeviceType, 2);  // not turned into 9
    EXPECT_EQ(saved.Extend, 0);
    driver_->Advance(100);  // the tab reloads
    auto* card = dynamic_cast<CTerminalManagePanelUI*>(Control(L"103_0"));
    // A terminal's card key is made of id and extend, so finding 103_0 again also shows that the
    // edit kept both.
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetDeviceName(), L"网络-大厅");

    RefuseWith("/api/broadcast/editdevice", R"({"data":{"Success":false}})");
    OnDialog(L"AddAreaWndUI", [&](HWND) {
        EXPECT_TRUE(driver_->Type(L"editTerminalPosition", L"大厅"));
        EXPECT_TRUE(driver_->Click(L"btnOk"));
        EXPECT_TRUE(driver_->Click(L"btnCancel"));  // still open after the no
    });
    ClickOn(TerminalCard(L"103_0")->FindSubControl(L"btnEditTerminal"));
    // One message in the whole test: the first save was accepted without a word, and the refused
    // one is told once.
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"编辑终端失败！"});
}

// A save whose wait ran out is told once, in the dialog's words, with the cause; what the
// server holds is still read to decide which words.
TEST_F(AdminDialogs, ASaveThatTimedOutIsToldOnceWithItsCause) {
    struct Case {
        const char* what;
        const wchar_t* option;
        std::string path;
        // A function and not a control, because the cards exist only after the case has opened its
        // page.
        std::function<void()> open;
        const wchar_t* edit;  // a field the user changes
    };
    const Case cases[] = {
        {"area add", L"optAreaManager", "/api/broadcast/addarea",
         [this] { EXPECT_TRUE(driver_->Click(L"btnAddArea")); }, L"editAddAreaName"},
        {"area edit", L"optAreaManager", "/api/broadcast/updatearea",
         [this] {
             auto* card = dynamic_cast<CAreaManagePanelUI*>(Control(L"AreaPanel_2"));
             ASSERT_NE(card, nullptr);
             ClickOn(card->FindSubControl(L"btnEditArea"));
         },
         L"editAddAreaAddr"},
        {"terminal edit", L"optTerminalManager", "/api/broadcast/editdevice",
         [this] { ClickOn(TerminalCard(L"103_0")->FindSubControl(L"btnEditTerminal")); },
         L"editTerminalPosition"},
    };
    // Begins with a line break, as the cause stands on its own line below the dialog's words.
    const std::wstring cause = L"\n服务器未应答（超时）";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the seed data, so that no case depends on what an earlier one stored.
        ASSERT_TRUE(server_->Reset());
        OpenPage();
        EXPECT_TRUE(driver_->Click(c.option));
        boxes_.Clear();
        server_->ClearLog();
        OnDialog(L"AddAreaWndUI", [&](HWND w) {
            // The same text serves for a name and an address. GBK can hold it, so the save gets
            // past the dialog's own refusal and reaches the server.
            In(w, c.edit)->SetText(L"新楼");
            // The fault is set once the dialog is open, so the requests that fill the page and the
            // dialog are answered normally and it is the save that hangs.
            ASSERT_TRUE(server_->SetFault(c.path, fixtures::MakeFault(fixtures::Fault::Hang)));
            // Must come before the click, which waits for the save and returns when that wait is
            // over.
            TimeOutNextLoading();
            EXPECT_TRUE(driver_->Click(L"btnOk"));
            // Lifted at once, so that requests made after the save are answered again.
            server_->ClearFaults();
            // The dialog may have closed itself or still be open, depending on the case. An open
            // one has to be cancelled, or the click that opened it would not return.
            if (platform::IsWindow(w)) {
                EXPECT_TRUE(driver_->Click(L"btnCancel"));
            }
        });
        c.open();
        const std::vector<std::wstring> told = boxes_.All();
        ASSERT_EQ(told.size(), 1u) << platform::WideToUtf8(told.empty() ? L"" : told[0]);
        // Takes as many characters from the end as the cause has. The min keeps the start from
        // falling below zero: the cause has 11 characters, so a message of 20 is cut at 9 and one
        // of 5 at 0.
        EXPECT_EQ(told[0].substr(told[0].size() - std::min(told[0].size(), cause.size())), cause)
            << platform::WideToUtf8(told[0]);
        // The cause alone, without its line break, would mean that the dialog's own words are
        // missing.
        EXPECT_NE(told[0], cause.substr(1));
    }
}

// The dialog as the tab opens it, for terminals the seed lacks (type 5, extend 2).
TEST_F(AdminDialogs, SavesKeepTypesAndExtendsTheComboCannotShow) {
    struct Case {
        int type, extend, pick;  // pick: the item chosen, -1 none
        std::wstring typed;
        int savedType, savedExtend;
        const char* savedName;
    } cases[] = {
        {5, 2, -1, L"新名", 5, 2, "新名"},          {9, 0, -1, L"新名", 9, 0, "新名"},
        {0, 1, -1, L"新名", 0, 1, "音频-05号终端"},  // the name stays
        {2, 0, 1, L"新名", 1, 0, "新名"},           {1, 0, 3, L"空", 9, 0, "空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.extend);
        // Built by hand, so type and extend are those of the case and not what the server has for
        // terminal 105. The lock is worked out from the extend by the same rule that is tested
        // above.
        CEditTerminalWndUI dialog(105, L"音频-05号终端", L"5层05室", c.type,
                                  IsTerminalNameLocked(c.extend) ? 1 : 0, c.extend);
        dialog.Create(frame_->GetHWND(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
        bool nameTakesMouse = true;
        OnDialog(L"AddAreaWndUI", [&](HWND w) {
            nameTakesMouse = In(w, L"editTerminalName")->IsMouseEnabled();
            // With -1 the combo stays as the dialog set it. Type 5 then shows as item 3 and must
            // still be saved as 5, whereas picking item 3 for type 1 saves 9.
            if (c.pick >= 0) {
                EXPECT_TRUE(driver_->SelectItem(L"comboDeviceType", c.pick));
            }
            // SetText gets past the lock, which stops the mouse. With extend 1 the dialog must
            // therefore ignore the field and save the name it was opened with.
            In(w, L"editTerminalName")->SetText(c.typed);
            EXPECT_TRUE(driver_->Click(L"btnOk"));
        });
        // ShowModal returns 1 after a save and 2 when the dialog is closed without one, as the end
        // of this test shows.
        EXPECT_EQ(dialog.ShowModal(), 1);
        EXPECT_EQ(nameTakesMouse, c.extend != 1);
        const TerminalInfo saved = ServerTerminal(105);
        EXPECT_EQ(saved.DeviceType, c.savedType);
        EXPECT_EQ(saved.Extend, c.savedExtend);
        EXPECT_EQ(saved.DeviceName, CommonTools::Utf8ToGbk(c.savedName));
        // The save changed terminal 105, and the next case expects the seeded name again.
        server_->Reset();
    }
    // Closing sends nothing.
    server_->ClearLog();
    CEditTerminalWndUI dialog(105, L"x", L"y", 0, 0, 0);
    dialog.Create(frame_->GetHWND(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
    OnDialog(L"AddAreaWndUI", [&](HWND) { EXPECT_TRUE(driver_->Click(L"btnClose")); });
    EXPECT_EQ(dialog.ShowModal(), 2);
    EXPECT_EQ(RequestsTo("/api/broadcast/editdevice").size(), 0u);
}

// A terminal's name with characters GBK cannot hold shows as the server keeps it, and goes
// back byte for byte when the user confirms it unchanged; a changed name that GBK cannot hold
// is refused, naming the character, and the dialog keeps what was typed.
TEST_F(AdminDialogs, TerminalNamesKeepWhatGbkCannotHold) {
    const std::string emoji = "Emoji终端😀🔊📢", where = "3层😀";
    // Written through the UTF-8 call, since a GBK text could not carry the emoji to the server. It
    // comes before OpenPage, so that the page loads this name.
    ASSERT_TRUE(EditDeviceUtf8(server_->Base(), 103, emoji, where, "admin", 2, 0));
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"optTerminalManager"));
    auto* card = dynamic_cast<CTerminalManagePanelUI*>(Control(L"103_0"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetDeviceName(), platform::Utf8ToWide(emoji));

    struct Case {
        const char* what;
        const wchar_t* typed;  // nullptr: left as shown
        const wchar_t* box;    // nullptr: saved
        const char* sent;
    } cases[] = {
        {"unchanged", nullptr, nullptr, "Emoji终端😀🔊📢"},
        {"a new name GBK holds", L"大厅终端", nullptr, "大厅终端"},
        {"a new name with an emoji", L"新名😀", L"终端名称中的“😀”无法保存，请修改后重试。", nullptr},
    };
    // The order of the cases matters. The server isn't reset between them, so "unchanged" must run
    // while the emoji name is still stored; the second case replaces it and the third stores
    // nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_->ClearLog();
        boxes_.Clear();
        std::wstring shown, kept;
        OnDialog(L"AddAreaWndUI", [&](HWND w) {
            shown = In(w, L"editTerminalName")->GetText();
            if (c.typed) In(w, L"editTerminalName")->SetText(c.typed);
            EXPECT_TRUE(driver_->Click(L"btnOk"));
            // After a refusal the dialog is still open, so its text can be read and it has to be
            // cancelled. After a save it has closed itself.
            if (c.box) {
                kept = In(w, L"editTerminalName")->GetText();
                EXPECT_TRUE(driver_->Click(L"btnCancel"));
            }
        });
        ClickOn(TerminalCard(L"103_0")->FindSubControl(L"btnEditTerminal"));
        driver_->Advance(100);  // the tab reloads after a save
        const auto sent = RequestsTo("/api/broadcast/editdevice");
        if (c.box) {
            EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{c.box});
            EXPECT_EQ(kept, c.typed);
            // The refusal comes before the request, so the name on the server can't be damaged.
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(fixtures::SentDataText(sent[0].body, "DeviceName"), c.sent);
        // The position is not touched in these cases, yet it holds an emoji too, so it must come
        // back whole even when the name beside it was changed.
        EXPECT_EQ(fixtures::SentDataText(sent[0].body, "Position"), where);
        EXPECT_EQ(ServerTerminal(103).DeviceNameUtf8, c.sent);
        // Compared in the first case alone, because afterwards the server no longer has the emoji
        // name.
        if (!c.typed) {
            EXPECT_EQ(shown, platform::Utf8ToWide(emoji));
        }
    }
}

// Names typed into the area dialog that GBK cannot hold are refused before anything is sent.
TEST_F(AdminDialogs, AnAreaNameGbkCannotHoldIsRefusedAndKept) {
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"optAreaManager"));
    struct Case {
        const wchar_t* name;
        const wchar_t* addr;
        const wchar_t* box;
    } cases[] = {
        {L"新楼😀Ab", L"北门", L"区域名称中的“😀”无法保存，请修改后重试。"},
        {L"新楼", L"Señor路", L"区域地址中的“ñ”无法保存，请修改后重试。"},
    };
    // The page stays open for both cases, since a refused add changes nothing on the server.
    for (const Case& c : cases) {
        server_->ClearLog();
        boxes_.Clear();
        std::wstring kept;
        OnDialog(L"AddAreaWndUI", [&](HWND w) {
            EXPECT_TRUE(driver_->Type(L"editAddAreaName", c.name));
            EXPECT_TRUE(driver_->Type(L"editAddAreaAddr", c.addr));
            EXPECT_TRUE(driver_->Click(L"btnOk"));
            // Both fields are joined with a bar, so one comparison shows that neither the refused
            // text nor the good one beside it was lost.
            kept =
                In(w, L"editAddAreaName")->GetText() + L"|" + In(w, L"editAddAreaAddr")->GetText();
            EXPECT_TRUE(driver_->Click(L"btnCancel"));
        });
        EXPECT_TRUE(driver_->Click(L"btnAddArea"));
        EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{c.box});
        EXPECT_EQ(kept, std::wstring(c.name) + L"|" + c.addr);
        EXPECT_EQ(RequestsTo("/api/broadcast/addarea").size(), 0u);
    }
}

// An area's name and address that GBK cannot hold show whole on its card and in the terminal
// tab's area filter, and go back byte for byte when the user confirms them unchanged; a typed
// change that GBK cannot hold is refused, naming the character, and kept in the dialog.
TEST_F(AdminDialogs, AreaNamesKeepWhatGbkCannotHold) {
    const std::string name = "新楼😀Ab", address = "东侧ñ";
    struct Case {
        const char* what;
        const wchar_t* typedName;  // nullptr: left as shown
        const wchar_t* typedAddress;
        const wchar_t* box;  // nullptr: saved
        const char* sentName;
        const char* sentAddress;
    } cases[] = {
        {"unchanged", nullptr, nullptr, nullptr, "新楼😀Ab", "东侧ñ"},
        {"a new name GBK holds", L"新楼B", nullptr, nullptr, "新楼B", "东侧ñ"},
        {"a new address GBK holds", nullptr, L"东侧", nullptr, "新楼😀Ab", "东侧"},
        {"a new name with an emoji", L"新楼🎵", nullptr, L"区域名称中的“🎵”无法保存，请修改后重试。",
         nullptr, nullptr},
        {"a new address GBK cannot hold", nullptr, L"西侧ø",
         L"区域地址中的“ø”无法保存，请修改后重试。", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Area 3 is written again for every case, because a saved case changes it. The page is
        // opened afterwards to load the fresh values, and so this table, unlike the terminal one,
        // can run in any order.
        ASSERT_TRUE(
            UpdateAreaUtf8(server_->Base(), "3", name, address, 2, "admin", "S-DEMO-01", 1));
        OpenPage();
        EXPECT_TRUE(driver_->Click(L"optAreaManager"));
        auto* card = dynamic_cast<CAreaManagePanelUI*>(Control(L"AreaPanel_3"));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->FindSubControl(L"labAreaName")->GetText(), platform::Utf8ToWide(name));
        server_->ClearLog();
        boxes_.Clear();
        std::wstring shown, kept;
        OnDialog(L"AddAreaWndUI", [&](HWND w) {
            shown =
                In(w, L"editAddAreaName")->GetText() + L"|" + In(w, L"editAddAreaAddr")->GetText();
            // A null leaves the field as loaded, and that text has to go back as it came even if
            // GBK can't hold it. So the new name 新楼B is saved although the address still holds ñ:
            // just a changed field is refused.
            if (c.typedName) In(w, L"editAddAreaName")->SetText(c.typedName);
            if (c.typedAddress) In(w, L"editAddAreaAddr")->SetText(c.typedAddress);
            EXPECT_TRUE(driver_->Click(L"btnOk"));
            if (c.box) {
                kept = In(w, L"editAddAreaName")->GetText() + L"|" +
                       In(w, L"editAddAreaAddr")->GetText();
                EXPECT_TRUE(driver_->Click(L"btnCancel"));
            }
        });
        ClickOn(card->FindSubControl(L"btnEditArea"));
        driver_->Advance(100);  // the tab reloads after a save
        EXPECT_EQ(shown, platform::Utf8ToWide(name + "|" + address));
        const auto sent = RequestsTo("/api/broadcast/updatearea");
        if (c.box) {
            EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{c.box});
            // What the dialog should still hold: the typed text where there is one, otherwise the
            // loaded text. For the name with the note sign this gives "新楼🎵|东侧ñ".
            const std::wstring typed =
                (c.typedName ? std::wstring(c.typedName) : platform::Utf8ToWide(name)) + L"|" +
                (c.typedAddress ? std::wstring(c.typedAddress) : platform::Utf8ToWide(address));
            EXPECT_EQ(kept, typed);
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        // The name and the address are checked in the request itself, since a changed field must
        // not drag the untouched one through GBK.
        EXPECT_EQ(fixtures::SentDataText(sent[0].body, "BuildingName"), c.sentName);
        EXPECT_EQ(fixtures::SentDataText(sent[0].body, "BuildingAddr"), c.sentAddress);
        EXPECT_TRUE(boxes_.All().empty());
        for (const AreaInfo& a : ServerAreas())
            if (a.BuildingID == 3) {
                EXPECT_EQ(a.BuildingNameUtf8, c.sentName);
            }
    }
    // The terminal tab's area filter names it whole too.
    ASSERT_TRUE(UpdateAreaUtf8(server_->Base(), "3", name, address, 2, "admin", "S-DEMO-01", 1));
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"optAreaManager"));
    EXPECT_TRUE(driver_->Click(L"optTerminalManager"));
    auto* filter = dynamic_cast<kit::CComboUI*>(Control(L"comboArea"));
    ASSERT_NE(filter, nullptr);
    std::vector<std::wstring> items;
    for (int i = 0; i < filter->GetCount(); ++i) items.push_back(filter->GetItemAt(i)->GetText());
    // The filter may hold other entries too, so the name is searched for and not expected at a
    // fixed place.
    EXPECT_NE(std::find(items.begin(), items.end(), platform::Utf8ToWide(name)), items.end());
}
