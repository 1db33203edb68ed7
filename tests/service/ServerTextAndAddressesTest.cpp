// Names as the server keeps them, and every address the program builds from a name.

#include <gtest/gtest.h>

#include "CommonTools/CodePage.h"
#include "platform/strings/Utf8Wide.h"
#include "service/AreaService.h"
#include "service/BroadcastService.h"
#include "service/DeployService.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "service/ResourceService.h"
#include "service/ServiceEnvelope.h"
#include "service/TerminalService.h"
#include "service/WebAddresses.h"
#include "tests/service/BroadcastRequestTable.h"

namespace {

using broadcasttest::Gbk;

// Checks that names outside GBK survive the way to the server and back, and that addresses built
// from names are encoded correctly. The emulator tests share one path: store texts, read them
// through the lists and records that carry them, compare the UTF-8 field with what was sent and
// the plain field with its GBK conversion, then save what was read and look again. Occurrences are
// collected as Seen rows and counted, so a list that lacks the record cannot pass unnoticed. Each
// test has its own login and emulator; the last two tests work without a server.
class ServerTextTest : public ::testing::Test {
protected:
    broadcasttest::BroadcastLogin login;
    fixtures::DevServer server;
};

// GBK cannot hold these; the records keep the server's own text beside the GBK one.
TEST_F(ServerTextTest, TerminalNamesArriveWholeBesideTheirGbkForm) {
    // The ids are terminals the emulator already has; the test changes their texts and adds none.
    // The last case has an empty position, which must stay empty.
    struct Case {
        int id;
        const char* name;
        const char* position;
    } cases[] = {
        {101, "Emoji终端😀🔊📢", "一层"},
        {102, "Señor Müller", "Ørsted 3"},
        {103, "𠀀字终端", ""},
    };
    // All three are changed before the list is read, so one request shows them side by side.
    for (const Case& c : cases)
        ASSERT_TRUE(EditDeviceUtf8(server.Base(), c.id, c.name, c.position, "admin", 0, 0));
    std::list<TerminalInfo> all, area;
    ASSERT_TRUE(SearchTerminal(server.Base(), all, -1, ""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Points into the list, which stays unchanged for as long as the pointer is used.
        const TerminalInfo* t = nullptr;
        for (const TerminalInfo& each : all)
            if (each.ID == c.id) t = &each;
        // Stops here if the terminal is not listed, as the lines below read through the pointer.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->DeviceNameUtf8, c.name);
        EXPECT_EQ(t->PositionUtf8, c.position);
        // The GBK form is what GBK holds of it, as before.
        EXPECT_EQ(t->DeviceName, CommonTools::Utf8ToGbk(c.name));
        // Sent back unchanged, it comes back byte for byte.
        ASSERT_TRUE(EditDeviceUtf8(server.Base(), t->ID, t->DeviceNameUtf8, t->PositionUtf8,
                                   "admin", t->DeviceType, t->Extend));
    }
    // Reads the list again to see what the server kept after the texts were sent back. The first
    // pass already proved that terminal 101 is listed.
    all.clear();
    ASSERT_TRUE(SearchTerminal(server.Base(), all, -1, ""));
    for (const TerminalInfo& t : all)
        if (t.ID == 101) {
            EXPECT_EQ(t.DeviceNameUtf8, "Emoji终端😀🔊📢");
        }
}

TEST_F(ServerTextTest, FoldersThatGbkWouldMergeKeepTheirOwnNames) {
    // The two names differ only in the emoji, which GBK lacks, so their GBK forms would be the
    // same.
    for (const char* name : {"音乐🎵", "音乐🎶"}) {
        // The body as another client of the server sends it.
        const std::string body = std::string(R"({"data":{"Level":1,"Name":")") + name +
                                 R"(","PID":"","UserID":"admin"},"token":")" + g_strToken + "\"}";
        std::string reply;
        // Posts the body directly because AddResourceFolder takes its name in GBK, where the
        // difference would be gone before the request was sent.
        ASSERT_TRUE(HttpPostReply(ServerUrl(server.Base(), "api/resource/AddFolder"), body, reply));
    }
    std::vector<ResourceFolderInfo> folders;
    std::vector<ResourceFileInfo> files;
    ASSERT_TRUE(GetResourceFilesAndFolders(server.Base(), folders, files, 0));
    // Name is wide text, so the two folders can be told apart. Had either lost its emoji, the
    // count would be below 2.
    int found = 0;
    for (const ResourceFolderInfo& f : folders)
        if (f.Name == L"音乐🎵" || f.Name == L"音乐🎶") ++found;
    EXPECT_EQ(found, 2);
    // The download address is built from this path, so each file in the list needs it, not only
    // those with unusual names.
    for (const ResourceFileInfo& f : files) EXPECT_FALSE(f.WebPathUtf8.empty()) << f.ID;
}

// An area, a terminal under it and an administrator whose names GBK cannot hold: every list
// that carries them keeps the server's own text beside the GBK one, nested lists too.
TEST_F(ServerTextTest, AreaTerminalAndAdministratorNamesArriveWholeInEveryList) {
    // Each text mixes characters GBK has with some it lacks, so its GBK conversion differs from
    // the original and a field filled from the wrong source is noticed.
    const std::string area = "新楼😀Ab", address = "东侧ñ", device = "Emoji终端😀", where = "3层😀",
                      user = "t😀1";
    // Area 3 holds terminal 107 (a video terminal, on the live list), which task 3 runs.
    ASSERT_TRUE(UpdateAreaUtf8(server.Base(), "3", area, address, 2, "admin", "S-DEMO-01", 1));
    ASSERT_TRUE(EditDeviceUtf8(server.Base(), 107, device, where, "admin", 2, 0));
    // Only the id is set, in UTF-8; the name is left empty. The terminals are keys with empty
    // values, as their names come from the server and are checked further down.
    UserRightInfo rights;
    rights.UserIdUtf8 = user;
    rights.Devices[101] = "";
    rights.Devices[107] = "";
    // Mode 1 stores a new administrator; the change further down uses mode 2.
    ASSERT_TRUE(SaveUserAuth(server.Base(), rights, 1));

    std::list<AreaInfo> areas, notPart;
    std::list<LiveBuildingInfo> live;
    std::vector<RunningDeviceInfo> running;
    std::vector<UserRightInfo> users;
    // The five lists are read only after all three changes, so each must already show the new
    // texts.
    ASSERT_TRUE(GetAreas(server.Base(), areas));
    ASSERT_TRUE(GetNotPartArea(server.Base(), notPart));
    ASSERT_TRUE(GetLiveDevices(server.Base(), live));
    ASSERT_TRUE(GetRunningDevices(server.Base(), 3, running));
    ASSERT_TRUE(GetUsers(server.Base(), users));

    // One place where a text turned up: the list it was found in, both forms as received, and the
    // text that was sent.
    struct Seen {
        const char* where;
        std::string utf8, gbk;
        // A reference, not a copy: it must be bound to one of the strings at the top of the test,
        // which outlive the vector. A temporary would leave it dangling.
        const std::string& sent;
    };
    std::vector<Seen> seen;
    // Shared by the two area lists; each adds two rows for area 3, its name and its address.
    auto areaIn = [&](const char* list, const std::list<AreaInfo>& from) {
        for (const AreaInfo& a : from)
            if (a.BuildingID == 3) {
                seen.push_back({list, a.BuildingNameUtf8, a.BuildingName, area});
                seen.push_back({list, a.BuildingAddrUtf8, a.BuildingAddr, address});
            }
    };
    areaIn("areas", areas);
    areaIn("areas not in a part", notPart);
    // Area 3 gives three rows: the building's name, then name and position of terminal 107 from
    // the list nested inside it.
    for (const LiveBuildingInfo& b : live) {
        if (b.buildingId != 3) continue;
        seen.push_back({"live building", b.buildingNameUtf8, b.buildingName, area});
        for (const TerminalInfo& t : b.infos)
            if (t.ID == 107) {
                seen.push_back({"live terminal", t.DeviceNameUtf8, t.DeviceName, device});
                seen.push_back({"live terminal", t.PositionUtf8, t.Position, where});
            }
    }
    // This record also repeats the building's name, so it adds three rows.
    for (const RunningDeviceInfo& d : running)
        if (d.ID == 107) {
            seen.push_back({"running device", d.DeviceNameUtf8, d.DeviceName, device});
            seen.push_back({"running device", d.PositionUtf8, d.Position, where});
            seen.push_back({"running device", d.BuildingNameUtf8, d.BuildingName, area});
        }
    for (const UserRightInfo& u : users)
        if (u.UserIdUtf8 == user) {
            seen.push_back({"administrator id", u.UserIdUtf8, u.UserId, user});
            // The name was never sent, yet the server is expected to give the id in its place.
            seen.push_back({"administrator name", u.UserNameUtf8, u.UserName, user});
            // at() throws if terminal 107 is missing from either map, which fails the test at
            // once.
            seen.push_back({"administrator's terminal", u.DevicesUtf8.at(107), u.Devices.at(107), device});
        }
    // Joined for the failure message, so a wrong count shows which list is short or has a
    // duplicate.
    std::string wheres;
    for (const Seen& s : seen) wheres += std::string(s.where) + "; ";
    // Two rows from each area list make 4, then 3 from the live list, 3 from the running devices
    // and 3 from the administrator: 13.
    ASSERT_EQ(seen.size(), 13u) << wheres;
    for (const Seen& s : seen) {
        SCOPED_TRACE(std::string(s.where) + " " + s.sent);
        EXPECT_EQ(s.utf8, s.sent);
        EXPECT_EQ(s.gbk, CommonTools::Utf8ToGbk(s.sent));
    }

    // What came goes back byte for byte: the area renamed to itself, the administrator's
    // rights changed and then taken away under his own id.
    for (const AreaInfo& a : areas)
        if (a.BuildingID == 3) {
            // Sends the record exactly as it was read, floors and school included, so any
            // difference found afterwards comes from the round trip.
            ASSERT_TRUE(UpdateAreaUtf8(server.Base(), "3", a.BuildingNameUtf8, a.BuildingAddrUtf8,
                                       a.FloorNumber, "admin", a.Schoolid, 1));
        }
    areas.clear();
    ASSERT_TRUE(GetAreas(server.Base(), areas));
    for (const AreaInfo& a : areas)
        if (a.BuildingID == 3) {
            EXPECT_EQ(a.BuildingNameUtf8, area);
        }
    // Taken by value because a terminal is added to it before saving; the list itself stays as it
    // was read.
    for (UserRightInfo u : users)
        if (u.UserIdUtf8 == user) {
            u.Devices[102] = "";
            ASSERT_TRUE(SaveUserAuth(server.Base(), u, 2));
            // Uses the id from the record that came back, which shows that the received form is
            // good enough to address the administrator.
            ASSERT_TRUE(DeleteUserAuth(server.Base(), UserIdUtf8Of(u)));
        }
    users.clear();
    ASSERT_TRUE(GetUsers(server.Base(), users));
    for (const UserRightInfo& u : users) EXPECT_NE(u.UserIdUtf8, user);
}

// A task whose name, rich text, file and music GBK cannot hold: every record that carries them
// keeps the server's own text, and the task saved unchanged leaves the server's bytes as they
// were.
TEST_F(ServerTextTest, TaskTextsArriveWholeAndGoBackUnchanged) {
    // The file name has an extension that the rename request below leaves out.
    const std::string name = "晨读🎵音乐", title = "标题ñ😀", content = "<p>内容🎶</p>",
                      fileName = "🎵emoji.mp3";
    // A library file renamed as another client would: the server keeps its extension.
    std::vector<ResourceFolderInfo> folders;
    std::vector<ResourceFileInfo> files;
    ASSERT_TRUE(GetResourceFilesAndFolders(server.Base(), folders, files, 1));
    std::string fileId;
    // Looks the file up by its seeded name, so the test does not depend on a fixed id.
    for (const ResourceFileInfo& f : files)
        if (f.NameUtf8 == "上课铃.mp3") fileId = f.ID;
    // An empty id would produce malformed JSON in the next request.
    ASSERT_FALSE(fileId.empty());
    std::string reply;
    // The id is put in without quotes, as a number, where RenameResourceFile sends it as a string;
    // this works because library ids are digits.
    ASSERT_TRUE(HttpPostReply(ServerUrl(server.Base(), "api/resource/renamefile"),
                              R"({"data":{"ID":)" + fileId + R"(,"Name":"🎵emoji"},"token":")" +
                                  g_strToken + "\"}",
                              reply));

    // The name is given in both forms, title and content only in UTF-8. Their coming back whole
    // shows that the UTF-8 form is what goes out.
    BroadcastSaveInfo save;
    save.Name = CommonTools::Utf8ToGbk(name);
    save.NameUtf8 = name;
    save.TitleUtf8 = title;
    save.ContentUtf8 = content;
    save.Type = 12;
    save.UserID = "admin";
    save.PLevel = 50;
    save.TimeType = 2;
    // The period has to include 2026-12-16, the day for which the terminal's jobs are read further
    // down; otherwise the task would not be among them.
    save.StartDay = "2024-01-01";
    save.EndDay = "2030-12-31";
    save.Pattern = 2;
    save.PeriodicDay = 1;
    save.SelectDay = "1111111";
    save.JobTimes = {{"08:00:00", "08:10:00"}};
    // The same terminal is asked for its jobs below.
    save.Devices = {101};
    // The one renamed file is used both as an attachment and as music, so its name is checked in
    // both nested lists.
    save.Files = {fileId};
    MusicInfo music;
    music.ID = fileId;
    save.Musics = {music};
    const int id = AddBroadcast(server.Base(), save);
    // The records below are matched by this id, so the test stops if the task was not added.
    ASSERT_GT(id, 0);

    BroadcastInfo detail;
    ASSERT_TRUE(GetBroadDetailByBroadId(server.Base(), id, detail));
    std::list<BroadcastItemInfo> rows;
    ASSERT_TRUE(SearchBroadcast(server.Base(), 0, 0, 0, 0, rows));
    std::vector<DeviceJobInfo> jobs;
    LiveJobInfo live;
    ASSERT_TRUE(GetDeviceJob(server.Base(), 101, "2026-12-16", jobs, live));

    struct Seen {
        const char* where;
        std::string utf8, gbk;
        const std::string& sent;
    };
    // Starts with the three texts of the detail record; the loops below add the nested and listed
    // ones.
    std::vector<Seen> seen = {
        {"detail name", detail.NameUtf8, detail.Name, name},
        {"detail title", detail.TitleUtf8, detail.Title, title},
        {"detail content", detail.ContentUtf8, detail.Content, content},
    };
    for (const ResourceFileInfo& f : detail.Files)
        seen.push_back({"detail file", f.NameUtf8, f.Name, fileName});
    for (const MusicInfo& m : detail.Musics)
        seen.push_back({"detail music", m.NameUtf8, m.Name, fileName});
    for (const BroadcastItemInfo& row : rows)
        if (row.ID == id) {
            seen.push_back({"list row", row.NameUtf8, row.Name, name});
            for (const ResourceFileInfo& f : row.Files)
                seen.push_back({"list row file", f.NameUtf8, f.Name, fileName});
        }
    for (const DeviceJobInfo& j : jobs)
        if (j.ID == id) seen.push_back({"terminal's job", j.NameUtf8, j.Name, name});
    std::string wheres;
    for (const Seen& s : seen) wheres += std::string(s.where) + "; ";
    // Three texts, one file and one music entry from the detail, the list row and its file, and
    // the terminal's job: 3 + 2 + 2 + 1 = 8.
    ASSERT_EQ(seen.size(), 8u) << wheres;
    for (const Seen& s : seen) {
        SCOPED_TRACE(std::string(s.where) + " " + s.sent);
        EXPECT_EQ(s.utf8, s.sent);
        EXPECT_EQ(s.gbk, CommonTools::Utf8ToGbk(s.sent));
    }

    // Saved as read: the texts go back byte for byte.
    BroadcastSaveInfo again = save;
    again.Name = detail.Name;
    again.Title = detail.Title;
    again.Content = detail.Content;
    again.NameUtf8 = detail.NameUtf8;
    again.TitleUtf8 = detail.TitleUtf8;
    again.ContentUtf8 = detail.ContentUtf8;
    ASSERT_TRUE(EditBroadcast(server.Base(), id, again));
    // A new record, so the checks cannot be satisfied by texts left over from the first read.
    BroadcastInfo stored;
    ASSERT_TRUE(GetBroadDetailByBroadId(server.Base(), id, stored));
    EXPECT_EQ(stored.NameUtf8, name);
    EXPECT_EQ(stored.TitleUtf8, title);
    EXPECT_EQ(stored.ContentUtf8, content);
    // Without the UTF-8 texts the GBK ones go, converted, as before.
    EXPECT_NE(BuildEditBroadcastBody(id, save).find("\\ud83c\\udfb5"), std::string::npos);
    // Emptying this one field makes the builder fall back to the GBK name, where the note was
    // already lost.
    save.NameUtf8.clear();
    EXPECT_EQ(BuildEditBroadcastBody(id, save).find("\\ud83c\\udfb5"), std::string::npos);
}

// A reply that did not come over the wire on this thread has no server text to offer: the
// GBK text is used, converted.
TEST(ServerText, AReplyFromElsewhereFallsBackToItsGbkText) {
    // Handed straight to the parser as GBK text, with no request before it. Both names exist in
    // GBK, so converting them back gives the same characters.
    const std::string reply =
        CommonTools::Utf8ToGbk(R"({"data":[{"ID":7,"DeviceName":"大厅","Position":"二层"}]})");
    std::list<TerminalInfo> terminals;
    ASSERT_TRUE(ParseSearchTerminal(reply, terminals));
    ASSERT_EQ(terminals.size(), 1u);
    EXPECT_EQ(terminals.front().DeviceNameUtf8, "大厅");
    EXPECT_EQ(terminals.front().PositionUtf8, "二层");
}

// Every address built from a server's address and a name: one "/" at the join, each name
// encoded once.
TEST(WebAddresses, EveryAddressTheProgramBuilds) {
    // File paths keep their slashes but have reserved characters encoded, as "50%.mp3" becomes
    // "50%25.mp3". In a query value the slash is encoded too: "a/b" becomes "a%2Fb". An empty
    // parameter list adds no question mark.
    struct Case {
        const char* what;
        // Built while the table is set up. Query values and whole addresses are passed in GBK and
        // file paths in UTF-8, yet all of them come out as percent-encoded UTF-8. The join yields
        // one slash whether the base ends in none, one or two.
        std::string url;
        // For a complete address the scheme, slashes and query stay as they are and only names are
        // encoded; the plain logo address comes out unchanged.
        const char* expected;
    } cases[] = {
        {"download", ServerFileUrl("http://s:8/", "Resource/Files/3/a#b.mp3"),
         "http://s:8/Resource/Files/3/a%23b.mp3"},
        {"download ?", ServerFileUrl("http://s:8/", "Resource/Files/3/what?.mp3"),
         "http://s:8/Resource/Files/3/what%3F.mp3"},
        {"download %", ServerFileUrl("http://s:8/", "/Resource/Files/3/50%.mp3"),
         "http://s:8/Resource/Files/3/50%25.mp3"},
        {"download & and blank", ServerFileUrl("http://s:8", "Resource/Files/3/a b&c.mp3"),
         "http://s:8/Resource/Files/3/a%20b%26c.mp3"},
        {"download Chinese", ServerFileUrl("http://s:8/", "Resource/Files/3/校歌 2026.mp3"),
         "http://s:8/Resource/Files/3/%E6%A0%A1%E6%AD%8C%202026.mp3"},
        {"download beyond GBK", ServerFileUrl("http://s:8/", "Resource/Files/3/Müller ñ🎵.mp3"),
         "http://s:8/Resource/Files/3/M%C3%BCller%20%C3%B1%F0%9F%8E%B5.mp3"},
        {"preview", ServerPageUrl("http://s:8/", "preview/preview.html", {{"id", "12&x=1"}}),
         "http://s:8/preview/preview.html?id=12%26x%3D1"},
        {"relay page",
         ServerPageUrl("http://s:8/", "editor/liveSetting.html",
                       {{"userId", Gbk("张三")}, {"qb_tk", "t k+/?#"}}),
         "http://s:8/editor/liveSetting.html?userId=%E5%BC%A0%E4%B8%89&qb_tk=t%20k%2B%2F%3F%23"},
        {"switch page", ServerPageUrl("http://s:8//", "/editor/electric.html", {{"userId", "a/b"}}),
         "http://s:8/editor/electric.html?userId=a%2Fb"},
        {"display page", ServerPageUrl("http://s:8/", "editor/display_green.html", {{"id", "5"}}),
         "http://s:8/editor/display_green.html?id=5"},
        {"editor page", ServerPageUrl("http://s:8/", "editor/editor.html", {}),
         "http://s:8/editor/editor.html"},
        {"help", ServerPageUrl("http://s:8/", "HelpInfo/K47-M.html", {{"qb_tk", "a%b"}}),
         "http://s:8/HelpInfo/K47-M.html?qb_tk=a%25b"},
        {"personal page",
         ServerPageUrl("http://p:80/", "usermgr/personalmgr/Default.aspx", {{"qb_tk", "x"}}),
         "http://p:80/usermgr/personalmgr/Default.aspx?qb_tk=x"},
        {"photo", NamedAddress(Gbk("http://p/照片/张 三.png?v=1")),
         "http://p/%E7%85%A7%E7%89%87/%E5%BC%A0%20%E4%B8%89.png?v=1"},
        {"logo", NamedAddress("http://p/Base/Product/SchoolLogo.png"),
         "http://p/Base/Product/SchoolLogo.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.url, c.expected) << c.what;
}

}  // namespace
