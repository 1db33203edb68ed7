// The administrators' rights tab against the emulator: the list with its numbering, search
// and height; adding rights for a platform user through the editor; editing them while one
// area fails to load (the rights there are kept); deleting. Each change is read back from
// the emulator.

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "CommonTools/CodePage.h"
#include "CommonTools/StringConvert.h"
#include "admin/CAddUserWndUI.h"
#include "admin/CUserAuthUI.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/layout/CTileLayoutUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "service/TerminalService.h"
#include "shell/dialogs/ServerAnswer.h"
#include "tests/admin/SettingsPageFixture.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/fixtures/SentBody.h"

namespace {

class RightsTab : public SettingsPageFixture {
protected:
    void SetUp() override {
        SettingsPageFixture::SetUp();
        g_strBasicAddr = server_->Base();
    }
    kit::CContainerUI* List() {
        return dynamic_cast<kit::CContainerUI*>(Control(L"tlRightManager"));
    }
    CUserAuthUI* Row(int i) { return dynamic_cast<CUserAuthUI*>(List()->GetItemAt(i)); }
    void ClickAt(HWND window, kit::CControlUI* c) {
        ASSERT_NE(c, nullptr);
        driver_->Pump();
        const RECT r = c->GetPos();
        EXPECT_TRUE(
            driver_->ClickAt(window, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        driver_->Pump();
    }
    void OpenTab() {
        OpenPage();
        EXPECT_TRUE(driver_->Click(L"optRightManager"));
    }
    // The emulator's record of a user; UserId empty when it lists none.
    UserRightInfo Stored(const std::string& userId) {
        std::vector<UserRightInfo> users;
        EXPECT_TRUE(GetUsers(server_->Base(), users));
        for (const UserRightInfo& u : users)
            if (u.UserId == userId) return u;
        return UserRightInfo();
    }
    static std::vector<int> Ids(const std::map<int, std::string>& m) {
        std::vector<int> ids;
        for (const auto& [id, name] : m) ids.push_back(id);
        return ids;
    }
    // Runs `script` inside the editor's modal loop, once its first load has built the picker.
    void AnswerEditor(std::function<void(CAddUserWndUI&, HWND)> script) {
        onDialog_ = [this, script](HWND window, const std::wstring& cls) {
            if (cls != L"AddUserWndUI") return false;
            auto* editor = dynamic_cast<CAddUserWndUI*>(kit::WindowImplBase::FromHandle(window));
            EXPECT_NE(editor, nullptr);
            if (!editor) return true;
            driver_->Advance(100);  // the first timer: user choice and the picker's load
            driver_->Pump();
            script(*editor, window);
            editorRan_ = true;
            return true;
        };
    }
    kit::CTreeNodeUI* Node(CAddUserWndUI& editor, const std::wstring& key) {
        kit::CTreeViewUI* tree = editor.Picker().Tree();
        for (int i = 0; tree && i < tree->GetCount(); ++i)
            if (tree->GetItemAt(i)->GetUserData() == key)
                return dynamic_cast<kit::CTreeNodeUI*>(tree->GetItemAt(i));
        return nullptr;
    }
    // The chosen row of that terminal taken out by its delete button.
    void RemoveChosen(HWND window, const std::wstring& key) {
        auto* list = dynamic_cast<kit::CContainerUI*>(driver_->Find(window, L"tlTerminal"));
        for (int i = 0; list && i < list->GetCount(); ++i)
            if (list->GetItemAt(i)->GetUserData() == key) {
                ClickAt(window, static_cast<kit::CContainerUI*>(list->GetItemAt(i))
                                    ->FindSubControl(L"btnTerminalDelete"));
                return;
            }
        ADD_FAILURE() << "no chosen row of that terminal";
    }
    bool editorRan_ = false;
};

}  // namespace

TEST_F(RightsTab, ListNumberingSearchAndHeight) {
    OpenTab();
    ASSERT_NE(List(), nullptr);
    ASSERT_EQ(List()->GetCount(), 2);
    EXPECT_EQ(Text(L"labManagerCount"), L"2");
    EXPECT_EQ(Row(0)->GetInfo().UserId, "admin");
    EXPECT_EQ(Row(1)->GetNumber(), 2);
    // admin: 9 tiles in lines of 7 (a 1920 screen) make two lines; zhangmin one.
    EXPECT_EQ(Row(0)->GetFixedHeight(), 70);
    EXPECT_EQ(List()->GetFixedHeight(), 70 + 50);
    EXPECT_EQ(Control(L"labAutoWidth")->GetFixedWidth(), 1920 - 740);
    EXPECT_EQ(Row(0)->GetDeviceTiles()->GetFixedWidth(), 1920 - 740);

    EXPECT_TRUE(driver_->Type(L"editSearchUser", L"张"));
    ASSERT_EQ(List()->GetCount(), 1);
    EXPECT_EQ(Row(0)->GetNumber(), 2) << "numbered among all loaded users";
    EXPECT_EQ(Text(L"labManagerCount"), L"1");
    EXPECT_EQ(List()->GetFixedHeight(), 50);
    EXPECT_TRUE(Visible(L"btnClearSearchUser"));
    EXPECT_TRUE(driver_->Click(L"btnClearSearchUser"));
    EXPECT_EQ(List()->GetCount(), 2);
    EXPECT_EQ(Text(L"editSearchUser"), L"");
    EXPECT_FALSE(Visible(L"btnClearSearchUser"));

    // A failed load is told and keeps the rows of the last whole answer.
    EXPECT_TRUE(boxes_.All().empty());
    ReplyWith("/api/manage/users2", "not json");
    EXPECT_TRUE(driver_->Click(L"optRightManager"));
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"获取管理员列表失败！"});
    EXPECT_EQ(List()->GetCount(), 2);
    EXPECT_EQ(Text(L"labManagerCount"), L"2");
    EXPECT_FALSE(Visible(L"labRightNoContent"));
}

TEST_F(RightsTab, AddRightsForATeacher) {
    OpenTab();
    AnswerEditor([this](CAddUserWndUI& editor, HWND window) {
        EXPECT_TRUE(driver_->SelectItem(L"combo_UserType", 1));  // the teachers
        EXPECT_EQ(driver_->Find(window, L"combo_User")->GetText(), L"李强 (liqiang)");
        ClickAt(window, Node(editor, L"1")->GetExtraButton());  // all of 教学楼A
        EXPECT_EQ(driver_->Find(window, L"labSelTerminalCount")->GetText(), L"10");
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    EXPECT_TRUE(driver_->Click(L"btnAddUser"));
    EXPECT_TRUE(editorRan_);
    // Platform users asked for with the token, administrators first, then teachers.
    auto admins = RequestsTo("/UserMgr/UserInfoMgr/WS/Service_UserInfo.asmx/WS_UserMgr_G_GetAdmin");
    auto teachers =
        RequestsTo("/UserMgr/UserInfoMgr/WS/Service_UserInfo.asmx/WS_UserMgr_G_GetTeacher");
    ASSERT_EQ(admins.size(), 1u);
    ASSERT_EQ(teachers.size(), 1u);
    EXPECT_NE(admins[0].target.find("Token=tk-admin-0001&"), std::string::npos);
    // Saved as an addition, read back from the emulator, listed after the reload.
    EXPECT_EQ(RequestsTo("/api/manage/addauth").size(), 1u);
    const UserRightInfo stored = Stored("liqiang");
    EXPECT_EQ(Ids(stored.Devices),
              (std::vector<int>{101, 105, 109, 113, 117, 121, 125, 129, 133, 137}));
    EXPECT_TRUE(stored.Extends.empty());
    EXPECT_EQ(stored.UserName, CommonTools::Utf8ToGbk("李强"));
    ASSERT_EQ(List()->GetCount(), 3);
    EXPECT_EQ(Text(L"labManagerCount"), L"3");
    EXPECT_TRUE(boxes_.All().empty());
}

// The add mode offers the platform's users of either kind who are not administrators yet.
TEST_F(RightsTab, AddOffersOnlyUsersWhoAreNotAdministrators) {
    OpenTab();
    std::vector<UserRightInfo> admins;
    ASSERT_TRUE(GetUsers(server_->Base(), admins));
    ASSERT_FALSE(admins.empty());
    std::vector<std::wstring> offered;
    AnswerEditor([&](CAddUserWndUI&, HWND window) {
        for (int kind = 0; kind < 2; ++kind) {
            EXPECT_TRUE(driver_->SelectItem(L"combo_UserType", kind));
            auto* users = dynamic_cast<kit::CContainerUI*>(driver_->Find(window, L"combo_User"));
            ASSERT_NE(users, nullptr);
            for (int i = 0; i < users->GetCount(); ++i)
                offered.push_back(users->GetItemAt(i)->GetUserData());
        }
        EXPECT_TRUE(driver_->Click(L"btnClose"));
    });
    EXPECT_TRUE(driver_->Click(L"btnAddUser"));
    EXPECT_TRUE(editorRan_);
    EXPECT_FALSE(offered.empty()) << "nobody left to add";
    for (const UserRightInfo& a : admins)
        EXPECT_EQ(std::count(offered.begin(), offered.end(), CommonTools::StringToCString(a.UserId)),
                  0)
            << a.UserId << " is an administrator already";
    EXPECT_NE(std::find(offered.begin(), offered.end(), L"liqiang"), offered.end());
}

TEST_F(RightsTab, AFailedListOfPlatformUsersIsToldAndTheLastWholeOneStays) {
    OpenTab();
    const std::string teachers = "/UserMgr/UserInfoMgr/WS/Service_UserInfo.asmx/WS_UserMgr_G_GetTeacher";
    for (const fixtures::FaultRow& row : fixtures::kFaults) {
        if (row.fault == fixtures::Fault::Hang) continue;  // the loading window's own case
        SCOPED_TRACE(row.label);
        ASSERT_TRUE(server_->SetFault(teachers, fixtures::MakeFault(row.fault)));
        AnswerEditor([&](CAddUserWndUI&, HWND) { EXPECT_TRUE(driver_->Click(L"btnClose")); });
        EXPECT_TRUE(driver_->Click(L"btnAddUser"));
        EXPECT_TRUE(page_->Rights().PlatformUsers().empty()) << "a failed list reached the page";
        const std::vector<std::wstring> told = boxes_.All();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(fixtures::StartsWith(told[0], L"获取平台用户列表失败！")) << platform::WideToUtf8(told[0]);
        EXPECT_NE(told[0].find(row.cause), std::wstring::npos) << platform::WideToUtf8(told[0]);
        boxes_.Clear();
        ASSERT_TRUE(server_->ClearFaults());
    }
    // Once a whole list came, a later failure is told and the editor offers that list.
    AnswerEditor([&](CAddUserWndUI&, HWND) { EXPECT_TRUE(driver_->Click(L"btnClose")); });
    EXPECT_TRUE(driver_->Click(L"btnAddUser"));
    EXPECT_FALSE(page_->Rights().PlatformUsers().empty());
    ASSERT_TRUE(server_->SetFault(teachers, fixtures::MakeFault(fixtures::Fault::Status500)));
    editorRan_ = false;
    std::vector<std::wstring> offered;
    AnswerEditor([&](CAddUserWndUI&, HWND window) {
        EXPECT_TRUE(driver_->SelectItem(L"combo_UserType", 1));
        auto* users = dynamic_cast<kit::CContainerUI*>(driver_->Find(window, L"combo_User"));
        ASSERT_NE(users, nullptr);
        for (int i = 0; i < users->GetCount(); ++i) offered.push_back(users->GetItemAt(i)->GetUserData());
        EXPECT_TRUE(driver_->Click(L"btnClose"));
    });
    EXPECT_TRUE(driver_->Click(L"btnAddUser"));
    EXPECT_TRUE(editorRan_);
    EXPECT_NE(std::find(offered.begin(), offered.end(), L"liqiang"), offered.end());
    ASSERT_EQ(boxes_.All().size(), 1u);
}

TEST_F(RightsTab, EditKeepsTheRightsOfAnAreaThatFailedToLoad) {
    OpenTab();
    // The picker asks for the areas' terminals in order: the first one (教学楼A) fails.
    ASSERT_TRUE(server_->SetFault("/api/broadcast/areadevices",
                                  fixtures::MakeFault(fixtures::Fault::Unreadable)));
    AnswerEditor([this](CAddUserWndUI& editor, HWND window) {
        EXPECT_EQ(driver_->Find(window, L"labWndName")->GetText(), L"编辑广播管理员权限");
        EXPECT_FALSE(driver_->Find(window, L"combo_User")->IsEnabled());
        EXPECT_EQ(driver_->Find(window, L"combo_User")->GetText(), L"系统管理员 (admin)");
        EXPECT_EQ(Node(editor, L"101_0"), nullptr) << "that area has no terminals";
        // Listed: 102, 103, 104, 106, 107, 108 and the extend 110.
        EXPECT_EQ(driver_->Find(window, L"labSelTerminalCount")->GetText(), L"7");
        EXPECT_TRUE(editor.Picker().SelectedKeys().count(L"110_1"));
        RemoveChosen(window, L"103_0");
        ClickAt(window, Node(editor, L"114_0")->GetFolderButton());
        EXPECT_TRUE(driver_->Click(L"btnSelTerminal"));
        EXPECT_EQ(driver_->Find(window, L"labSelTerminalCount")->GetText(), L"7");
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    ClickAt(page_->GetHWND(), Row(0)->FindSubControl(L"btnEditUserAuth"));
    EXPECT_TRUE(editorRan_);
    const auto updates = RequestsTo("/api/manage/updateauth");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_NE(updates[0].body.find("\"UserId\":\"admin\""), std::string::npos);
    const UserRightInfo stored = Stored("admin");
    EXPECT_EQ(Ids(stored.Devices), (std::vector<int>{101, 102, 104, 105, 106, 107, 108, 114}));
    EXPECT_EQ(Ids(stored.Extends), std::vector<int>{110});
    // The missing terminals are told, not passed off as an empty area.
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"获取终端列表失败！"});
}

TEST_F(RightsTab, EditAUserThePlatformNoLongerLists) {
    UserRightInfo ghost;
    ghost.UserId = "ghost";
    ghost.Devices = {{139, ""}};  // a terminal without an area: the picker never shows it
    ASSERT_TRUE(SaveUserAuth(server_->Base(), ghost, 1));
    OpenTab();
    ASSERT_EQ(List()->GetCount(), 3);
    AnswerEditor([this](CAddUserWndUI&, HWND window) {
        EXPECT_EQ(driver_->Find(window, L"combo_User")->GetText(), L"ghost (ghost)");
        EXPECT_TRUE(driver_->Click(L"cbAll"));
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    ASSERT_EQ(Row(1)->GetInfo().UserId, "ghost");
    ClickAt(page_->GetHWND(), Row(1)->FindSubControl(L"btnEditUserAuth"));
    EXPECT_TRUE(editorRan_);
    const UserRightInfo stored = Stored("ghost");
    EXPECT_EQ(stored.Devices.size(), 35u + 1u) << "every area terminal, and 139 kept";
    EXPECT_EQ(Ids(stored.Extends), (std::vector<int>{110, 120, 130}));
    EXPECT_TRUE(stored.Devices.count(139));
}

TEST_F(RightsTab, DeleteAsksAndReadsBack) {
    OpenTab();
    CancelNextBox();
    ClickAt(page_->GetHWND(), Row(1)->FindSubControl(L"btnDeleteUserAuth"));
    EXPECT_TRUE(RequestsTo("/api/manage/deleteauth").empty()) << "cancelled: no request";
    ASSERT_EQ(boxes_.All().size(), 1u);
    EXPECT_EQ(boxes_.All()[0], L"确定要删除该管理员吗？");

    ClickAt(page_->GetHWND(), Row(1)->FindSubControl(L"btnDeleteUserAuth"));
    EXPECT_EQ(RequestsTo("/api/manage/deleteauth").size(), 1u);
    EXPECT_EQ(Stored("zhangmin").UserId, "");
    ASSERT_EQ(List()->GetCount(), 1);
    EXPECT_EQ(Text(L"labManagerCount"), L"1");

    // A no for one the server no longer has: the list is read again and shows him gone.
    ASSERT_TRUE(DeleteUserAuth(server_->Base(), "admin"));
    ClickAt(page_->GetHWND(), Row(0)->FindSubControl(L"btnDeleteUserAuth"));
    ASSERT_EQ(boxes_.All().size(), 4u);
    EXPECT_EQ(boxes_.All().back(), UnknownChangeText(true));
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_EQ(Text(L"labManagerCount"), L"0");
}

TEST_F(RightsTab, PlatformTokenTravelsPercentEncoded) {
    g_strToken = "tk a&b+c";
    OpenTab();
    AnswerEditor([this](CAddUserWndUI&, HWND) { EXPECT_TRUE(driver_->Click(L"btnClose")); });
    EXPECT_TRUE(driver_->Click(L"btnAddUser"));
    EXPECT_TRUE(editorRan_);
    auto admins = RequestsTo("/UserMgr/UserInfoMgr/WS/Service_UserInfo.asmx/WS_UserMgr_G_GetAdmin");
    ASSERT_EQ(admins.size(), 1u);
    EXPECT_NE(admins[0].target.find("Token=tk%20a%26b%2Bc&UserID="), std::string::npos)
        << admins[0].target;
    g_strToken = "tk-admin-0001";
}

TEST_F(RightsTab, LateLoadsAreDroppedAndTheEditorStillCloses) {
    OpenTab();
    const size_t loads = RequestsTo("/api/manage/users2").size();
    // Servers that never answer; the loading windows give up.
    const fixtures::DevFault hang = fixtures::MakeFault(fixtures::Fault::Hang);
    ASSERT_TRUE(server_->SetFault(
        "/UserMgr/UserInfoMgr/WS/Service_UserInfo.asmx/WS_UserMgr_G_GetAdmin", hang));
    ASSERT_TRUE(server_->SetFault("/api/broadcast/areas", hang));
    TimeOutNextLoading();  // the platform's users
    TimeOutNextLoading();  // the picker's areas and terminals
    AnswerEditor([this](CAddUserWndUI& editor, HWND window) {
        EXPECT_EQ(editor.Picker().Tree(), nullptr) << "nothing built from a late result";
        EXPECT_TRUE(editor.Picker().SelectedKeys().empty());
        EXPECT_EQ(driver_->Find(window, L"combo_User")->GetText(), L"");
        EXPECT_TRUE(driver_->Click(L"btnClose"));
    });
    EXPECT_TRUE(driver_->Click(L"btnAddUser"));
    EXPECT_TRUE(editorRan_);
    EXPECT_TRUE(page_->Rights().PlatformUsers().empty()) << "the late lists never reached the page";
    EXPECT_EQ(RequestsTo("/api/manage/users2").size(), loads) << "closed: no reload";
    EXPECT_TRUE(RequestsTo("/api/manage/addauth").empty());
    // Each list that did not come is told once, not shown as empty.
    EXPECT_EQ(boxes_.All(),
              (std::vector<std::wstring>{L"获取平台用户列表失败！\n服务器未应答（超时）",
                                         L"获取终端列表失败！\n服务器未应答（超时）"}));
}

// Rights added and edited under each fault. The server's state decides what the user is
// told: made → the unknown result and the editor closes; not made → "操作失败！" and the
// editor stays with the choices; the second OK then saves, and never adds the user twice.
TEST_F(RightsTab, AddAndEditUnderEachFaultFollowTheServer) {
    struct Change {
        const char* what;
        std::string path;
        std::string user;
        std::function<void(CAddUserWndUI&, HWND)> choose;  // the user's choices in the editor
        std::function<bool(const UserRightInfo&)> made;    // the stored record holds them
        std::function<void()> open;                        // opens the editor from the page
    };
    const std::vector<Change> changes = {
        {"add", "/api/manage/addauth", "liqiang",
         [this](CAddUserWndUI& editor, HWND window) {
             EXPECT_TRUE(driver_->SelectItem(L"combo_UserType", 1));  // the teachers
             ClickAt(window, Node(editor, L"1")->GetExtraButton());  // all of 教学楼A
         },
         [](const UserRightInfo& u) { return u.Devices.size() == 10u; },
         [this] { EXPECT_TRUE(driver_->Click(L"btnAddUser")); }},
        {"edit", "/api/manage/updateauth", "admin",
         [this](CAddUserWndUI&, HWND) { EXPECT_TRUE(driver_->Click(L"cbAll")); },
         [](const UserRightInfo& u) { return u.Devices.size() == 35u; },
         [this] { ClickAt(page_->GetHWND(), Row(0)->FindSubControl(L"btnEditUserAuth")); }},
    };
    for (const Change& c : changes) {
        for (const fixtures::FaultRow& row : fixtures::kFaults) {
            SCOPED_TRACE(std::string(c.what) + ": " + row.label);
            ASSERT_TRUE(server_->Reset());
            OpenTab();
            boxes_.Clear();
            server_->ClearLog();
            bool stayed = false;
            std::wstring keptCount;
            editorRan_ = false;
            AnswerEditor([&](CAddUserWndUI& editor, HWND window) {
                c.choose(editor, window);
                const std::wstring chosen = driver_->Find(window, L"labSelTerminalCount")->GetText();
                ASSERT_TRUE(server_->SetFault(c.path, fixtures::MakeFault(row.fault)));
                if (row.fault == fixtures::Fault::Hang) TimeOutNextLoading();
                EXPECT_TRUE(driver_->Click(L"btnOk"));
                server_->ClearFaults();
                if (!platform::IsWindow(window)) return;
                stayed = true;
                keptCount = driver_->Find(window, L"labSelTerminalCount")->GetText();
                EXPECT_EQ(keptCount, chosen) << "the choices stay for another try";
                EXPECT_TRUE(driver_->Click(L"btnOk"));  // the second OK
                EXPECT_FALSE(platform::IsWindow(window)) << "saved the second time";
                if (platform::IsWindow(window)) {
                    EXPECT_TRUE(driver_->Click(L"btnClose"));
                }
            });
            c.open();
            ASSERT_TRUE(editorRan_);
            std::vector<UserRightInfo> users;
            ASSERT_TRUE(GetUsers(server_->Base(), users));
            const auto copies = std::count_if(users.begin(), users.end(),
                                              [&](const UserRightInfo& u) { return u.UserId == c.user; });
            EXPECT_EQ(copies, 1) << "one record of the user";
            EXPECT_TRUE(c.made(Stored(c.user))) << "the choices were saved in the end";
            // The page shows what the server holds.
            bool listed = false;
            for (int i = 0; i < List()->GetCount(); ++i)
                if (Row(i)->GetInfo().UserId == c.user) {
                    listed = true;
                    EXPECT_EQ(Row(i)->GetInfo().Devices.size(), Stored(c.user).Devices.size());
                }
            EXPECT_TRUE(listed);
            EXPECT_EQ(Text(L"labManagerCount"), std::to_wstring(users.size()));
            std::vector<std::wstring> told = boxes_.All();
            if (row.fault == fixtures::Fault::Hang) {
                // One box, the editor's own, with the wait that ran out as its cause.
                ASSERT_EQ(told.size(), 1u);
                EXPECT_TRUE(fixtures::EndsWith(told[0], L"\n服务器未应答（超时）"))
                    << platform::WideToUtf8(told[0]);
            } else {
                // Made by the spoilt request: the unknown result; refused: a plain failure.
                EXPECT_EQ(told, std::vector<std::wstring>{row.routeRuns ? UnknownChangeText(true)
                                                                        : L"操作失败！"});
                EXPECT_EQ(stayed, !row.routeRuns);
                EXPECT_EQ(RequestsTo(c.path).size(), row.routeRuns ? 1u : 2u);
            }
            boxes_.Clear();
        }
    }
}

// The editor's terminal picker under each fault of its lists: the user is told that the
// terminals could not be read, and a failed area list shows no stand-in "未归类" area.
TEST_F(RightsTab, ThePickerSaysWhenItsTerminalsFailed) {
    for (const char* path : {"/api/broadcast/areas", "/api/broadcast/areadevices"}) {
        for (const fixtures::FaultRow& row : fixtures::kFaults) {
            if (row.fault == fixtures::Fault::LostAfter) continue;  // a load changes nothing
            SCOPED_TRACE(std::string(path) + ": " + row.label);
            ASSERT_TRUE(server_->Reset());
            OpenTab();
            boxes_.Clear();
            editorRan_ = false;
            std::vector<std::wstring> areas;
            AnswerEditor([&](CAddUserWndUI& editor, HWND) {
                kit::CTreeViewUI* tree = editor.Picker().Tree();
                for (int i = 0; tree && i < tree->GetCount(); ++i)
                    if (tree->GetItemAt(i)->GetUserData().find(L'_') == std::wstring::npos)
                        areas.push_back(tree->GetItemAt(i)->GetUserData());
                EXPECT_TRUE(driver_->Click(L"btnClose"));
            });
            ASSERT_TRUE(server_->SetFault(path, fixtures::MakeFault(row.fault)));
            if (row.fault == fixtures::Fault::Hang) {
                // The platform's users come first under their own wait: it runs out as well.
                ASSERT_TRUE(server_->SetFault(
                    "/UserMgr/UserInfoMgr/WS/Service_UserInfo.asmx/WS_UserMgr_G_GetAdmin",
                    fixtures::MakeFault(fixtures::Fault::Hang)));
                TimeOutNextLoading();
                TimeOutNextLoading();
            }
            ClickAt(page_->GetHWND(), Row(0)->FindSubControl(L"btnEditUserAuth"));
            ASSERT_TRUE(editorRan_);
            std::vector<std::wstring> want{L"获取终端列表失败！"};
            if (row.fault == fixtures::Fault::Hang)
                want = {L"获取平台用户列表失败！\n服务器未应答（超时）",
                        L"获取终端列表失败！\n服务器未应答（超时）"};
            EXPECT_EQ(boxes_.All(), want);
            EXPECT_EQ(std::count(areas.begin(), areas.end(), L"-1"), 0) << "no stand-in area";
            if (std::string(path) == "/api/broadcast/areadevices" &&
                row.fault != fixtures::Fault::Hang) {
                EXPECT_EQ(areas.size(), 4u) << "the areas that were read stay";
            }
            boxes_.Clear();
            server_->ClearFaults();
        }
    }
}

// The picker's lists that failed leave what failed and a retry above the tree: pressed while
// the server still fails, the failure stays; pressed after, the tree shows every terminal
// with the user's rights checked, those of the areas that failed too.
TEST_F(RightsTab, AFailedPickerIsReadAgainByItsRetry) {
    struct Case {
        const char* path;
        size_t nodesWhileFailing;  // the areas that were read stay
    } rows[] = {{"/api/broadcast/areas", 0}, {"/api/broadcast/areadevices", 4}};
    for (const Case& row : rows) {
        SCOPED_TRACE(row.path);
        ASSERT_TRUE(server_->Reset());
        OpenTab();
        boxes_.Clear();
        editorRan_ = false;
        // Until cleared.
        const fixtures::DevFault down = fixtures::MakeFault(fixtures::Fault::Status500Text, -1);
        AnswerEditor([&](CAddUserWndUI& editor, HWND window) {
            for (const bool retried : {false, true}) {
                SCOPED_TRACE(retried ? "retried while failing" : "opened");
                EXPECT_TRUE(driver_->IsVisible(L"vlPickerFailed"));
                EXPECT_TRUE(driver_->IsVisible(L"btnPickerRetry"));
                EXPECT_EQ(driver_->Find(window, L"labPickerFailed")->GetText(),
                          L"获取终端列表失败！");
                EXPECT_EQ(static_cast<size_t>(editor.Picker().Tree()->GetCount()),
                          row.nodesWhileFailing);
                if (!retried) {
                    EXPECT_TRUE(driver_->Click(L"btnPickerRetry"));
                }
            }
            ASSERT_TRUE(server_->ClearFaults());
            EXPECT_TRUE(driver_->Click(L"btnPickerRetry"));
            EXPECT_FALSE(driver_->IsVisible(L"vlPickerFailed"));
            EXPECT_NE(Node(editor, L"101_0"), nullptr);
            EXPECT_EQ(editor.Picker().SelectedKeys(),
                      (std::set<std::wstring>{L"101_0", L"102_0", L"103_0", L"104_0", L"105_0",
                                              L"106_0", L"107_0", L"108_0", L"110_1"}));
            EXPECT_EQ(driver_->Find(window, L"labSelTerminalCount")->GetText(), L"9");
            EXPECT_TRUE(driver_->Click(L"btnClose"));
        });
        ASSERT_TRUE(server_->SetFault(row.path, down));
        ClickAt(page_->GetHWND(), Row(0)->FindSubControl(L"btnEditUserAuth"));
        ASSERT_TRUE(editorRan_);
        EXPECT_EQ(boxes_.All(), (std::vector<std::wstring>(2, L"获取终端列表失败！")));
        boxes_.Clear();
    }
}

// A retry after one area failed builds the tree anew and keeps what the user chose in the
// areas that were read; the rights of the area that failed come back checked.
TEST_F(RightsTab, ARetryOfThePickerKeepsTheUsersChoices) {
    OpenTab();
    ASSERT_TRUE(server_->SetFault("/api/broadcast/areadevices",
                                  fixtures::MakeFault(fixtures::Fault::Unreadable)));
    AnswerEditor([this](CAddUserWndUI& editor, HWND window) {
        EXPECT_TRUE(driver_->IsVisible(L"vlPickerFailed"));
        EXPECT_EQ(Node(editor, L"101_0"), nullptr);
        RemoveChosen(window, L"103_0");
        ClickAt(window, Node(editor, L"114_0")->GetFolderButton());
        EXPECT_TRUE(driver_->Click(L"btnSelTerminal"));
        EXPECT_TRUE(driver_->Click(L"btnPickerRetry"));
        EXPECT_FALSE(driver_->IsVisible(L"vlPickerFailed"));
        EXPECT_EQ(editor.Picker().SelectedKeys(),
                  (std::set<std::wstring>{L"101_0", L"102_0", L"104_0", L"105_0", L"106_0",
                                          L"107_0", L"108_0", L"114_0", L"110_1"}));
        EXPECT_EQ(driver_->Find(window, L"labSelTerminalCount")->GetText(), L"9");
        int areas = 0;
        kit::CTreeViewUI* tree = editor.Picker().Tree();
        for (int i = 0; i < tree->GetCount(); ++i)
            if (tree->GetItemAt(i)->GetUserData().find(L'_') == std::wstring::npos) ++areas;
        EXPECT_EQ(areas, 4) << "each area once";
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    ClickAt(page_->GetHWND(), Row(0)->FindSubControl(L"btnEditUserAuth"));
    EXPECT_TRUE(editorRan_);
    const UserRightInfo stored = Stored("admin");
    EXPECT_EQ(Ids(stored.Devices), (std::vector<int>{101, 102, 104, 105, 106, 107, 108, 114}));
    EXPECT_EQ(Ids(stored.Extends), std::vector<int>{110});
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"获取终端列表失败！"});
}

// An administrator whose id and name GBK cannot hold: his row shows both whole, the search
// finds him by them, and edit and delete send his id back byte for byte.
TEST_F(RightsTab, AnAdministratorWhoseIdGbkCannotHoldIsEditedAndDeletedUnderIt) {
    const std::string id = "t😀1";  // the emulator names one the platform lacks by his id
    UserRightInfo seeded;
    seeded.UserIdUtf8 = id;
    seeded.Devices = {{101, ""}, {107, ""}};
    ASSERT_TRUE(SaveUserAuth(server_->Base(), seeded, 1));
    const std::string terminal = "Emoji终端😀";
    ASSERT_TRUE(EditDeviceUtf8(server_->Base(), 107, terminal, "", "admin", 2, 0));
    auto stored = [&] {
        std::vector<UserRightInfo> users;
        EXPECT_TRUE(GetUsers(server_->Base(), users));
        for (const UserRightInfo& u : users)
            if (u.UserIdUtf8 == id) return u;
        return UserRightInfo();
    };
    auto row = [&]() -> CUserAuthUI* {
        for (int i = 0; i < List()->GetCount(); ++i)
            if (Row(i)->GetInfo().UserIdUtf8 == id) return Row(i);
        return nullptr;
    };
    OpenTab();
    ASSERT_EQ(List()->GetCount(), 3);
    ASSERT_NE(row(), nullptr);
    struct Cell {
        int index;
        const wchar_t* text;
    } cells[] = {{2, L"t😀1"}, {3, L"t😀1"}};
    for (const Cell& c : cells) EXPECT_EQ(row()->GetItemAt(c.index)->GetText(), c.text);
    // His terminals' tiles carry their names whole too.
    std::vector<std::wstring> tiles;
    if (auto* grid = dynamic_cast<kit::CContainerUI*>(row()->GetItemAt(4)))
        for (int i = 0; i < grid->GetCount(); ++i) tiles.push_back(grid->GetItemAt(i)->GetText());
    EXPECT_NE(std::find(tiles.begin(), tiles.end(), platform::Utf8ToWide(terminal)), tiles.end());
    EXPECT_TRUE(driver_->Type(L"editSearchUser", L"😀"));
    ASSERT_EQ(List()->GetCount(), 1);
    EXPECT_TRUE(driver_->Click(L"btnClearSearchUser"));

    std::wstring offered;
    AnswerEditor([&](CAddUserWndUI&, HWND window) {
        offered = driver_->Find(window, L"combo_User")->GetText();
        EXPECT_TRUE(driver_->Click(L"cbAll"));
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    server_->ClearLog();
    ClickAt(page_->GetHWND(), row()->FindSubControl(L"btnEditUserAuth"));
    EXPECT_TRUE(editorRan_);
    EXPECT_EQ(offered, L"t😀1 (t😀1)");
    const auto saved = RequestsTo("/api/manage/updateauth");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(fixtures::SentDataText(saved[0].body, "UserId"), id);
    EXPECT_GT(stored().Devices.size(), 1u);
    EXPECT_TRUE(boxes_.All().empty());

    ClickAt(page_->GetHWND(), row()->FindSubControl(L"btnDeleteUserAuth"));
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"确定要删除该管理员吗？"});
    const auto deleted = RequestsTo("/api/manage/deleteauth");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(fixtures::SentDataText(deleted[0].body, "UserId"), id);
    EXPECT_EQ(stored().UserIdUtf8, "");
    EXPECT_EQ(List()->GetCount(), 2);
}

// A platform user whose id and name GBK cannot hold: the editor offers him whole, and the
// add sends his id as the platform wrote it.
TEST_F(RightsTab, PlatformUsersGbkCannotHoldAreOfferedWhole) {
    const std::string id = "w😀2", name = "𪚥老师🎵";
    const fixtures::DevFault admins = fixtures::Reply(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<ArrayOfAnyType xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<anyType xsi:type=\"UserInfo\"><UserID>" +
            id + "</UserID><UserName>" + name +
            "</UserName><UserClass>1</UserClass><SchoolID>S0001</SchoolID></anyType>"
            "</ArrayOfAnyType>",
        "text/xml; charset=utf-8");
    ASSERT_TRUE(server_->SetFault(
        "/UserMgr/UserInfoMgr/WS/Service_UserInfo.asmx/WS_UserMgr_G_GetAdmin", admins));
    OpenTab();
    std::wstring offered, data;
    AnswerEditor([&](CAddUserWndUI&, HWND window) {
        auto* users = dynamic_cast<kit::CContainerUI*>(driver_->Find(window, L"combo_User"));
        ASSERT_NE(users, nullptr);
        ASSERT_EQ(users->GetCount(), 1);
        offered = users->GetItemAt(0)->GetText();
        data = users->GetItemAt(0)->GetUserData();
        EXPECT_EQ(driver_->Find(window, L"combo_User")->GetText(), offered);
        EXPECT_TRUE(driver_->Click(L"cbAll"));
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    server_->ClearLog();
    EXPECT_TRUE(driver_->Click(L"btnAddUser"));
    EXPECT_TRUE(editorRan_);
    EXPECT_EQ(offered, platform::Utf8ToWide(name + " (" + id + ")"));
    EXPECT_EQ(data, platform::Utf8ToWide(id));
    const auto added = RequestsTo("/api/manage/addauth");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(fixtures::SentDataText(added[0].body, "UserId"), id);
    EXPECT_TRUE(boxes_.All().empty());
    server_->ClearFaults();
}

// Terminals whose names GBK cannot hold: the rows of the chosen terminals show them whole, as
// the tree does, whether chosen by a double click or by the refresh after a check.
TEST_F(RightsTab, ChosenTerminalsShowTheirNamesWhole) {
    const struct {
        int id;
        const char* name;
    } renamed[] = {{101, "𪚥终端"}, {105, "🎵终端ñ"}};
    for (const auto& r : renamed)
        ASSERT_TRUE(EditDeviceUtf8(server_->Base(), r.id, r.name, "", "admin", 2, 0));
    OpenTab();
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> rows;  // key: text, tip
    AnswerEditor([&](CAddUserWndUI& editor, HWND window) {
        kit::CTreeNodeUI* first = Node(editor, L"101_0");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetFolderButton()->GetText(), L"𪚥终端");
        kit::TEventUI dbl;
        dbl.Type = kit::UIEVENT_DBLCLICK;
        first->DoEvent(dbl);
        driver_->Pump();
        ClickAt(window, Node(editor, L"105_0")->GetFolderButton());
        EXPECT_TRUE(driver_->Click(L"btnSelTerminal"));
        auto* list = dynamic_cast<kit::CContainerUI*>(driver_->Find(window, L"tlTerminal"));
        for (int i = 0; list && i < list->GetCount(); ++i)
            if (auto* row = dynamic_cast<kit::CContainerUI*>(list->GetItemAt(i)))
                rows[row->GetUserData()] = {row->GetItemAt(0)->GetText(),
                                            row->GetItemAt(0)->GetToolTip()};
        EXPECT_TRUE(driver_->Click(L"btnClose"));
    });
    EXPECT_TRUE(driver_->Click(L"btnAddUser"));
    EXPECT_TRUE(editorRan_);
    using Shown = std::pair<std::wstring, std::wstring>;
    EXPECT_EQ(rows, (std::map<std::wstring, Shown>{{L"101_0", {L"𪚥终端", L"𪚥终端"}},
                                                    {L"105_0", {L"🎵终端ñ", L"🎵终端ñ"}}}));
}
