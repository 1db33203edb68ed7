// File icons by extension, and the read-only detail view of a task.

#include <gtest/gtest.h>
#include <map>

#include "CommonTools/StringConvert.h"
#include "EditorFixture.h"
#include "broadcast/editor/FileIcons.h"
#include "kit/core/layout/CContainerUI.h"
#include "service/BroadcastService.h"
#include "service/TerminalService.h"

// Checks two things: the lookup from a file name to its icon string, and the editor opened as a
// read-only view of a task. The detail tests follow one route: a BroadcastInfo is filled by hand
// or fetched from the emulator, Open takes it, then FillDetailLists and ShowDetailView run in that
// order. After that the controls are read by name. Every icon case also goes through the plain
// function, with no window needed.
TEST(FileIcons, ByWholeExtensionWithoutCase) {
    const std::wstring audio = L"file='web/选择音频.png' dest='20,10,74,66'";
    const std::wstring text = L"file='web/选择文本.png' dest='20,10,74,66'";
    const std::wstring picture = L"file='web/选择图片.png' dest='20,10,72,62'";
    // The extension is what follows the last dot, matched whole: "c.tar.PNG" counts as a picture,
    // while "a.p" and "a.mp", mere beginnings of "mp3", get no icon. A missing dot and an empty
    // extension ("x.") both give the empty string.
    const std::pair<const wchar_t*, std::wstring> cases[] = {
        {L"a.mp3", audio},   {L"a.MP3", audio}, {L"x.", L""},         {L"noext", L""},
        {L"a.p", L""},       {L"a.mp", L""},    {L"b.docx", text},    {L"c.tar.PNG", picture},
        {L"files/d.wav", audio},
    };
    for (const auto& [name, icon] : cases) EXPECT_EQ(FileIconOf(name), icon) << name;
}

TEST_F(EditorTest, DetailViewListsTheTaskReadOnly) {
    BroadcastInfo info;
    info.ID = 3;
    info.Type = 99;
    info.Name = CommonTools::WStringToString(L"午间广播");
    info.Devices = {{101, CommonTools::WStringToString(L"一号"), ""}, {102, "b", ""}};
    info.Extends = {{110, "c", ""}};
    auto file = [](const char* id, const std::wstring& name, const char* path) {
        ResourceFileInfo f;
        f.ID = id;
        f.Name = CommonTools::WStringToString(name);
        f.WebPath = path;
        return f;
    };
    info.Files = {file("1", L"song.mp3", "files/1.mp3"), file("2", L"clip.mp4", "files/2.mp4"),
                  file("3", L"nodot", "files/3")};
    CAddBroadcastWndUI* e = Open(1, info, true, true);
    e->FillDetailLists();
    e->ShowDetailView();
    auto count = [&](const wchar_t* name) {
        return dynamic_cast<kit::CContainerUI*>(driver_->Find(name))->GetCount();
    };
    // Devices and Extends share one list: 2 devices and 1 extension make 3 rows, and the count
    // label has to agree.
    EXPECT_EQ(count(L"tlTerminal"), 3);
    EXPECT_EQ(driver_->Find(L"labSelTerminalCount")->GetText(), L"3");
    EXPECT_EQ(count(L"tlSelFile"), 2);  // the path without '.' has no tile
    EXPECT_EQ(count(L"tlBroadDetailSelFile"), 3);
    auto* lines = dynamic_cast<kit::CContainerUI*>(driver_->Find(L"tlBroadDetailSelFile"));
    EXPECT_EQ(lines->GetItemAt(0)->GetText(), L"1、song.mp3");
    EXPECT_EQ(lines->GetItemAt(2)->GetText(), L"3、nodot");
    EXPECT_EQ(driver_->Find(L"labSelFileCount")->GetText(), L"3");
    // The key is the id and a suffix, 1 for an extension, so terminal 110 from Extends is selected
    // as "110_1".
    EXPECT_EQ(e->TerminalPage().SelectedKeys().count(L"110_1"), 1u);
    EXPECT_EQ(e->Record().editState, 2);
    EXPECT_EQ(driver_->Find(L"labWndName")->GetText(), L"广播详情");
    auto* tiles = dynamic_cast<kit::CContainerUI*>(driver_->Find(L"tlSelFile"));
    EXPECT_FALSE(tiles->GetItemAt(0)->IsEnabled());
    for (const wchar_t* name : {L"editBroadName", L"hlBroadType", L"dtStartDay", L"dtEndDay",
                                L"btnSelStartTime", L"btnSelEndTime", L"comboPlayMode",
                                L"comboLevel", L"optAsWeek", L"optAsNoCycle", L"btnSelTerminal",
                                L"btnSelFile", L"hlWeek"})
        if (kit::CControlUI* c = driver_->Find(name)) {
            EXPECT_FALSE(c->IsEnabled()) << name;
        }
    // The last button now reads "关闭" and closes with 2, saving nothing.
    EXPECT_EQ(driver_->Find(L"btnComplete"), nullptr);
    kit::CControlUI* close = driver_->Find(L"btnClose");
    ASSERT_NE(close, nullptr);
    kit::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = close;
    e->Notify(msg);
    EXPECT_EQ(e->Result(), 2);
    EXPECT_TRUE(RequestsTo("/api/broadcast/update").empty());
}

// The detail's terminals whose names GBK cannot hold are listed whole, as the server holds
// them: task 1 runs on terminals 101 and 102 of the emulator.
TEST_F(EditorTest, DetailViewShowsTerminalNamesWhole) {
    const struct {
        int id;
        const char* name;
    } renamed[] = {{101, "𪚥终端"}, {102, "🎵终端ñ"}};
    // The renames must succeed before the record is fetched, or the rows would be compared with
    // names the server never took.
    for (const auto& r : renamed)
        ASSERT_TRUE(EditDeviceUtf8(server_.Base(), r.id, r.name, "", "admin", 2, 0));
    BroadcastInfo info;
    ASSERT_TRUE(GetBroadDetailByBroadId(server_.Base(), 1, info));
    CAddBroadcastWndUI* e = Open(1, info, true, true);
    e->FillDetailLists();
    e->ShowDetailView();
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> rows;  // id: text, tip
    auto* list = dynamic_cast<kit::CContainerUI*>(driver_->Find(L"tlTerminal"));
    ASSERT_NE(list, nullptr);
    // Rows are keyed by the terminal id in their user data, so their order in the list does not
    // matter. Child 0 carries the name both as text and as tooltip.
    for (int i = 0; i < list->GetCount(); ++i)
        if (auto* row = dynamic_cast<kit::CContainerUI*>(list->GetItemAt(i)))
            rows[row->GetUserData()] = {row->GetItemAt(0)->GetText(),
                                        row->GetItemAt(0)->GetToolTip()};
    using Shown = std::pair<std::wstring, std::wstring>;
    // Indexing the map with an id that has no row yields two empty strings, so a missing terminal
    // fails the comparison.
    EXPECT_EQ(rows[L"101"], (Shown{L"𪚥终端", L"𪚥终端"}));
    EXPECT_EQ(rows[L"102"], (Shown{L"🎵终端ñ", L"🎵终端ñ"}));
}
