// The broadcast editor drawn by the real backend under Xvfb: the three wizard pages of a
// task, the web editor of rich text and its text taken back, page 1 of a class bell, and
// the detail view of a task fetched from the emulator. Each grab under artifacts/editor is
// checked where a user reads it: the title, the step that is lit, the values in their
// fields, the slots inside their area, each check box as it is, the chosen option, the
// chosen files and terminals with their remove buttons, the web page's text.

#include <QWindow>
#include <gtest/gtest.h>

#include "CommonTools/StringConvert.h"
#include "EditorPictures.h"
#include "GrabChecks.h"
#include "QtTestSupport.h"
#include "UnexpectedDialogs.h"
#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "broadcast/editor/CTimesUI.h"
#include "broadcast/editor/ClassHours.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/controls/CEditUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "kit/qt/KitWidget.h"
#include "kit/qt/WebBrowserHost.h"
#include "platform/loop/UiLoop.h"
#include "platform/strings/Utf8Wide.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/frame/ShellGlobals.h"
#include "shell/qt/QtCefBrowserEngine.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

using editor_test::GrabShowing;
constexpr int kHung = editor_test::kHungMs;

void Click(CAddBroadcastWndUI& e, const wchar_t* name) {
    kit::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = e.GetPaintManager().FindControl(name);
    ASSERT_NE(msg.pSender, nullptr) << name;
    e.Notify(msg);
}

void TypeSlot(CAddBroadcastWndUI& e, const wchar_t* sh, const wchar_t* sm, const wchar_t* eh,
              const wchar_t* em) {
    Click(e, L"btnAddTime");
    kit::CPaintManagerUI& pm = e.GetPaintManager();
    pm.FindControl(L"EdStartHours")->SetText(sh);
    pm.FindControl(L"EdStartMinutes")->SetText(sm);
    pm.FindControl(L"EdEndHours")->SetText(eh);
    pm.FindControl(L"EdEndMinutes")->SetText(em);
    Click(e, L"btnEditTimeOK");
}

struct Shown {
    explicit Shown(CAddBroadcastWndUI& e, bool detail) : editor(e) {
        e.Create(0, detail ? L"" : L"新建广播", kit::kDialogStyle, kit::kEdgeExStyle);
        e.CenterWindow();
    }
    void Show() {
        editor.ShowWindow(true);
        EXPECT_TRUE(RunUntil(
            [&] {
                QWidget* w = kit::qt::KitWidget::ForWindow(editor.GetHWND());
                return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
            },
            kHung))
            << "the editor never showed";
    }
    ~Shown() {
        const HWND hwnd = editor.GetHWND();
        editor.Close(2);
        EXPECT_TRUE(RunUntil([&] { return !platform::UiLoop::Instance().IsWindow(hwnd); }, kHung))
            << "the editor stayed";
    }
    CAddBroadcastWndUI& editor;
};

const QColor kWhite(255, 255, 255);
const QColor kLit(0x2f, 0x7b, 0xe5);    // the current step, a chosen option, a blue button
const QColor kUnlit(0x0f, 0x2a, 0x52);  // a step not reached, an option not chosen
const QColor kTick(0x2f, 0x8c, 0xff);   // a ticked check box
const QColor kFileTick(0x1e, 0xc8, 0x6e);
const QColor kCyan(0x26, 0xfd, 0xfd);
const QColor kRemoveRed(0xe0, 0x4f, 0x4f);
const QColor kCheckedTreeRow(0x11, 0x50, 0x6f);

kit::CControlUI* Named(CAddBroadcastWndUI& e, const wchar_t* name) {
    kit::CControlUI* c = e.GetPaintManager().FindControl(name);
    EXPECT_NE(c, nullptr) << platform::WideToUtf8(name);
    return c;
}

// The page the browser control shows has loaded from the address holding `page`.
bool PageLoaded(kit::CControlUI* control, const std::wstring& page) {
    auto* web = dynamic_cast<kit::CWebBrowserUI*>(control);
    kit::qt::WebBrowserHost* host = web ? kit::qt::WebBrowserHost::For(*web) : nullptr;
    return host && host->IsLoaded() && host->CurrentUrl().find(page) != std::wstring::npos;
}

// The page's text as its script engine reads it now; empty while the page cannot answer.
bool PageTextHolds(kit::CControlUI* control, const std::wstring& text) {
    auto* web = dynamic_cast<kit::CWebBrowserUI*>(control);
    kit::qt::WebBrowserHost* host = web ? kit::qt::WebBrowserHost::For(*web) : nullptr;
    if (!host) return false;
    auto read = std::make_shared<std::wstring>();
    auto answered = std::make_shared<bool>(false);
    host->ReadPageText([read, answered](std::wstring t) {
        *read = std::move(t);
        *answered = true;
    });
    RunUntil([&] { return *answered; }, kHung);
    return read->find(text) != std::wstring::npos;
}

// The title in white on the caption bar.
void ExpectTitle(const QImage& grab, CAddBroadcastWndUI& e, const std::wstring& title) {
    kit::CControlUI* label = Named(e, L"labWndName");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), title);
    EXPECT_GT(PixelsNear(grab, RectOf(label), kWhite, 60), 80);
}

// The wizard's step boxes (1 to 3, left to right under the caption): only `step` is lit.
void ExpectStep(const QImage& grab, int step) {
    for (int k = 1; k <= 3; ++k) {
        const QColor at = grab.pixelColor(28 + (k - 1) * 182 + 8, 60);
        EXPECT_TRUE(Near(at, k == step ? kLit : kUnlit, 12)) << "step " << k;
    }
}

// White text inside the field and none past its right edge.
void ExpectWhiteValue(const QImage& grab, kit::CControlUI* field, int least = 30) {
    ASSERT_NE(field, nullptr);
    EXPECT_GT(PixelsNear(grab, RectOf(field), kWhite, 60), least)
        << platform::WideToUtf8(field->GetName());
    EXPECT_EQ(PixelsNear(grab, PastRightEdge(field, 6), kWhite, 60), 0)
        << platform::WideToUtf8(field->GetName()) << ": drawn past its edge";
}

// An option looks chosen (lit background) exactly when it is.
void ExpectOption(const QImage& grab, kit::CControlUI* option, bool chosen) {
    ASSERT_NE(option, nullptr);
    const QRect r = RectOf(option);
    EXPECT_EQ(Near(grab.pixelColor(r.left() + 4, r.top() + 4), kLit, 12), chosen)
        << platform::WideToUtf8(option->GetName());
}

// A locked row's choice: the chosen option still stands out from the other, and both look
// disabled (faded, not the lit blue of a choice the user can change).
void ExpectLockedChoice(const QImage& grab, kit::CControlUI* chosen, kit::CControlUI* other) {
    ASSERT_NE(chosen, nullptr);
    ASSERT_NE(other, nullptr);
    const QRect c = RectOf(chosen), o = RectOf(other);
    const QColor on = grab.pixelColor(c.left() + 4, c.top() + 4);
    const QColor off = grab.pixelColor(o.left() + 4, o.top() + 4);
    EXPECT_GT(on.blue(), off.blue() + 40) << platform::WideToUtf8(chosen->GetName());
    EXPECT_FALSE(Near(on, kLit, 12)) << platform::WideToUtf8(chosen->GetName()) << ": looks enabled";
}

// Each weekday box shows its tick exactly when it is ticked.
void ExpectWeekdays(const QImage& grab, CAddBroadcastWndUI& e) {
    for (int d = 1; d <= 7; ++d) {
        auto* box =
            dynamic_cast<kit::CCheckBoxUI*>(Named(e, (L"ckWeek" + std::to_wstring(d)).c_str()));
        ASSERT_NE(box, nullptr);
        const QRect r = RectOf(box);
        const QRect image(r.left(), r.top() + 7, 18, 18);
        EXPECT_EQ(PixelsNear(grab, image, kTick, 50) > 30, box->GetCheck()) << "weekday " << d;
    }
}

// Every slot row inside the slot area, its time in white; returns the number of slots.
int ExpectSlots(const QImage& grab, CAddBroadcastWndUI& e) {
    auto* list = dynamic_cast<kit::CContainerUI*>(Named(e, L"tlTime"));
    if (!list) return 0;
    const QRect area = RectOf(list);
    int rows = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* slot = dynamic_cast<CTimesUI*>(list->GetItemAt(i));
        if (!slot) continue;
        ++rows;
        const QRect r = RectOf(slot);
        EXPECT_TRUE(area.contains(r)) << "slot " << i << " outside its area";
        EXPECT_GT(PixelsNear(grab, r, kWhite, 60), 20) << "slot " << i;
    }
    return rows;
}

// The chosen terminals: each row inside the list with its cyan name and red remove button.
void ExpectChosenTerminals(const QImage& grab, CAddBroadcastWndUI& e, int count, bool removable) {
    kit::CControlUI* shown = Named(e, L"labSelTerminalCount");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetText(), std::to_wstring(count));
    EXPECT_GT(PixelsNear(grab, RectOf(shown), kCyan, 60), 8);
    auto* list = dynamic_cast<kit::CContainerUI*>(Named(e, L"tlTerminal"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), count);
    for (int i = 0; i < count; ++i) {
        auto* row = dynamic_cast<kit::CContainerUI*>(list->GetItemAt(i));
        ASSERT_NE(row, nullptr);
        const QRect r = RectOf(row);
        EXPECT_TRUE(RectOf(list).contains(r)) << "terminal " << i << " outside the list";
        EXPECT_GT(PixelsNear(grab, r.adjusted(0, 0, -40, 0), kCyan, 60), 30) << "terminal " << i;
        // A name with room for it up to the remove button is drawn whole, not cut at 70.
        const std::wstring name = row->GetItemAt(0)->GetText();
        const int width = e.GetPaintManager().MeasureText(name, 4).cx;
        if (width > 82 && width < 104) {
            EXPECT_GT(PixelsNear(grab, QRect(r.left() + 88, r.top(), 24, r.height()), kCyan, 60), 5)
                << "terminal " << i << " cut short";
        }
        kit::CControlUI* remove = row->FindSubControl(L"btnTerminalDelete");
        EXPECT_EQ(remove != nullptr, removable);
        if (remove) {
            EXPECT_GT(PixelsNear(grab, RectOf(remove), kRemoveRed, 30), 60) << "terminal " << i;
        }
    }
}

// The chosen files: each tile inside the list with its name, and its red remove mark where
// the files can still be changed.
void ExpectChosenFiles(const QImage& grab, CAddBroadcastWndUI& e, int count, bool removable) {
    auto* files = dynamic_cast<kit::CContainerUI*>(Named(e, L"tlSelFile"));
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->GetCount(), count);
    for (int i = 0; i < count; ++i) {
        const QRect r = RectOf(files->GetItemAt(i));
        EXPECT_TRUE(RectOf(files).contains(r)) << "file " << i << " outside the list";
        EXPECT_GT(PixelsNear(grab, r, kWhite, 60), 40) << "file " << i;
        EXPECT_EQ(PixelsNear(grab, r, kRemoveRed, 30) > 30, removable) << "file " << i;
    }
}

}  // namespace

class EditorOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Started());
        g_strServerAddr = server_.Base();
        g_strRMLoginClusterUserID = "admin";
    }
    fixtures::DevServer server_;
    FailOnDialogs dialogs_;
};

TEST_F(EditorOnScreen, TheThreePagesOfATask) {
    CAddBroadcastWndUI e(1, BroadcastInfo{}, false);
    Shown shown(e, false);
    kit::CPaintManagerUI& pm = e.GetPaintManager();
    pm.FindControl(L"editBroadName")->SetText(L"晨读广播");
    TypeSlot(e, L"07", L"30", L"07", L"50");
    TypeSlot(e, L"12", L"00", L"12", L"20");
    TypeSlot(e, L"17", L"30", L"17", L"45");
    TypeSlot(e, L"18", L"00", L"18", L"30");
    for (int d = 1; d <= 5; ++d)
        dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl(L"ckWeek" + std::to_wstring(d)))
            ->SetCheck(true);
    Click(e, L"btnAddTime");  // an inline editor open, as the user sees it while typing
    shown.Show();
    GrabShowing(e.GetHWND(), "editor-page1-task", [&](const QImage& grab) {
        ExpectTitle(grab, e, L"新建广播");
        ExpectStep(grab, 1);
        ExpectWhiteValue(grab, Named(e, L"editBroadName"));
        EXPECT_EQ(ExpectSlots(grab, e), 4);
        ExpectWeekdays(grab, e);
        ExpectOption(grab, Named(e, L"optAsWeek"), true);
        ExpectOption(grab, Named(e, L"optAsNoCycle"), false);
    });

    Click(e, L"btnEditTimeCancel");
    Click(e, L"btnSecondStep");
    ASSERT_EQ(e.Step(), 1);
    auto* files = dynamic_cast<kit::CContainerUI*>(Named(e, L"tlFileList"));
    ASSERT_NE(files, nullptr);
    ASSERT_TRUE(RunUntil(
        [&] { return platform::UiLoop::Instance().ModalDepth() == 0 && files->GetCount() > 0; },
        kHung))
        << "no file tiles";
    GrabShowing(e.GetHWND(), "editor-page2-content", [&](const QImage& grab) {
        ExpectStep(grab, 2);
        ExpectOption(grab, Named(e, L"optUseFile"), true);
        ExpectOption(grab, Named(e, L"optUseRich"), false);
        ExpectWhiteValue(grab, Named(e, L"comboFileType"), 20);
        for (int i = 0; i < files->GetCount(); ++i)
            EXPECT_GT(PixelsNear(grab, RectOf(files->GetItemAt(i)), kWhite, 60), 40) << i;
    });

    e.ContentPage().ChooseFile("12___晨读.mp3");
    Click(e, L"btnThirdStep");
    ASSERT_TRUE(RunUntil([&] { return e.Step() == 2; }, kHung));
    // Three terminals added to the list, one more only checked in the tree.
    auto node = [&](const std::wstring& key) -> kit::CTreeNodeUI* {
        kit::CTreeViewUI* tree = e.TerminalPage().Tree();
        for (int i = 0; tree && i < tree->GetCount(); ++i)
            if (auto* n = dynamic_cast<kit::CTreeNodeUI*>(tree->GetItemAt(i)))
                if (n->GetUserData() == key) return n;
        return nullptr;
    };
    auto box = [&](const std::wstring& key) -> kit::CCheckBoxUI* {
        kit::CTreeNodeUI* n = node(key);
        return n ? n->GetCheckBox() : nullptr;
    };
    for (const wchar_t* key : {L"102_0", L"106_0", L"114_0"}) {
        ASSERT_NE(box(key), nullptr) << key;
        box(key)->SetCheck(true);
    }
    Click(e, L"btnSelTerminal");
    ASSERT_NE(box(L"118_0"), nullptr);
    box(L"118_0")->SetCheck(true);
    EXPECT_EQ(pm.FindControl(L"labSelTerminalCount")->GetText(), L"3");
    GrabShowing(e.GetHWND(), "editor-page3-terminals", [&](const QImage& grab) {
        ExpectStep(grab, 3);
        ExpectChosenTerminals(grab, e, 3, true);
        // Ticked terminals are lit in the tree, others not.
        for (auto [key, ticked] : {std::pair{L"102_0", true}, std::pair{L"118_0", true},
                                   std::pair{L"101_0", false}, std::pair{L"122_0", false}}) {
            ASSERT_NE(node(key), nullptr) << platform::WideToUtf8(key);
            const QRect row = RectOf(node(key));
            EXPECT_EQ(PixelsNear(grab, QRect(160, row.top() + 3, 40, row.height() - 6),
                                 kCheckedTreeRow, 8) > 40,
                      ticked)
                << platform::WideToUtf8(key);
        }
    });
}

// Page 2 with the whole library as tiles, two of them chosen and one more checked.
TEST_F(EditorOnScreen, ContentPageWithTilesAndChosenFiles) {
    CAddBroadcastWndUI e(1, BroadcastInfo{}, false);
    Shown shown(e, false);
    kit::CPaintManagerUI& pm = e.GetPaintManager();
    pm.FindControl(L"editBroadName")->SetText(L"课间音乐");
    TypeSlot(e, L"10", L"00", L"10", L"10");
    for (int d = 1; d <= 5; ++d)
        dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl(L"ckWeek" + std::to_wstring(d)))
            ->SetCheck(true);
    shown.Show();
    Click(e, L"btnSecondStep");
    ASSERT_EQ(e.Step(), 1);
    auto* combo = dynamic_cast<kit::CComboUI*>(pm.FindControl(L"comboFileType"));
    ASSERT_NE(combo, nullptr);
    combo->SelectItem(4, false, true);  // every kind of file
    auto* grid = dynamic_cast<kit::CContainerUI*>(pm.FindControl(L"tlFileList"));
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->GetCount(), 3);
    for (int i : {0, 3}) dynamic_cast<kit::CCheckBoxUI*>(grid->GetItemAt(i))->SetCheck(true);
    Click(e, L"btnSelFile");
    dynamic_cast<kit::CCheckBoxUI*>(grid->GetItemAt(1))->SetCheck(true);
    EXPECT_EQ(pm.FindControl(L"labSelFileCount")->GetText(), L"2");
    GrabShowing(e.GetHWND(), "editor-page2-files", [&](const QImage& grab) {
        ExpectStep(grab, 2);
        ExpectWhiteValue(grab, combo, 20);
        // A tile's green tick shows exactly when it is ticked; its name is under it.
        for (int i = 0; i < grid->GetCount(); ++i) {
            auto* tile = dynamic_cast<kit::CCheckBoxUI*>(grid->GetItemAt(i));
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(PixelsNear(grab, RectOf(tile), kFileTick, 12) > 15, tile->GetCheck()) << i;
            EXPECT_GT(PixelsNear(grab, RectOf(tile), kWhite, 60), 40) << i;
        }
        ExpectChosenFiles(grab, e, 2, true);
        EXPECT_GT(PixelsNear(grab, RectOf(pm.FindControl(L"labSelFileCount")), kCyan, 60), 8);
    });
}

// Page 2 with rich text: the emulator's web editor inside the window, a title typed; going
// on takes the editor's text back from the page.
TEST_F(EditorOnScreen, RichTextInTheWebEditor) {
    CAddBroadcastWndUI e(1, BroadcastInfo{}, false);
    Shown shown(e, false);
    kit::CPaintManagerUI& pm = e.GetPaintManager();
    pm.FindControl(L"editBroadName")->SetText(L"消防演练通知");
    TypeSlot(e, L"14", L"50", L"15", L"00");
    dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl(L"ckWeek3"))->SetCheck(true);
    shown.Show();
    Click(e, L"btnSecondStep");
    ASSERT_EQ(e.Step(), 1);
    auto* rich = dynamic_cast<kit::COptionUI*>(pm.FindControl(L"optUseRich"));
    ASSERT_NE(rich, nullptr);
    rich->Selected(true);
    ASSERT_TRUE(e.ContentPage().UsesRich());
    ASSERT_NE(e.ContentPage().RichBrowser(), nullptr) << "the skin holds no browser";
    pm.FindControl(L"editHeadTitle")->SetText(L"消防演练");
    EXPECT_TRUE(pm.FindControl(L"editHeadTitle")->IsVisible());
    kit::CControlUI* browser = e.ContentPage().RichBrowser();
    ASSERT_TRUE(RunUntil([&] { return PageLoaded(browser, L"editor/editor.html"); }, kHung))
        << "the web editor's page never loaded";
    GrabShowing(e.GetHWND(), "editor-page2-richtext", [&](const QImage& grab) {
        ExpectStep(grab, 2);
        ExpectOption(grab, rich, true);
        ExpectOption(grab, Named(e, L"optUseFile"), false);
        ExpectWhiteValue(grab, Named(e, L"editHeadTitle"));
        // The web editor's page, white with its dark text, where the browser control is.
        const QRect page = RectOf(browser);
        EXPECT_GT(PixelsNear(grab, page, kWhite, 10), page.width() * page.height() / 2);
        EXPECT_GT(PixelsNear(grab, page, QColor(0x33, 0x33, 0x33), 60), 100) << "no text";
    });
    // Going on asks the page for its text; it answers scripts once it holds the editor's text.
    ASSERT_TRUE(PageTextHolds(browser, L"消防演练")) << "the page does not answer with its text";

    Click(e, L"btnThirdStep");
    ASSERT_TRUE(RunUntil([&] { return e.Step() == 2; }, kHung));
    EXPECT_NE(CommonTools::StringToWString(e.ContentPage().RichText()).find(L"消防演练"), std::wstring::npos)
        << CommonTools::StringToWString(e.ContentPage().RichText());
    EXPECT_EQ(CommonTools::StringToWString(e.ContentPage().RichTitle()), L"消防演练");
    EXPECT_EQ(e.ContentPage().FileType(), 15);
    EXPECT_FALSE(pm.FindControl(L"editHeadTitle")->IsVisible());
}

TEST_F(EditorOnScreen, ClassBellAndNotice) {
    UseDefaultClassHours();
    {
        CAddBroadcastWndUI bell(2, BroadcastInfo{}, false);
        Shown shown(bell, false);
        shown.Show();
        GrabShowing(bell.GetHWND(), "editor-page1-classbell", [&](const QImage& grab) {
            ExpectTitle(grab, bell, L"新建上下课铃声");
            ExpectStep(grab, 1);
            EXPECT_EQ(ExpectSlots(grab, bell), 16) << "the default class hours, each bell its slot";
            ExpectWeekdays(grab, bell);
        });
    }
    CAddBroadcastWndUI notice(0, BroadcastInfo{}, false);
    Shown shown(notice, false);
    shown.Show();
    EXPECT_FALSE(Named(notice, L"hlWeek")->IsVisible());
    GrabShowing(notice.GetHWND(), "editor-page1-notice", [&](const QImage& grab) {
        ExpectTitle(grab, notice, L"发布紧急通知");
        ExpectStep(grab, 1);
        EXPECT_EQ(ExpectSlots(grab, notice), 0);
        ExpectLockedChoice(grab, Named(notice, L"optAsNoCycle"), Named(notice, L"optAsWeek"));
        const QRect add = RectOf(Named(notice, L"btnAddTime"));
        EXPECT_GT(PixelsNear(grab, add, kLit, 12), add.width() * add.height() / 2);
    });
}

// The detail view of a task stored on the emulator, as the monitor's detail button opens it.
TEST_F(EditorOnScreen, DetailViewOfAStoredTask) {
    BroadcastSaveInfo task;
    task.Name = CommonTools::WStringToString(L"午间校园广播");
    task.Type = 99;
    task.UserID = "admin";
    task.PLevel = 50;
    task.TimeType = 2;
    task.StartDay = "2025-03-01";
    task.EndDay = "2025-06-30";
    task.JobTimes = {{"12:00:00", "12:20:00"}, {"12:30:00", "12:50:00"}, {"17:30:00", "17:45:00"}};
    task.Pattern = 2;
    task.PeriodicDay = 1;
    task.SelectDay = "1111100";
    task.Devices = {101, 102, 106};
    task.Extends = {110};
    task.Files = {"1001", "1005", "1006"};
    MusicInfo music;
    music.ID = "1002";
    task.Musics = {music};
    task.Volume = 70;
    task.SwitchingTime = 5;
    task.Title = CommonTools::WStringToString(L"消防演练");
    task.Content = CommonTools::WStringToString(L"<p><b>下午三点</b>举行消防演练，请各班级有序疏散。</p>");
    const int id = AddBroadcast(server_.Base(), task);
    ASSERT_GT(id, 0);
    BroadcastInfo r;
    ASSERT_TRUE(GetBroadDetailByBroadId(server_.Base(), id, r));
    CAddBroadcastWndUI e(1, r, true);
    Shown shown(e, true);
    e.FillForm();
    e.FillDetailLists();
    e.ShowDetailView();
    shown.Show();
    kit::CPaintManagerUI& pm = e.GetPaintManager();
    EXPECT_EQ(pm.FindControl(L"labWndName")->GetText(), L"广播详情");
    EXPECT_EQ(pm.FindControl(L"labSelTerminalCount")->GetText(), L"4");
    EXPECT_EQ(pm.FindControl(L"labSelFileCount")->GetText(), L"3");
    GrabShowing(e.GetHWND(), "editor-detail", [&](const QImage& grab) {
        ExpectTitle(grab, e, L"广播详情");
        EXPECT_EQ(ExpectSlots(grab, e), 3);
        ExpectChosenTerminals(grab, e, 4, false);
        ExpectChosenFiles(grab, e, 3, false);
    });
    // The rich text as the server's page draws it, dark on white; its markup nowhere.
    EXPECT_FALSE(Named(e, L"RichContent")->IsVisible());
    auto* web = dynamic_cast<CCefBrowserUI*>(Named(e, L"cefBroaddetail"));
    ASSERT_NE(web, nullptr) << "the detail view has no page for the rich text";
    ASSERT_TRUE(RunUntil([&] { return PageLoaded(web, L"editor/display_green.html"); }, kHung))
        << "the detail's page never loaded";
    GrabShowing(e.GetHWND(), "editor-detail-richtext", [&](const QImage& page) {
        const QRect area = RectOf(web);
        EXPECT_GT(PixelsNear(page, area, kWhite, 10), area.width() * area.height() / 2);
        EXPECT_GT(PixelsNear(page, area, QColor(0x33, 0x33, 0x33), 60), 100) << "no text";
    });
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    InstallQtCefBrowserEngine();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
