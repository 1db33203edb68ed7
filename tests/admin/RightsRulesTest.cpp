// The rules of the administrators' rights: terminal keys to the saved maps (with the rights
// the picker never loaded kept), the row's height and button padding, the search numbering.

#include <gtest/gtest.h>

#include "CommonTools/CodePage.h"
#include "admin/CUserAuthUI.h"
#include "admin/TerminalKey.h"
#include "admin/UserAuthLayout.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/layout/CTileLayoutUI.h"

// Calls the rights helpers directly and builds CUserAuthUI rows in memory, so no server or page
// takes part. Most tests walk a table of cases. The row tests compare the control with
// RowLayoutFor or with the record it was built from, so the sizing rule and the widget cannot
// drift apart unnoticed. Names go in as GBK bytes and are expected back as wide text. The tests
// share no state and can run in any order.
TEST(RightsKeys, SplitAndSavedMaps) {
    int id = 0, extend = 0;
    EXPECT_TRUE(SplitTerminalKey(L"12_1", id, extend));
    EXPECT_EQ(id, 12);
    EXPECT_EQ(extend, 1);
    // Only the refusal is checked; what id and extend hold after a key without an underscore is
    // left open.
    EXPECT_FALSE(SplitTerminalKey(L"12", id, extend)) << "an area's user data";
    EXPECT_EQ(TerminalKey(12, 0), L"12_0");

    // devices and extends are the ids saved before. The result is the selected keys plus each
    // saved id whose key is not in loaded: 6_0 was loaded but is not selected, so 6 goes, while
    // 139 was never loaded and stays.
    struct Case {
        const char* what;
        std::set<std::wstring> selected, loaded;
        std::vector<int> devices, extends;
        std::vector<int> wantDevices, wantExtends;
    } cases[] = {
        {"flag 0 to Devices, any other to Extends, same id both",
         {L"12_0", L"12_1", L"3_0", L"7_2"},
         {L"12_0", L"12_1", L"3_0", L"7_2"},
         {},
         {},
         {3, 12},
         {7, 12}},
        {"a loaded right that was removed is dropped",
         {L"5_0"},
         {L"5_0", L"6_0", L"9_1"},
         {5, 6},
         {9},
         {5},
         {}},
        {"rights on terminals never loaded are kept as they were",
         {L"5_0"},
         {L"5_0", L"6_0"},
         {5, 6, 139},
         {110},
         {5, 139},
         {110}},
        {"nothing selected, nothing loaded: only the kept ones", {}, {}, {1}, {2}, {1}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UserRightInfo u =
            RightsFromKeys("liqiang", c.selected, c.loaded, c.devices, c.extends);
        EXPECT_EQ(u.UserId, "liqiang");
        // Both members are maps by id, so the wanted lists must be written ascending: 3 before 12,
        // although the string set puts 12_0 before 3_0.
        std::vector<int> devices, extends;
        for (const auto& [k, name] : u.Devices) {
            devices.push_back(k);
            EXPECT_EQ(name, "");
        }
        for (const auto& [k, name] : u.Extends) extends.push_back(k);
        EXPECT_EQ(devices, c.wantDevices);
        EXPECT_EQ(extends, c.wantExtends);
    }
}

TEST(RightsRows, HeightAndButtonPaddingByDevicesAndColumns) {
    EXPECT_EQ(IconsPerLineFor(1366), 4);
    EXPECT_EQ(IconsPerLineFor(1666), 4);
    EXPECT_EQ(IconsPerLineFor(1667), 7);
    // Tiles fill lines of perLine, rounded up: 9 devices take three lines at 4 columns (105 high)
    // but two at 7 (70 high). A single line, even an empty one, gives 50. A pad of -1 marks these
    // single-line rows.
    struct Case {
        int devices, perLine, height, pad;
    } cases[] = {
        {0, 4, 50, -1}, {5, 4, 70, 0},  {7, 4, 70, 0},  {9, 4, 105, 30},
        {0, 7, 50, -1}, {5, 7, 50, -1}, {7, 7, 50, -1}, {9, 7, 70, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.devices) + " devices, " + std::to_string(c.perLine));
        UserRightInfo u;
        u.UserId = "t";
        // Devices and Extends both count.
        for (int i = 0; i < c.devices; ++i) (i % 2 ? u.Extends : u.Devices)[100 + i] = "d";
        CUserAuthUI row(u, 1, c.perLine);
        EXPECT_EQ(row.GetFixedHeight(), c.height);
        EXPECT_EQ(RowLayoutFor(c.devices, c.perLine).height, c.height);
        // Odd steps went to Extends, so 9 devices means 5 and 4, all with different ids.
        EXPECT_EQ(row.GetDeviceTiles()->GetCount(), c.devices);
        EXPECT_EQ(row.GetDeviceTiles()->GetColumns(), c.perLine);
        auto* edit = dynamic_cast<kit::CButtonUI*>(row.FindSubControl(L"btnEditUserAuth"));
        auto* del = dynamic_cast<kit::CButtonUI*>(row.FindSubControl(L"btnDeleteUserAuth"));
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(del, nullptr);
        // The -1 of a single-line row reaches the buttons as a top padding of 0.
        EXPECT_EQ(edit->GetPadding().top, c.pad < 0 ? 0 : c.pad);
        EXPECT_EQ(del->GetPadding().top, c.pad < 0 ? 0 : c.pad);
        EXPECT_EQ(edit->GetUserData(), L"t");
    }
    // Zero columns count as one: five lines of 35 make 175.
    EXPECT_EQ(RowLayoutFor(5, 0).height, 175) << "no division by zero columns";
}

TEST(RightsRows, TypeTextAndCells) {
    EXPECT_EQ(UserTypeText(1), L"教师");
    EXPECT_EQ(UserTypeText(2), L"学生");
    // Any type other than 1 and 2 reads as administrator, zero and negatives included.
    for (int t : {0, 3, -1}) EXPECT_EQ(UserTypeText(t), L"管理员");
    UserRightInfo u;
    u.UserId = "zhangmin";
    u.UserName = CommonTools::Utf8ToGbk("张敏");
    u.UserType = 1;
    // Given out of order on purpose: 111 must come before 113, and the extend 110 last despite its
    // lowest id.
    u.Devices = {{113, CommonTools::Utf8ToGbk("音频-13号终端")}, {111, "B"}};
    u.Extends = {{110, "A"}};
    CUserAuthUI row(u, 3, 4);
    EXPECT_EQ(row.GetClass(), L"UserAuth");
    ASSERT_EQ(row.GetCount(), 6);
    EXPECT_EQ(row.GetItemAt(0)->GetText(), L"3");
    EXPECT_EQ(row.GetItemAt(1)->GetText(), L"教师");
    EXPECT_EQ(row.GetItemAt(2)->GetText(), L"张敏");
    EXPECT_EQ(row.GetItemAt(3)->GetText(), L"zhangmin");
    // Devices in ascending id, then the extends.
    kit::CTileLayoutUI* tiles = row.GetDeviceTiles();
    EXPECT_EQ(tiles->GetItemAt(0)->GetText(), L"B");
    EXPECT_EQ(tiles->GetItemAt(1)->GetText(), L"音频-13号终端");
    EXPECT_EQ(tiles->GetItemAt(1)->GetToolTip(), L"音频-13号终端");
    EXPECT_EQ(tiles->GetItemAt(2)->GetText(), L"A");
}

TEST(RightsSearch, NumbersCountHiddenUsers) {
    std::vector<UserRightInfo> users(4);
    const char* names[] = {"Wang Fang", "李强", "wangxiao", "WANG"};
    for (int i = 0; i < 4; ++i) users[i].UserName = CommonTools::Utf8ToGbk(names[i]);
    // shown holds indexes into the whole list, so hidden users leave gaps: "wang" skips 1.
    struct Case {
        const wchar_t* search;
        std::vector<int> shown;
    } cases[] = {
        {L"", {0, 1, 2, 3}}, {L"wang", {0, 2, 3}},  // upper-case names match a lower-case search
        {L"李", {1}},        {L"fang", {0}},       {L"zzz", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownUserIndexes(users, c.search), c.shown);
    EXPECT_EQ(DeviceColumnWidth(1920), 1180);
    // The width is the screen less 740, held at 0 when that would be negative.
    EXPECT_EQ(DeviceColumnWidth(600), 0);
}
