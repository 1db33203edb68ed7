// The library page against the emulator: the root view on the grid, walking into folders
// and back, the type filter and the search, new folder, rename and delete.

#include <algorithm>

#include "CommonTools/CodePage.h"
#include "CommonTools/StringConvert.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "library/CFilePanelUI.h"
#include "library/CFolderPanelUI.h"
#include "platform/strings/Utf8Wide.h"
#include "service/ResourceService.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/library/LibraryPageFixture.h"

namespace {

using Names = std::vector<std::wstring>;

std::string Gbk(const std::wstring& w) { return CommonTools::WStringToString(w); }

// ServerFileNames gives narrow strings, so the wide name is converted the same way before the
// search.
bool Has(const std::vector<std::string>& names, const std::wstring& name) {
    return std::find(names.begin(), names.end(), Gbk(name)) != names.end();
}

TEST_F(LibraryPageTest, RootShowsFoldersThenFilesOnTheGrid) {
    OpenPage();
    EXPECT_EQ(CardNames(), (Names{L"音乐/", L"视频/", L"图片/", L"通知/", L"根目录音乐.mp3"}));
    // The count covers files only: four folders and one file give 1.
    EXPECT_EQ(Control(L"labFileCount")->GetText(), L" (共搜索到 1 个文件)");
    EXPECT_FALSE(Control(L"hlPos")->IsVisible());
    EXPECT_FALSE(Control(L"btnReturn")->IsVisible());
    EXPECT_TRUE(Control(L"tlFile")->IsVisible());
    // The fifth card sits at x = 4 * 216 = 864, still in the first row, so the tile is a single
    // row of 164 high.
    EXPECT_EQ(Control(L"tlFile")->GetFixedHeight(), 164);
    const std::vector<CFolderPanelUI*> folders = FolderCards();
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[1]->GetFixedXY().cx, 216);
    EXPECT_EQ(FileCards()[0]->GetFixedXY().cx, 4 * 216);
    EXPECT_EQ(FileCards()[0]->Icon(), L"web/音频.png");
}

// A long name keeps to its room on the hover bar (above the buttons, above the state and
// size) and is read whole in the bar's tooltip; the path ends within its bar.
TEST_F(LibraryPageTest, LongNamesKeepToTheirRoomAndShowWholeInTheTooltip) {
    const std::wstring longName = L"二〇二五学年第一学期全校师生合唱比赛录音及颁奖典礼现场全程视频资料";
    // Made straight through the service before the page opens, so the page's first load already
    // lists it.
    ASSERT_GT(AddResourceFolder(server_.Base(), "admin", 0, CommonTools::WStringToString(longName), 1),
              0);
    OpenPage();
    CFolderPanelUI* folder = FolderCard(longName);
    ASSERT_NE(folder, nullptr);
    // Bottom edge from the fixed offset and height: an item at y 10 with height 40 ends at 50.
    auto bottomOf = [](kit::CControlUI* c) { return c->GetFixedXY().cy + c->GetFixedHeight(); };
    auto* bar = dynamic_cast<kit::CContainerUI*>(folder->FindSubControl(L"hlFunc"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetToolTip(), longName);
    EXPECT_LE(bottomOf(bar->GetItemAt(0)), folder->FindSubControl(L"btnEditFolder")->GetFixedXY().cy)
        << "the name runs over the edit and delete buttons";

    EnterFolder(L"音乐");
    CFilePanelUI* file = FileCards().at(0);
    auto* fileBar = dynamic_cast<kit::CContainerUI*>(file->FindSubControl(L"hlFunc"));
    ASSERT_NE(fileBar, nullptr);
    const std::wstring fileName = CommonTools::StringToCString(file->Info().Name).GetString();
    EXPECT_EQ(fileBar->GetToolTip(), fileName) << "the file's name has no tooltip";
    // Item 0 is the name itself, so the search starts at 1. The state and size labels are the
    // items without a control name, and the topmost of them is the limit: with tops at 60 and 80,
    // the file's name must end by 60.
    int stateTop = 1000;
    for (int i = 1; i < fileBar->GetCount(); ++i)
        if (fileBar->GetItemAt(i)->GetName().empty())
            stateTop = std::min<int>(stateTop, fileBar->GetItemAt(i)->GetFixedXY().cy);
    EXPECT_LE(bottomOf(fileBar->GetItemAt(0)), stateTop) << "the name covers the state and size";

    // The long folder lies in the root, so the walk leaves 音乐 before entering it.
    driver_->Click(L"btnReturn");
    EnterFolder(longName);
    kit::CControlUI* path = Control(L"labPos");
    EXPECT_EQ(path->GetText(), longName);
    EXPECT_EQ(path->GetToolTip(), longName);
    EXPECT_LE(path->GetFixedWidth() + 72, Control(L"hlPos")->GetFixedWidth()) << "cut by its bar";
    EXPECT_EQ(path->GetAttribute(L"endellipsis"), L"true");
}

// Depth counts the levels below the root, while CurrentFolder is the server's id of the folder
// shown: 0 for the root, 1 for 音乐. Going back must restore the path label, the cards and the id
// together, which is why each level is checked again on the way up.
TEST_F(LibraryPageTest, WalksIntoFoldersAndBackUp) {
    OpenPage();
    EnterFolder(L"音乐");
    EXPECT_EQ(page_->Depth(), 1);
    EXPECT_EQ(page_->CurrentFolder(), 1);
    EXPECT_TRUE(Control(L"hlPos")->IsVisible());
    EXPECT_TRUE(Control(L"btnReturn")->IsVisible());
    EXPECT_EQ(Control(L"labPos")->GetText(), L"音乐");
    EXPECT_GT(Control(L"labPos")->GetFixedWidth(), 0);
    EXPECT_EQ(CardNames(), (Names{L"校歌/", L"上课铃.mp3", L"下课铃.mp3"}));
    EXPECT_EQ(Control(L"labFileCount")->GetText(), L" (共搜索到 2 个文件)");

    EnterFolder(L"校歌");
    EXPECT_EQ(page_->Depth(), 2);
    // The path label names the current folder alone, not the chain 音乐, 校歌 that led to it.
    EXPECT_EQ(Control(L"labPos")->GetText(), L"校歌");
    EXPECT_EQ(CardNames(), (Names{L"校歌.mp3"}));

    ASSERT_TRUE(driver_->Click(L"btnReturn"));
    EXPECT_EQ(page_->Depth(), 1);
    EXPECT_EQ(page_->CurrentFolder(), 1);
    EXPECT_EQ(Control(L"labPos")->GetText(), L"音乐");
    EXPECT_EQ(CardNames(), (Names{L"校歌/", L"上课铃.mp3", L"下课铃.mp3"}));

    ASSERT_TRUE(driver_->Click(L"btnReturn"));
    EXPECT_EQ(page_->Depth(), 0);
    EXPECT_EQ(page_->CurrentFolder(), 0);
    EXPECT_FALSE(Control(L"hlPos")->IsVisible());
    EXPECT_FALSE(Control(L"btnReturn")->IsVisible());
    EXPECT_TRUE(dynamic_cast<kit::COptionUI*>(Control(L"optFileAll"))->IsSelected());
    // The root's four folders and one file again.
    EXPECT_EQ(CardNames().size(), 5u);
}

// Works in 视频 because its three files are all videos: the text filter must leave nothing and the
// video filter everything. The search is then tried on the same three, and last in the root, where
// folders take part too.
TEST_F(LibraryPageTest, FiltersByTypeAndByNameCaseBlind) {
    OpenPage();
    EnterFolder(L"视频");
    EXPECT_EQ(CardNames(), (Names{L"升旗仪式.mp4", L"安全教育.mp4", L"损坏视频.mp4"}));

    ASSERT_TRUE(driver_->Click(L"optFileText"));
    EXPECT_EQ(page_->FileType(), 1);
    EXPECT_TRUE(CardNames().empty());
    EXPECT_TRUE(Control(L"hlFileNoContent")->IsVisible());
    // The empty view takes the tile's place, and the tile's height falls to 0 with no cards to
    // hold.
    EXPECT_FALSE(Control(L"tlFile")->IsVisible());
    EXPECT_EQ(Control(L"labFileCount")->GetText(), L" (共搜索到 0 个文件)");
    EXPECT_EQ(Control(L"tlFile")->GetFixedHeight(), 0);

    ASSERT_TRUE(driver_->Click(L"optFileVideo"));
    EXPECT_EQ(CardNames().size(), 3u);
    ASSERT_TRUE(driver_->Click(L"optFileAll"));
    EXPECT_EQ(page_->FileType(), 0);

    // The files end in lower-case ".mp4", so three hits show that case is ignored.
    ASSERT_TRUE(driver_->Type(L"editSearchFile", L"MP4"));
    EXPECT_EQ(CardNames().size(), 3u);
    EXPECT_TRUE(Control(L"btnClearSearchFile")->IsVisible());
    ASSERT_TRUE(driver_->Type(L"editSearchFile", L"x"));  // "MP4x"
    EXPECT_TRUE(CardNames().empty());
    ASSERT_TRUE(driver_->Click(L"btnClearSearchFile"));
    EXPECT_EQ(Control(L"editSearchFile")->GetText(), L"");
    EXPECT_FALSE(Control(L"btnClearSearchFile")->IsVisible());
    EXPECT_EQ(CardNames().size(), 3u);

    // States on the cards: the one being transcoded and the failed one.
    kit::CControlUI* busy = FileCard(L"安全教育.mp4");
    ASSERT_NE(busy, nullptr);
    // The state label has no control name to look up, so the card's controls are searched by text;
    // |= keeps a hit when later controls do not match.
    bool sawBusy = false;
    busy->ForEach([&](kit::CControlUI* c) { sawBusy |= c->GetText() == L"正在转码..."; });
    EXPECT_TRUE(sawBusy);

    ASSERT_TRUE(driver_->Click(L"btnReturn"));
    ASSERT_TRUE(driver_->Type(L"editSearchFile", L"音"));
    // The search covers folder names as well: of the root's five cards, 音乐 and 根目录音乐.mp3 contain
    // 音, while 视频, 图片 and 通知 drop out.
    EXPECT_EQ(CardNames(), (Names{L"音乐/", L"根目录音乐.mp3"}));
    // Entering a folder empties the search.
    EnterFolder(L"音乐");
    EXPECT_EQ(Control(L"editSearchFile")->GetText(), L"");
    EXPECT_EQ(CardNames().size(), 3u);
}

TEST_F(LibraryPageTest, NewFolderAtEachLevelAndAFailureIsTold) {
    OpenPage();
    // The click on btnNewFile returns only when the prompt has closed, so the answer must be
    // queued before it. `name` is copied into the answer, which runs inside that click.
    auto create = [this](const std::wstring& name, std::wstring* told = nullptr) {
        Answer([this, name](HWND box) {
            driver_->Find(box, L"editNewFileName")->SetText(name);
            EXPECT_TRUE(driver_->Click(L"btnAdd"));
        });
        if (told) AnswerBox(L"btnOk", told);
        ASSERT_TRUE(driver_->Click(L"btnNewFile"));
        page_->GetPaintManager().UpdateLayout();
    };
    create(L"新歌");
    EXPECT_NE(FolderCard(L"新歌"), nullptr);
    EnterFolder(L"音乐");
    create(L"合唱");
    EXPECT_NE(FolderCard(L"合唱"), nullptr);
    // Looks in the request log for a folder sent with parent id 1 and level 2, as one made inside
    // 音乐 must be. 新歌 was made in the root and must not match, so exactly one request counts.
    int levels = 0;
    for (const auto& r : server_.Requests())
        if (r.target.find("AddFolder") != std::string::npos &&
            r.body.find("\"Level\":2") != std::string::npos &&
            r.body.find("\"PID\":1") != std::string::npos)
            ++levels;
    EXPECT_EQ(levels, 1);

    // Refused before anything was made: told, and the prompt stays with the name.
    server_.SetFault("/api/resource/AddFolder", fixtures::ReplyBefore(200, "{}"));
    std::wstring text, kept;
    // Two answers nest here. The click on btnAdd opens the failure box, which takes the AnswerBox
    // queued below; when that click returns, the prompt is still up and its text can be read.
    // Without the final btnCancel the prompt would stay open and the click on btnNewFile would not
    // return.
    Answer([&](HWND box) {
        driver_->Find(box, L"editNewFileName")->SetText(L"不行");
        EXPECT_TRUE(driver_->Click(L"btnAdd"));
        kept = driver_->Find(box, L"editNewFileName")->GetText();
        EXPECT_TRUE(driver_->Click(L"btnCancel"));
    });
    AnswerBox(L"btnOk", &text);
    ASSERT_TRUE(driver_->Click(L"btnNewFile"));
    EXPECT_EQ(text, L"新建文件夹失败！");
    EXPECT_EQ(kept, L"不行");
    EXPECT_EQ(FolderCard(L"不行"), nullptr);
}

TEST_F(LibraryPageTest, RenamesFilesKeepingTheExtensionAndFoldersWhole) {
    OpenPage();
    EnterFolder(L"音乐");
    std::wstring shown, type;
    // The dialog splits a file name: 上课铃.mp3 comes up as 上课铃 in the edit and .mp3 beside it. Only
    // the first part is replaced here, so the expected result is 早读铃.mp3.
    Answer([&](HWND box) {
        shown = driver_->Find(box, L"editRename")->GetText();
        type = driver_->Find(box, L"editFileType")->GetText();
        driver_->Find(box, L"editRename")->SetText(L"早读铃");
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    ClickCardButton(FileCard(L"上课铃.mp3"), L"btnEdit");
    EXPECT_EQ(shown, L"上课铃");
    EXPECT_EQ(type, L".mp3");
    EXPECT_NE(FileCard(L"早读铃.mp3"), nullptr);
    EXPECT_NE(FolderCard(L"校歌"), nullptr);  // the folder cards stay
    EXPECT_TRUE(Has(ServerFileNames(1), L"早读铃.mp3"));

    // Unchanged: no request.
    const int renames = Requests("renamefile");
    Answer([&](HWND) { EXPECT_TRUE(driver_->Click(L"btnOk")); });
    ClickCardButton(FileCard(L"早读铃.mp3"), L"btnEdit");
    EXPECT_EQ(Requests("renamefile"), renames);

    // A folder's "." is part of its name.
    Answer([&](HWND box) {
        driver_->Find(box, L"editNewFileName")->SetText(L"term.2");
        EXPECT_TRUE(driver_->Click(L"btnAdd"));
    });
    ASSERT_TRUE(driver_->Click(L"btnNewFile"));
    // Split like a file name, term.2 would come up as "term" with ".2" beside it; a folder shows
    // the whole name and hides the extension field.
    Answer([&](HWND box) {
        shown = driver_->Find(box, L"editRename")->GetText();
        EXPECT_FALSE(driver_->IsVisible(L"hlFileType"));
        driver_->Find(box, L"editRename")->SetText(L"term.3");
        EXPECT_TRUE(driver_->Click(L"btnOk"));
    });
    ClickCardButton(FolderCard(L"term.2"), L"btnEditFolder");
    EXPECT_EQ(shown, L"term.2");
    EXPECT_EQ(page_->Depth(), 0);  // back at the root
    // The renamed folder lies under 音乐 and the page has gone back to the root, so its card can be
    // found only after entering again.
    EnterFolder(L"音乐");
    EXPECT_NE(FolderCard(L"term.3"), nullptr);

    // The server refuses: told over the dialog, which keeps what was typed.
    server_.SetFault("/api/resource/renamefile",
                     fixtures::ReplyBefore(200, "{\"data\":{\"Success\":false}}"));
    std::wstring text, kept;
    // The failure box opens inside the btnOk click and is closed by the AnswerBox queued below.
    // `kept` is therefore read from a rename dialog that has already been refused once, and
    // btnCancel then ends it.
    Answer([&](HWND box) {
        driver_->Find(box, L"editRename")->SetText(L"晚");
        EXPECT_TRUE(driver_->Click(L"btnOk"));
        kept = driver_->Find(box, L"editRename")->GetText();
        EXPECT_TRUE(driver_->Click(L"btnCancel"));
    });
    AnswerBox(L"btnOk", &text);
    ClickCardButton(FileCard(L"下课铃.mp3"), L"btnEdit");
    EXPECT_EQ(text, L"文件重命名失败！");
    EXPECT_EQ(kept, L"晚");
    EXPECT_NE(FileCard(L"下课铃.mp3"), nullptr);
}

// Each deletion first opens a question. Cancel must leave the card, OK must remove it from the
// page, and for the file the server's own list is read too, so that a card merely hidden would not
// pass.
TEST_F(LibraryPageTest, DeletesFilesAndFoldersAfterConfirming) {
    OpenPage();
    EnterFolder(L"音乐");
    std::wstring text;
    AnswerBox(L"btnCancel", &text);
    ClickCardButton(FileCard(L"下课铃.mp3"), L"btnDelete");
    EXPECT_EQ(text, L"确定要删除该文件吗？");
    EXPECT_NE(FileCard(L"下课铃.mp3"), nullptr);

    AnswerBox(L"btnOk");
    ClickCardButton(FileCard(L"下课铃.mp3"), L"btnDelete");
    EXPECT_EQ(FileCard(L"下课铃.mp3"), nullptr);
    EXPECT_FALSE(Has(ServerFileNames(1), L"下课铃.mp3"));

    AnswerBox(L"btnOk", &text);
    ClickCardButton(FolderCard(L"校歌"), L"btnDeleteFolder");
    EXPECT_EQ(text, L"确定要删除该文件夹吗？");
    EXPECT_EQ(FolderCard(L"校歌"), nullptr);
    // The file and the subfolder deleted above are gone, which leaves one of the three cards 音乐
    // began with.
    EXPECT_EQ(CardNames(), (Names{L"上课铃.mp3"}));

    server_.SetFault("/api/resource/deletefile", fixtures::Reply("{\"data\":{\"Success\":false}}"));
    // Two boxes follow one click: the first OK confirms the question, the second closes the
    // failure message, and only the second one's text is kept.
    AnswerBox(L"btnOk");
    AnswerBox(L"btnOk", &text);
    ClickCardButton(FileCard(L"上课铃.mp3"), L"btnDelete");
    EXPECT_EQ(text, L"删除文件失败！");
}

}  // namespace

namespace {

// A folder name or a new file name that GBK cannot hold is refused in its dialog, naming the
// character; the dialog keeps what was typed and nothing is sent.
TEST_F(LibraryPageTest, NamesGbkCannotHoldAreRefusedInTheirDialogs) {
    OpenPage();
    EnterFolder(L"音乐");
    // One row for each dialog, so both go through the same steps. A null `button` marks the dialog
    // that is opened from a file card instead of a page button.
    struct Case {
        const wchar_t* what;
        const wchar_t* button;  // opens the dialog
        const wchar_t* edit;
        const wchar_t* ok;
        const wchar_t* cancel;
        const wchar_t* typed;
        const wchar_t* told;
    } cases[] = {
        {L"new folder", L"btnNewFile", L"editNewFileName", L"btnAdd", L"btnCancel", L"合唱🎵",
         L"文件夹名称中的“🎵”无法保存，请修改后重试。"},
        {L"rename", nullptr, L"editRename", L"btnOk", L"btnCancel", L"Señor",
         L"名称中的“ñ”无法保存，请修改后重试。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.what));
        // Both request kinds are added up, so one comparison at the end shows that neither dialog
        // sent anything. The sum is taken anew for each row.
        const int sent = Requests("AddFolder") + Requests("renamefile");
        std::wstring told, kept;
        Answer([&](HWND box) {
            driver_->Find(box, c.edit)->SetText(c.typed);
            // Queued from inside the running answer, which the hook has already taken off the
            // queue, so this one is in front when the OK click opens the refusal box. It has to be
            // queued before that click, because the click does not return until the box is closed.
            AnswerBox(L"btnOk", &told);
            EXPECT_TRUE(driver_->Click(c.ok));
            kept = driver_->Find(box, c.edit)->GetText();
            EXPECT_TRUE(driver_->Click(c.cancel));
        });
        // Renaming starts from the hover bar of a card, which is why the test entered 音乐 first.
        // The file is still called 上课铃.mp3 because the refused names change nothing.
        if (c.button)
            ASSERT_TRUE(driver_->Click(c.button));
        else
            ClickCardButton(FileCard(L"上课铃.mp3"), L"btnEdit");
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(kept, c.typed);
        EXPECT_EQ(Requests("AddFolder") + Requests("renamefile"), sent);
    }
}

}  // namespace
