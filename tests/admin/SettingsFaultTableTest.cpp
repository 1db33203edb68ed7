// The settings page against a server that fails: every list a tab loads and every change it
// sends, under each kind of fault. A failed load says which list and keeps what was shown,
// and the next showing asks again; a change whose answer was lost reads the server again and
// shows what the server holds.

#include <gtest/gtest.h>

#include "CommonTools/CodePage.h"
#include "admin/CAreaManagePanelUI.h"
#include "admin/CTerminalManagePanelUI.h"
#include "admin/CUserAuthUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/strings/Utf8Wide.h"
#include "service/AreaService.h"
#include "service/ManageService.h"
#include "service/TerminalService.h"
#include "shell/dialogs/ServerAnswer.h"
#include "tests/admin/SettingsPageFixture.h"
#include "tests/fixtures/FaultRows.h"

namespace {

using fixtures::Fault;

struct KindName {
    Fault kind;
    const char* name;
};
constexpr KindName kKinds[] = {
    {Fault::Hang, "hang"},
    {Fault::Close, "close"},
    {Fault::Status500Text, "500"},
    {Fault::Status500, "500 with the route's body"},
    {Fault::Unreadable, "unreadable"},
    {Fault::RefusedBefore, "refused-before"},
    {Fault::LostAfter, "lost-after"},
};

class SettingsFaults : public SettingsPageFixture {
protected:
    // `close` drops the connection before anything is done; 500 and an unreadable body come
    // after the route ran, as does a lost reply; a hang holds the connection after the route.
    // A 500 may carry the route's own readable answer: it is still no answer.
    void Spoil(const std::string& path, Fault kind) {
        ASSERT_TRUE(server_->SetFault(path, fixtures::MakeFault(kind)));
        if (kind == Fault::Hang) TimeOutNextLoading();
    }
    void ClickOn(kit::CControlUI* c) {
        ASSERT_NE(c, nullptr);
        const RECT r = c->GetPos();
        EXPECT_TRUE(driver_->ClickAt(page_->GetHWND(),
                                     POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    }
    kit::CContainerUI* ListOf(const wchar_t* name) {
        return dynamic_cast<kit::CContainerUI*>(Control(name));
    }
    // The boxes after the questions that the change asked first.
    std::vector<std::wstring> Told() {
        std::vector<std::wstring> told;
        for (const std::wstring& t : boxes_.All())
            if (t.find(L"确定") != 0 && t.find(L"此区域下有广播终端") != 0) told.push_back(t);
        return told;
    }
    std::wstring terminal_;  // the card a terminal row deletes
    std::list<AreaInfo> ServerAreas() {
        std::list<AreaInfo> areas;
        EXPECT_TRUE(GetAreas(server_->Base(), areas));
        return areas;
    }
};

// What the loads show when they fail, and that the next showing asks again.
TEST_F(SettingsFaults, LoadsSayWhichListFailedAndKeepWhatWasShown) {
    struct Row {
        const wchar_t* option;
        std::string path;
        const wchar_t* told;
        const wchar_t* kept;  // a label whose text must not change
    } rows[] = {
        {L"optAreaManager", "/api/broadcast/areas", L"获取区域列表失败！", L"labRecordCount"},
        {L"optTerminalManager", "/api/broadcast/search", L"获取终端列表失败！", L"labTerminalNum"},
        {L"optTerminalManager", "/api/manage/userauth2", L"获取终端列表失败！", L"labTerminalNum"},
        {L"optRightManager", "/api/manage/users2", L"获取管理员列表失败！", L"labManagerCount"},
        {L"optBasicSetting", "/api/manage/GetWeatherAddr", L"获取天气位置失败！",
         L"labDisplayFullScreenStatus"},
        {L"optBasicSetting", "/api/manage/GetFullScreen", L"获取全屏设置失败！",
         L"labDisplayFullScreenStatus"},
        {L"optBasicSetting", "/api/manage/GetOnScreen", L"获取定时开关设置失败！",
         L"labDisplayTimmingOnScreenStatus"},
    };
    OpenPage();
    for (const Row& row : rows) {
        for (const KindName& k : kKinds) {
            if (k.kind == Fault::LostAfter) continue;  // a load changes nothing: as "close"
            SCOPED_TRACE(row.path + " " + k.name);
            EXPECT_TRUE(driver_->Click(row.option));
            const std::wstring shown = Text(row.kept);
            const int province = Selected(L"combo_Province");
            boxes_.Clear();
            Spoil(row.path, k.kind);
            EXPECT_TRUE(driver_->Click(row.option));  // the shown tab's option loads it again
            std::vector<std::wstring> want{row.told};
            // A wait that ran out is told once, by the tab, with its cause.
            const std::wstring late = L"\n服务器未应答（超时）";
            if (k.kind == Fault::Hang) want = {L"获取基本设置失败！" + late};
            if (k.kind == Fault::Hang && row.option != std::wstring(L"optBasicSetting"))
                want = {row.told + late};
            EXPECT_EQ(boxes_.All(), want);
            EXPECT_EQ(Text(row.kept), shown);
            EXPECT_EQ(Selected(L"combo_Province"), province);
            server_->ClearFaults();
            boxes_.Clear();
            server_->ClearLog();
            EXPECT_TRUE(driver_->Click(row.option));  // asked again, and read
            EXPECT_EQ(RequestsTo(row.path).size(), 1u);
            EXPECT_TRUE(boxes_.All().empty());
        }
    }
}

// Never read: the tabs show a failure view, not "暂无…" and a count of 0; a whole empty
// answer then shows the empty view. A 500 that carries the route's own list is no list either.
TEST_F(SettingsFaults, ATabNeverReadShowsItsFailureNotAnEmptyList) {
    for (const Fault kind : {Fault::Status500Text, Fault::Status500}) {
        SCOPED_TRACE(kind == Fault::Status500Text ? "500" : "500 with the route's body");
        ASSERT_TRUE(server_->Reset());
        const fixtures::DevFault down = fixtures::MakeFault(kind, -1);  // until cleared
        for (const char* path : {"/api/broadcast/areas", "/api/broadcast/search",
                                 "/api/manage/users2", "/api/manage/getservertime"})
            ASSERT_TRUE(server_->SetFault(path, down));
        OpenPage();
        EXPECT_EQ(Text(L"labSystemTime"), L"获取服务器时间失败");
        EXPECT_TRUE(driver_->Click(L"optAreaManager"));
        EXPECT_TRUE(Visible(L"hlAreaNoContent"));
        EXPECT_EQ(Text(L"labAreaNoContent"), L"获取区域列表失败！");
        EXPECT_EQ(Text(L"labRecordCount"), L"-");
        EXPECT_TRUE(driver_->Click(L"optTerminalManager"));
        EXPECT_EQ(Text(L"labTerminalNoContent"), L"获取终端列表失败！");
        EXPECT_EQ(Text(L"labTerminalNum"), L"-");
        EXPECT_TRUE(driver_->Click(L"optRightManager"));
        EXPECT_TRUE(Visible(L"labRightNoContent"));
        EXPECT_EQ(Text(L"labManagerCount"), L"-");
        EXPECT_EQ(boxes_.All(),
                  (std::vector<std::wstring>{L"获取区域列表失败！", L"获取区域列表失败！",
                                             L"获取终端列表失败！", L"获取管理员列表失败！"}));
        boxes_.Clear();

        server_->ClearFaults();
        ReplyWith("/api/broadcast/search", R"({"data":[]})");
        EXPECT_TRUE(driver_->Click(L"optTerminalManager"));
        EXPECT_EQ(Text(L"labTerminalNoContent"), L"暂无终端");
        EXPECT_EQ(Text(L"labTerminalNum"), L"0");
        EXPECT_TRUE(driver_->Click(L"optBasicSetting"));  // the clock is asked again
        EXPECT_NE(Text(L"labSystemTime"), L"获取服务器时间失败");
        EXPECT_TRUE(boxes_.All().empty());
        server_->ClearFaults();
    }
}

// A tab whose load failed keeps its own way back in the failure's place: pressed while the
// server still fails, the failure stays; pressed after, the tab shows what it read.
TEST_F(SettingsFaults, AFailedTabIsReadAgainByItsRetry) {
    struct Case {
        const wchar_t* option;
        const char* path;
        const wchar_t* retry;
        const wchar_t* failedView;
        const wchar_t* failedLine;  // the label that says what failed
        const wchar_t* told;
        const wchar_t* data;    // a label or field that shows what was read
        const wchar_t* noData;  // its text while nothing was read
    } cases[] = {
        {L"optBasicSetting", "/api/manage/smsaddr", L"btnBasicRetry", L"hlBasicLoadFailed",
         L"labBasicLoadFailed", L"获取流媒体服务器地址失败！", L"editAddr", L""},
        {L"optAreaManager", "/api/broadcast/areas", L"btnAreaRefresh", L"hlAreaNoContent",
         L"labAreaNoContent", L"获取区域列表失败！", L"labRecordCount", L"-"},
        {L"optTerminalManager", "/api/broadcast/search", L"btnTerminalRefresh",
         L"hlTerminalNoContent", L"labTerminalNoContent", L"获取终端列表失败！", L"labTerminalNum",
         L"-"},
        {L"optRightManager", "/api/manage/users2", L"btnRightRefresh", L"labRightNoContent",
         L"labRightNoContent", L"获取管理员列表失败！", L"labManagerCount", L"-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(server_->Reset());
        // Until cleared.
        ASSERT_TRUE(server_->SetFault(c.path, fixtures::MakeFault(Fault::Status500Text, -1)));
        OpenPage();  // reads the areas and the basic tab at once
        EXPECT_TRUE(driver_->Click(c.option));
        for (const bool retried : {false, true}) {
            SCOPED_TRACE(retried ? "retried while failing" : "opened");
            EXPECT_TRUE(Visible(c.failedView));
            EXPECT_TRUE(Visible(c.retry));
            EXPECT_EQ(Text(c.failedLine), c.told);
            EXPECT_EQ(Text(c.data), c.noData);
            ASSERT_FALSE(boxes_.All().empty());
            EXPECT_EQ(boxes_.All().back(), c.told);
            boxes_.Clear();
            if (!retried) {
                EXPECT_TRUE(driver_->Click(c.retry));
            }
        }
        ASSERT_TRUE(server_->ClearFaults());
        EXPECT_TRUE(driver_->Click(c.retry));
        EXPECT_TRUE(boxes_.All().empty());
        EXPECT_FALSE(Visible(c.failedView));
        EXPECT_NE(Text(c.data), c.noData);
        EXPECT_NE(Text(c.data), L"0");
    }
}

// A failed area load keeps the area names: a card's count still opens its own area.
TEST_F(SettingsFaults, AFailedAreaLoadKeepsTheAreaFilter) {
    OpenPage();
    EXPECT_TRUE(driver_->Click(L"optAreaManager"));
    ReplyWith("/api/broadcast/areas", "not json");
    EXPECT_TRUE(driver_->Click(L"btnAreaRefresh"));
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"获取区域列表失败！"});
    boxes_.Clear();
    auto* card = dynamic_cast<CAreaManagePanelUI*>(Control(L"AreaPanel_1"));
    ASSERT_NE(card, nullptr);
    ClickOn(card->FindSubControl(L"btnTerminalNum"));
    EXPECT_GT(Items(L"comboArea"), 2);  // the areas' names are still there
    EXPECT_EQ(Text(L"comboArea"), L"教学楼A");
    EXPECT_EQ(Text(L"labTerminalNum"), L"10");
    EXPECT_TRUE(boxes_.All().empty());
}

// Each change under each fault: what the user is told follows what the server holds, and
// what the page shows is what the server holds.
TEST_F(SettingsFaults, ChangesShowTheServersStateAfterALostAnswer) {
    struct Row {
        const char* what;
        const wchar_t* option;  // the tab, shown before the fault is set
        std::string path;
        const wchar_t* failed;
        std::function<void()> send;      // makes the change on the open page
        std::function<bool()> made;      // the server holds the change
        std::function<bool()> shown;     // the page shows the change
    };
    const std::vector<Row> rows = {
        {"area delete", L"optAreaManager", "/api/broadcast/deletearea", L"删除区域失败！",
         [this] {
             auto* card = dynamic_cast<CAreaManagePanelUI*>(Control(L"AreaPanel_4"));
             ASSERT_NE(card, nullptr);
             ClickOn(card->FindSubControl(L"btnDeleteArea"));
         },
         [this] {
             for (const AreaInfo& a : ServerAreas())
                 if (a.BuildingID == 4) return false;
             return true;
         },
         [this] { return Control(L"AreaPanel_4") == nullptr; }},
        {"terminal delete", L"optTerminalManager", "/api/broadcast/deletedevice", L"删除终端失败！",
         [this] {
             auto* list = ListOf(L"tlTerminalManager");
             ASSERT_NE(list, nullptr);
             for (int i = 0; i < list->GetCount(); ++i) {
                 auto* card = dynamic_cast<CTerminalManagePanelUI*>(list->GetItemAt(i));
                 kit::CControlUI* del = card ? card->FindSubControl(L"btnDeleteTerminal") : nullptr;
                 if (!del || !del->IsEnabled()) continue;
                 terminal_ = card->GetName();
                 card->FindSubControl(L"hlFunc")->SetVisible(true);  // as on hover
                 driver_->Pump();
                 ClickOn(del);
                 return;
             }
             ADD_FAILURE() << "no terminal that may be deleted";
         },
         [this] {
             std::list<TerminalInfo> all;
             EXPECT_TRUE(SearchTerminal(server_->Base(), all, -1, ""));
             for (const TerminalInfo& t : all)
                 if (std::to_wstring(t.ID) + L"_0" == terminal_) return false;
             return true;
         },
         [this] { return Control(terminal_.c_str()) == nullptr; }},
        {"rights delete", L"optRightManager", "/api/manage/deleteauth", L"操作失败！",
         [this] {
             auto* list = ListOf(L"tlRightManager");
             ASSERT_NE(list, nullptr);
             ASSERT_GT(list->GetCount(), 1);
             ClickOn(dynamic_cast<CUserAuthUI*>(list->GetItemAt(1))
                         ->FindSubControl(L"btnDeleteUserAuth"));
         },
         [this] {
             std::vector<UserRightInfo> users;
             EXPECT_TRUE(GetUsers(server_->Base(), users));
             for (const UserRightInfo& u : users)
                 if (u.UserId == "zhangmin") return false;
             return true;
         },
         [this] {
             auto* list = ListOf(L"tlRightManager");
             for (int i = 0; list && i < list->GetCount(); ++i)
                 if (dynamic_cast<CUserAuthUI*>(list->GetItemAt(i))
                         ->FindSubControl(L"btnDeleteUserAuth")
                         ->GetUserData() == L"zhangmin")
                     return false;
             return true;
         }},
        {"basic save", L"optBasicSetting", "/api/manage/UpdateFullScreen", L"关闭全屏失败！",
         [this] {
             EXPECT_TRUE(Checked(L"cbOpenFullScreen"));
             EXPECT_TRUE(driver_->Click(L"cbOpenFullScreen"));
             EXPECT_TRUE(driver_->Click(L"btnSaveSet"));
         },
         [this] {
             bool on = true;
             EXPECT_TRUE(ReadFullScreen(server_->Base(), on));
             return !on;
         },
         [this] { return !Checked(L"cbOpenFullScreen") && !page_->Basic().FullScreenSetting(); }},
        {"basic save of the timer", L"optBasicSetting", "/api/manage/UpdateOnScreen",
         L"定时设置失败！",
         [this] {
             Pick(L"comboStartTimeHour", 8);
             EXPECT_TRUE(driver_->Click(L"btnSaveSet"));
         },
         [this] {
             OnScreenInfo on;
             EXPECT_TRUE(ReadOnScreen(server_->Base(), on));
             return on.Start == "08:30";
         },
         [this] {
             return page_->Basic().OnScreenSetting().Start == "08:30" &&
                    Selected(L"comboStartTimeHour") == 8;
         }},
    };
    for (const Row& row : rows) {
        for (const KindName& k : kKinds) {
            SCOPED_TRACE(std::string(row.what) + " " + k.name);
            ASSERT_TRUE(server_->Reset());
            if (row.path == "/api/manage/UpdateFullScreen") {
                ASSERT_TRUE(UpdateFullScreen(server_->Base(), 1, "admin"));
            }
            OpenPage();
            EXPECT_TRUE(driver_->Click(row.option));
            boxes_.Clear();
            Spoil(row.path, k.kind);
            row.send();
            const bool made = row.made();
            EXPECT_EQ(row.shown(), made) << "the page shows the server's state";
            // One box: the unknown result alone, its own failure only when not made, and a
            // wait that ran out as its cause.
            const std::wstring said = made ? UnknownChangeText(true) : row.failed;
            EXPECT_EQ(Told(), std::vector<std::wstring>{WithTimeOut(said, k.kind == Fault::Hang)});
            if (k.kind == Fault::RefusedBefore || k.kind == Fault::Close) {
                EXPECT_FALSE(made);
            }
            if (k.kind == Fault::LostAfter || k.kind == Fault::Status500Text ||
                k.kind == Fault::Status500) {
                EXPECT_TRUE(made);
            }
            boxes_.Clear();
            server_->ClearFaults();
        }
    }
}

// An area add whose answer was lost: the dialog closes on what the server holds, or stays
// with what was typed; a second OK never makes a second area.
TEST_F(SettingsFaults, AnAreaAddIsNeverMadeTwice) {
    const std::string name = CommonTools::Utf8ToGbk("新楼");
    for (const KindName& k : kKinds) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(server_->Reset());
        OpenPage();
        EXPECT_TRUE(driver_->Click(L"optAreaManager"));
        boxes_.Clear();
        std::wstring kept;
        bool stayed = false;
        onDialog_ = [&](HWND w, const std::wstring& cls) {
            if (cls != L"AddAreaWndUI") return false;
            onDialog_ = nullptr;
            EXPECT_TRUE(driver_->Type(L"editAddAreaName", L"新楼"));
            Spoil("/api/broadcast/addarea", k.kind);
            EXPECT_TRUE(driver_->Click(L"btnOk"));
            if (!platform::IsWindow(w)) return true;  // closed: the server holds it
            stayed = true;
            kept = driver_->Find(w, L"editAddAreaName")->GetText();
            server_->ClearFaults();
            EXPECT_TRUE(driver_->Click(L"btnOk"));  // the second OK
            if (platform::IsWindow(w)) {
                EXPECT_TRUE(driver_->Click(L"btnCancel"));
            }
            return true;
        };
        EXPECT_TRUE(driver_->Click(L"btnAddArea"));
        int copies = 0, id = 0;
        for (const AreaInfo& a : ServerAreas())
            if (a.BuildingName == name) ++copies, id = a.BuildingID;
        EXPECT_EQ(copies, 1);
        if (stayed) {
            EXPECT_EQ(kept, L"新楼");
        }
        const std::vector<std::wstring> told = Told();
        ASSERT_FALSE(told.empty());
        if (k.kind == Fault::Hang) {
            // One box: the dialog's own, with the wait that ran out as its cause.
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(fixtures::EndsWith(told[0], L"\n服务器未应答（超时）"))
                << platform::WideToUtf8(told[0]);
        }
        if (k.kind == Fault::RefusedBefore || k.kind == Fault::Close) {
            EXPECT_TRUE(stayed);
            EXPECT_EQ(told.back(), L"添加区域失败！");
        }
        if (k.kind == Fault::LostAfter || k.kind == Fault::Status500Text ||
            k.kind == Fault::Status500 || k.kind == Fault::Unreadable) {
            EXPECT_FALSE(stayed);
            EXPECT_EQ(told.back(), UnknownChangeText(true));
        }
        EXPECT_NE(Control((L"AreaPanel_" + std::to_wstring(id)).c_str()), nullptr)
            << "the page shows the new area";
        boxes_.Clear();
        server_->ClearFaults();
    }
}

}  // namespace
