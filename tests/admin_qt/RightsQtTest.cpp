// The administrators' rights tab and the rights editor drawn by the real backend against the
// emulator, on a large and on a small screen. Each grab is checked where a user reads it: the
// selected tab, every row's terminals inside its own row and column, its red delete button;
// the editor's title, count, chosen terminals and the checked rows of its tree.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "AdminGrabChecks.h"
#include "QtTestSupport.h"
#include "admin/CAddUserWndUI.h"
#include "admin/CSystemSettingWnd.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "service/PlatformService.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

using namespace admin_qt_test;
using namespace kitqt_test;

namespace {

kit::CTreeNodeUI* Node(const CAddUserWndUI& editor, const std::wstring& key) {
    kit::CTreeViewUI* tree = editor.Picker().Tree();
    for (int i = 0; tree && i < tree->GetCount(); ++i)
        if (tree->GetItemAt(i)->GetUserData() == key)
            return dynamic_cast<kit::CTreeNodeUI*>(tree->GetItemAt(i));
    return nullptr;
}

const QColor kCyan(0x26, 0xfd, 0xfd);       // a chosen terminal, the count
const QColor kRemoveRed(0xe0, 0x4f, 0x4f);  // a chosen terminal's remove button
const QColor kDeleteRed(0xe0, 0x5a, 0x5a);  // a row's delete button
const QColor kCheckedRow(0x16, 0x4a, 0x54);
const QColor kTileText(0xb5, 0xbe, 0xbf);

// Each administrator's row: its terminals inside the row and inside the devices column,
// each with its name, and the row's red delete button.
void ExpectRightsRows(const QImage& grab, kit::CPaintManagerUI& pm, std::size_t rows) {
    auto* list = dynamic_cast<kit::CContainerUI*>(Named(pm, L"tlRightManager"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(static_cast<std::size_t>(list->GetCount()), rows);
    const QRect column = RectOf(Named(pm, L"labAutoWidth"));
    for (int i = 0; i < list->GetCount(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        auto* row = dynamic_cast<kit::CContainerUI*>(list->GetItemAt(i));
        ASSERT_NE(row, nullptr);
        const QRect r = RectOf(row);
        auto* tiles = dynamic_cast<kit::CContainerUI*>(row->GetItemAt(4));
        ASSERT_NE(tiles, nullptr);
        ASSERT_GT(tiles->GetCount(), 0);
        for (int t = 0; t < tiles->GetCount(); ++t) {
            const QRect tile = RectOf(tiles->GetItemAt(t));
            EXPECT_TRUE(r.contains(tile)) << "terminal " << t << " outside its row";
            EXPECT_GE(tile.left(), column.left()) << "terminal " << t;
            EXPECT_LE(tile.right(), column.right()) << "terminal " << t << " past the column";
            EXPECT_GT(PixelsNear(grab, tile, kTileText, 50), 30) << "terminal " << t;
        }
        kit::CControlUI* remove = row->FindSubControl(L"btnDeleteUserAuth");
        ASSERT_NE(remove, nullptr);
        EXPECT_GT(PixelsNear(grab, RectOf(remove), kDeleteRed, 30), 40);
    }
}

// The editor: its title, the count in cyan, each chosen terminal that the list shows whole
// with its cyan name and red remove button, no row past the list's edge.
void ExpectEditor(const QImage& grab, CAddUserWndUI& editor, const std::wstring& count) {
    kit::CPaintManagerUI& pm = editor.GetPaintManager();
    EXPECT_GT(PixelsNear(grab, RectOf(Named(pm, L"labWndName")), kWhite, 60), 80);
    kit::CControlUI* shown = Named(pm, L"labSelTerminalCount");
    EXPECT_EQ(shown->GetText(), count);
    EXPECT_GT(PixelsNear(grab, RectOf(shown), kCyan, 60), 15);
    auto* chosen = dynamic_cast<kit::CContainerUI*>(Named(pm, L"tlTerminal"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(std::to_wstring(chosen->GetCount()), count);
    const QRect list = RectOf(chosen);
    int whole = 0;
    for (int i = 0; i < chosen->GetCount(); ++i) {
        auto* row = dynamic_cast<kit::CContainerUI*>(chosen->GetItemAt(i));
        const QRect r = RectOf(row);
        EXPECT_LE(r.right(), list.right()) << "chosen " << i << " past the list";
        if (!list.contains(r)) continue;  // scrolled out of sight
        ++whole;
        EXPECT_GT(PixelsNear(grab, r.adjusted(0, 0, -40, 0), kCyan, 60), 30) << "chosen " << i;
        EXPECT_GT(
            PixelsNear(grab, RectOf(row->FindSubControl(L"btnTerminalDelete")), kRemoveRed, 30), 60)
            << "chosen " << i;
    }
    EXPECT_GE(whole, std::min(chosen->GetCount(), 16));
}

// A tree row of a checked terminal is lit, one of an unchecked terminal is not.
void ExpectTreeRow(const QImage& grab, const CAddUserWndUI& editor, const std::wstring& key,
                   bool checked) {
    kit::CTreeNodeUI* node = Node(editor, key);
    ASSERT_NE(node, nullptr) << platform::WideToUtf8(key);
    const QRect r = RectOf(node);
    EXPECT_EQ(PixelsNear(grab, QRect(r.left() + 150, r.top() + 3, 20, r.height() - 6), kCheckedRow,
                         6) > 40,
              checked)
        << platform::WideToUtf8(key);
}

}  // namespace

TEST(RightsOnScreen, RightsTabAndEditor) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    const std::string home = std::getenv("PELIMOR_HOME");
    std::filesystem::create_directories(home);
    std::filesystem::copy_file(
        std::string(std::getenv("PELIMOR_SOURCE_DIR")) + "/admin/city_ASCII.json",
        home + "/city_ASCII.json", std::filesystem::copy_options::overwrite_existing);
    g_strServerAddr = server.Base();
    g_strBasicAddr = server.Base();
    g_strRMLoginClusterUserID = "admin";
    g_strToken = "tk-admin-0001";
    g_nUserClass = 2;
    g_bFirstLoad = false;
    // A third administrator with a long device list and a long device name.
    UserRightInfo wang;
    wang.UserId = "wangfang";
    for (int id = 101; id <= 119; ++id) wang.Devices[id] = "";
    wang.Extends[120] = "";
    ASSERT_TRUE(SaveUserAuth(server.Base(), wang, 1));
    struct Size {
        int cx, cy;
        const char* name;
    } sizes[] = {{1920, 1080, "1920x1080"}, {1366, 768, "1366x768"}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.name);
        platform::ScreenMetrics metrics;
        metrics.screen = {s.cx, s.cy};
        metrics.workArea = {0, 0, s.cx, s.cy - 40};
        platform::SetScreenMetrics(metrics);
        CSystemSettingWnd page(RECT{0, 0, s.cx, s.cy - 40 - 58});
        page.Create(0, L"Pelimor-设置", kit::WS_POPUP, 0, 0, 0, s.cx, s.cy - 98);
        SetMainFrameWindow(page.GetHWND());
        page.ShowWindow(true, false);
        ASSERT_TRUE(WaitFor([&] { return page.Clock().IsRunning(); }));
        auto* rights =
            dynamic_cast<kit::COptionUI*>(page.GetPaintManager().FindControl(L"optRightManager"));
        ASSERT_NE(rights, nullptr);
        rights->Selected(true);
        ASSERT_TRUE(WaitFor([&] { return page.Rights().GetUserRights().size() == 3; }));
        Settle();
        {
            const QImage grab = Grab(page.GetHWND(), std::string("rights-tab-") + s.name);
            ASSERT_FALSE(grab.isNull());
            ExpectSelectedTab(grab, page.GetPaintManager(), L"optRightManager");
            ExpectRightsRows(grab, page.GetPaintManager(), 3);
        }

        // The editor: add mode with the teachers offered and two areas chosen.
        PlatformUserMap users;
        ASSERT_EQ(GetPlatformUsers(users, 1), 0);
        ASSERT_EQ(GetPlatformUsers(users, 2), 0);
        CAddUserWndUI editor(std::vector<int>(), std::string(), users);
        editor.Create(page.GetHWND(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
        editor.CenterWindow();
        editor.ShowWindow(true, false);
        ASSERT_TRUE(WaitFor([&] { return Node(editor, L"1") != nullptr; }));
        Settle();
        for (const wchar_t* area : {L"1", L"3"}) {
            kit::TNotifyUI msg;
            msg.pSender = Node(editor, area)->GetExtraButton();
            editor.SelectAreaTerminals(msg);
        }
        Node(editor, L"2")->SetExpanded(false);  // a collapsed area
        Settle();
        {
            const QImage grab = Grab(editor.GetHWND(), std::string("rights-editor-add-") + s.name);
            ASSERT_FALSE(grab.isNull());
            ExpectEditor(grab, editor, L"19");
        }
        platform::DestroyWindow(editor.GetHWND());
        RunUntilIdle();

        // Edit mode for the administrator, his terminals checked and listed.
        CAddUserWndUI edit(std::vector<int>{101, 102, 103, 104, 105, 106, 107, 108},
                           std::vector<int>{110}, "admin", users);
        edit.Create(page.GetHWND(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
        edit.CenterWindow();
        edit.ShowWindow(true, false);
        ASSERT_TRUE(WaitFor([&] { return edit.Picker().SelectedKeys().size() == 9; }));
        Settle();
        {
            const QImage grab = Grab(edit.GetHWND(), std::string("rights-editor-edit-") + s.name);
            ASSERT_FALSE(grab.isNull());
            ExpectEditor(grab, edit, L"9");
            ExpectTreeRow(grab, edit, L"101_0", true);
            ExpectTreeRow(grab, edit, L"109_0", false);
        }
        platform::DestroyWindow(edit.GetHWND());
        SetMainFrameWindow(0);
        platform::DestroyWindow(page.GetHWND());
        RunUntilIdle();
    }
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
