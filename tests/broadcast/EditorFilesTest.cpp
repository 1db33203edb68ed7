// The editor's content page: file tiles from the library's files, chosen-file cards, their
// removal, the search and the record's files, headless against the emulator.

#include <array>
#include <gtest/gtest.h>

#include "CommonTools/StringConvert.h"
#include "EditorFixture.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/TNotifyUI.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "tests/fixtures/FaultRows.h"

namespace {

// Runs the content page on file lists that each test writes for itself. Serve sets the library's
// answer and must come before EnterContentPage, which fills the tiles from it. Tiles in
// "tlFileList" and the cards of chosen files in "tlSelFile" are tied by one key, the file's ID,
// "___" and its name, as in "1___notes.txt". Checking a tile only marks it; "btnSelFile" or a
// double click turns it into a card, and the card's remove button undoes that.
const wchar_t kTextIcon[] = L"file='web/选择文本.png' dest='20,10,74,66'";

// A file list as the server sends it.
std::string FileList(const std::vector<std::array<const char*, 3>>& files) {
    // Each triple is ID, Name and State, and WebPath is made from the name: "a.txt" gives
    // "files/a.txt". Nothing is escaped, so names must not contain quotes or backslashes.
    std::string out = R"({"data":[)";
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The comma goes before every entry but the first, so an empty list still gives valid JSON
        // with an empty array.
        if (i) out += ",";
        out += std::string(R"({"ID":")") + files[i][0] + R"(","Name":")" + files[i][1] +
               R"(","State":")" + files[i][2] + R"(","WebPath":"files/)" + files[i][1] +
               R"(","Size":1.0,"Time":"2026-12-01 08:00:00","FolderID":1,"UserID":"admin"})";
    }
    return out + R"(],"error":0})";
}

}  // namespace

class EditorFiles : public EditorTest {
protected:
    // The library answers every type's request with `files`.
    void Serve(const std::vector<std::array<const char*, 3>>& files) {
        // The fault mechanism is used here to deliver a well-formed answer in place of the
        // emulator's own file list.
        ASSERT_TRUE(server_.SetFault("/api/resource/typefiles",
                                     fixtures::Reply(FileList(files), "application/json")));
    }
    // Page 2 as "btnSecondStep" shows it (page 1's check is not what is tested here).
    void EnterContentPage() {
        // The page is shown first, then filled by Enter; layout runs last so that it covers the
        // new tiles.
        editor_->ShowStep(1);
        editor_->ContentPage().Enter();
        editor_->GetPaintManager().UpdateLayout();
    }
    kit::CContainerUI* Grid(const wchar_t* name) {
        return dynamic_cast<kit::CContainerUI*>(driver_->Find(name));
    }
    // Gives null when no tile has the key, for instance when the search has hidden it. Tests look
    // a tile up again at each use, as the search can change what the grid holds.
    kit::CCheckBoxUI* Tile(const std::wstring& key) {
        kit::CContainerUI* grid = Grid(L"tlFileList");
        for (int i = 0; grid && i < grid->GetCount(); ++i)
            if (grid->GetItemAt(i)->GetUserData() == key)
                return dynamic_cast<kit::CCheckBoxUI*>(grid->GetItemAt(i));
        return nullptr;
    }
    // Keys come in grid order, so comparing them checks the order of the tiles as well as which
    // ones are there.
    std::vector<std::wstring> TileKeys() {
        std::vector<std::wstring> keys;
        kit::CContainerUI* grid = Grid(L"tlFileList");
        for (int i = 0; grid && i < grid->GetCount(); ++i)
            keys.push_back(grid->GetItemAt(i)->GetUserData());
        return keys;
    }
    std::wstring Count() { return driver_->Find(L"labSelFileCount")->GetText(); }
    // Hands the editor a notification directly, which lets a test raise a double click or a text
    // change without mouse or keyboard input.
    void Notify(const wchar_t* type, kit::CControlUI* sender) {
        kit::TNotifyUI msg;
        msg.sType = type;
        msg.pSender = sender;
        editor_->Notify(msg);
    }
    // The remove button of the card of `key`.
    kit::CControlUI* RemoveButton(const std::wstring& key) {
        // The button is a child of the card and carries the file's key itself. Null means that no
        // card for the key is left, which the removal test relies on.
        kit::CContainerUI* cards = Grid(L"tlSelFile");
        for (int i = 0; cards && i < cards->GetCount(); ++i)
            if (auto* card = dynamic_cast<kit::CContainerUI*>(cards->GetItemAt(i)))
                for (int j = 0; j < card->GetCount(); ++j)
                    if (card->GetItemAt(j)->GetName() == L"btnRemoveFile" &&
                        card->GetItemAt(j)->GetUserData() == key)
                        return card->GetItemAt(j);
        return nullptr;
    }
};

TEST_F(EditorFiles, TilesFromTheLibrarysFiles) {
    // State decides what is offered: "转码失败" and "文件不存在" are left out, while an empty state and
    // "转码中" stay, so five files give three tiles.
    Serve({{"1", "notes.txt", ""},
           {"2", "broken.txt", "转码失败"},
           {"3", "gone.txt", "文件不存在"},
           {"4", "README", ""},
           {"5", "Report.PDF", "转码中"}});
    Open(1);
    EnterContentPage();
    EXPECT_EQ(TileKeys(), (std::vector<std::wstring>{L"1___notes.txt", L"4___README",
                                                     L"5___Report.PDF"}));
    kit::CCheckBoxUI* tile = Tile(L"1___notes.txt");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetName(), L"cbFile");
    // The tile's text drops the extension, while its tooltip keeps the whole name.
    EXPECT_EQ(tile->GetText(), L"notes");
    EXPECT_EQ(tile->GetToolTip(), L"notes.txt");
    EXPECT_EQ(tile->GetBkImage(), kTextIcon);
    EXPECT_EQ(tile->GetFixedWidth(), 90);
    EXPECT_EQ(tile->GetFixedHeight(), 100);
    EXPECT_FALSE(tile->GetCheck());
    // A name without '.' is offered whole, without an icon, and can be chosen.
    kit::CCheckBoxUI* plain = Tile(L"4___README");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetText(), L"README");
    EXPECT_EQ(plain->GetBkImage(), L"");
    plain->SetCheck(true, false);
    ASSERT_TRUE(driver_->Click(L"btnSelFile"));
    EXPECT_EQ(Count(), L"1");
    EXPECT_EQ(editor_->ContentPage().ChosenFiles().count("4___README"), 1u);
}

TEST_F(EditorFiles, AddTwiceAddsOnceAndRemoveUnchecks) {
    Serve({{"1", "a.txt", ""}, {"2", "b.txt", ""}, {"3", "c.txt", ""}});
    Open(1);
    EnterContentPage();
    Tile(L"1___a.txt")->SetCheck(true, false);
    Tile(L"3___c.txt")->SetCheck(true, false);
    ASSERT_TRUE(driver_->Click(L"btnSelFile"));
    ASSERT_TRUE(driver_->Click(L"btnSelFile"));
    // The second click finds both keys already chosen, so there are 2 cards and not 4.
    EXPECT_EQ(Grid(L"tlSelFile")->GetCount(), 2);
    EXPECT_EQ(Count(), L"2");

    // A double click chooses an unchecked tile at once, and only that one.
    Tile(L"1___a.txt")->SetCheck(false, false);
    // The tile of a.txt was unchecked just before, yet its card stays: the count goes from 2 to 3.
    // Unchecking a tile does not remove a file that is already chosen.
    Notify(kit::kNotifyCheckBoxDbClick, Tile(L"2___b.txt"));
    EXPECT_EQ(Count(), L"3");
    EXPECT_EQ(editor_->ContentPage().DoubleClickedFile(), L"2___b.txt");
    // Keys keep the order of choosing, so b.txt, added last, comes after c.txt.
    EXPECT_EQ(editor_->ContentPage().ChosenFileKeys(),
              (std::vector<std::string>{"1___a.txt", "3___c.txt", "2___b.txt"}));

    kit::CControlUI* remove = RemoveButton(L"3___c.txt");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->GetToolTip(), L"移除");
    Notify(kit::kNotifyClick, remove);
    EXPECT_EQ(Count(), L"2");
    EXPECT_EQ(Grid(L"tlSelFile")->GetCount(), 2);
    // Removal clears the tile's check too; if it stayed, the next click on "btnSelFile" would add
    // the file again.
    EXPECT_FALSE(Tile(L"3___c.txt")->GetCheck());
    EXPECT_EQ(RemoveButton(L"3___c.txt"), nullptr);
    EXPECT_EQ(editor_->ContentPage().ChosenFileKeys(), (std::vector<std::string>{"1___a.txt", "2___b.txt"}));

    // The choices survive going back to page 1 and on to page 2 again.
    ASSERT_TRUE(driver_->Click(L"btnFirstStep"));
    // Entering the page fills the tiles anew, but the chosen files must be kept apart from them to
    // survive.
    EnterContentPage();
    EXPECT_EQ(Count(), L"2");
    EXPECT_EQ(Grid(L"tlSelFile")->GetCount(), 2);
}

TEST_F(EditorFiles, SearchNarrowsTheTilesWithoutCase) {
    Serve({{"1", "Morning.txt", ""}, {"2", "evening.txt", ""}, {"3", "MORNING-2.txt", "转码失败"},
           {"4", "plain", ""}});
    Open(1);
    EnterContentPage();
    Tile(L"1___Morning.txt")->SetCheck(true, false);
    ASSERT_TRUE(driver_->Click(L"btnSelFile"));
    // "MORN" fits both "Morning.txt" and "MORNING-2.txt", but the second has failed conversion, so
    // the search must not bring it back and one tile remains.
    driver_->Find(L"editSearchFile")->SetText(L"MORN");
    Notify(kit::kNotifyTextChanged, driver_->Find(L"editSearchFile"));
    EXPECT_EQ(TileKeys(), std::vector<std::wstring>{L"1___Morning.txt"});
    // The chosen file stays chosen, its tile shows unchecked.
    EXPECT_FALSE(Tile(L"1___Morning.txt")->GetCheck());
    EXPECT_EQ(Count(), L"1");
    // Clearing the text brings back the three usable files; the failed one stays out.
    driver_->Find(L"editSearchFile")->SetText(L"");
    Notify(kit::kNotifyTextChanged, driver_->Find(L"editSearchFile"));
    EXPECT_EQ(TileKeys(), (std::vector<std::wstring>{L"1___Morning.txt", L"2___evening.txt",
                                                     L"4___plain"}));
}

TEST_F(EditorFiles, TheRecordsFilesArePreselected) {
    // File 10 is in the library but not in the record, so its tile has to stay unchecked.
    Serve({{"7", "one.txt", ""}, {"8", "two.txt", ""}, {"9", "three.txt", ""}, {"10", "x.txt", ""}});
    BroadcastInfo info;
    info.ID = 5;
    info.Name = "task";
    info.Type = 11;
    for (const char* id : {"7", "8", "9"}) {
        ResourceFileInfo f;
        f.ID = id;
        // id is a const char*, so it is compared through std::string; a plain == would compare
        // addresses.
        f.Name = id == std::string("7") ? "one.txt" : id == std::string("8") ? "two.txt" : "three.txt";
        f.WebPath = "files/" + f.Name;
        info.Files.push_back(f);
    }
    Open(1, info, false, true);
    EnterContentPage();
    // All three files are chosen on entering the page, before any button is pressed.
    EXPECT_EQ(Count(), L"3");
    ASSERT_EQ(Grid(L"tlSelFile")->GetCount(), 3);
    EXPECT_EQ(Grid(L"tlSelFile")->GetItemAt(0)->GetToolTip(), L"one.txt");  // the whole name
    EXPECT_EQ(Grid(L"tlSelFile")->GetItemAt(0)->GetBkImage(), kTextIcon);
    EXPECT_TRUE(Tile(L"7___one.txt")->GetCheck());
    EXPECT_TRUE(Tile(L"9___three.txt")->GetCheck());
    EXPECT_FALSE(Tile(L"10___x.txt")->GetCheck());
    // Adding the checked tiles again adds nothing.
    ASSERT_TRUE(driver_->Click(L"btnSelFile"));
    // The three checked tiles are the record's own files, whose keys are already chosen, so the
    // count stays at 3.
    EXPECT_EQ(Count(), L"3");
}
