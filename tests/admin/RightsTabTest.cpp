// The administrators' rights tab against the emulator: the list with its numbering, search
// and height; adding rights for a platform user through the editor; editing them while one
// area fails to load (the rights there are kept); deleting. Each change is read back from
// the emulator.

#include <gtest/gtest.h>

#include "CommonTools/CodePage.h"
#include "admin/CAddUserWndUI.h"
#include "admin/CUserAuthUI.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/layout/CTileLayoutUI.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "tests/admin/SettingsPageFixture.h"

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

    // A failed load: no rows, "0", no message.
    ReplyWith("/api/manage/users2", "not json");
    EXPECT_TRUE(driver_->Click(L"optRightManager"));
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_EQ(Text(L"labManagerCount"), L"0");
    EXPECT_EQ(List()->GetFixedHeight(), 0);
    EXPECT_TRUE(boxes_.empty());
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
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(RightsTab, EditKeepsTheRightsOfAnAreaThatFailedToLoad) {
    OpenTab();
    // The picker asks for the areas' terminals in order: the first one (教学楼A) fails.
    fixtures::DevFault fault;
    fault.replaceBody = true;
    fault.body = "<html>busy</html>";
    fault.times = 1;
    ASSERT_TRUE(server_->SetFault("/api/broadcast/areadevices", fault));
    AnswerEditor([this](CAddUserWndUI& editor, HWND window) {
        EXPECT_EQ(driver_->Find(window, L"labWndName")->GetText(), L"编辑广播管理员权限");
        EXPECT_FALSE(driver_->Find(window, L"combo_User")->IsEnabled());
        EXPECT_EQ(driver_->Find(window, L"combo_User")->GetText(), L"系统管理员 (admin)");
        EXPECT_EQ(Node(editor, L"101_0"), nullptr) << "that area has no terminals";
        // Listed: 102, 103, 104, 106, 107, 108 and the extend 110.
        EXPECT_EQ(driver_->Find(window, L"labSelTerminalCount")->GetText(), L"7");
        EXPECT_TRUE(editor.Picker().SelectedKeys().count(L"110_1"));
        kit::CContainerUI* list =
            dynamic_cast<kit::CContainerUI*>(driver_->Find(window, L"tlTerminal"));
        for (int i = 0; list && i < list->GetCount(); ++i)
            if (list->GetItemAt(i)->GetUserData() == L"103_0") {
                ClickAt(window, static_cast<kit::CContainerUI*>(list->GetItemAt(i))
                                    ->FindSubControl(L"btnTerminalDelete"));
                break;
            }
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
    EXPECT_TRUE(boxes_.empty());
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
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], L"确定要删除该管理员吗？");

    ClickAt(page_->GetHWND(), Row(1)->FindSubControl(L"btnDeleteUserAuth"));
    EXPECT_EQ(RequestsTo("/api/manage/deleteauth").size(), 1u);
    EXPECT_EQ(Stored("zhangmin").UserId, "");
    ASSERT_EQ(List()->GetCount(), 1);
    EXPECT_EQ(Text(L"labManagerCount"), L"1");

    // Refused (the server no longer has him): "操作失败！" and the list as it was.
    ASSERT_TRUE(DeleteUserAuth(server_->Base(), "admin"));
    ClickAt(page_->GetHWND(), Row(0)->FindSubControl(L"btnDeleteUserAuth"));
    ASSERT_EQ(boxes_.size(), 4u);
    EXPECT_EQ(boxes_.back(), L"操作失败！");
    EXPECT_EQ(List()->GetCount(), 1);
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
    fixtures::DevFault hang;
    hang.mode = "hang";
    hang.times = 1;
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
    EXPECT_TRUE(page_->PlatformUsers().empty()) << "the late lists never reached the page";
    EXPECT_EQ(RequestsTo("/api/manage/users2").size(), loads) << "closed: no reload";
    EXPECT_TRUE(RequestsTo("/api/manage/addauth").empty());
}
