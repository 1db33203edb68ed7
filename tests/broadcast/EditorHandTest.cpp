// The broadcast editor under a user's hand: a real pointer and keyboard through the X server
// (Xvfb with openbox), the editor window against the emulator. The kind of file chosen in the
// drop list with the mouse, and the file search typed and cleared by its button.

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QWindow>
#include <algorithm>
#include <cwchar>
#include <gtest/gtest.h>
#include <set>

#include "CommonTools/HttpHelper.h"
#include "CommonTools/StringConvert.h"
#include "EditorPictures.h"
#include "QtTestSupport.h"
#include "RealHand.h"
#include "XInput.h"
#include "broadcast/dialogs/CSelectBkMusicWnd.h"
#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "broadcast/editor/CTimesUI.h"
#include "broadcast/editor/EditorOpeners.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "kit/qt/KitWidget.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/loop/WindowMessages.h"
#include "service/AreaService.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/DialogOwner.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/dialogs/ServerAnswer.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"

using namespace kitqt_test;

namespace {

using editor_test::GrabShowing;
constexpr int kHung = editor_test::kHungMs;

// What the X server shows of the window, once it shows what `checks` look for.
QImage ScreenShowing(HWND hwnd, const std::string& name,
                     const std::function<void(const QImage&)>& checks) {
    return editor_test::PictureShowing([hwnd] { return ScreenOf(hwnd); }, name, checks);
}

// The pointer sent to the point (client coordinates) reaches the window (or one of its pop-ups).
bool Reaches(HWND hwnd, QPoint client) {
    QWidget* window = kit::qt::KitWidget::ForWindow(hwnd);
    if (!window) return false;
    for (QWidget* w = QApplication::widgetAt(window->mapToGlobal(client)); w; w = w->parentWidget())
        if (w == window) return true;
    return false;
}

// The window is mapped, exposed and where the window manager put it.
bool OnScreen(HWND hwnd) {
    QWidget* widget = kit::qt::KitWidget::ForWindow(hwnd);
    return widget && widget->isVisible() && widget->windowHandle() &&
           widget->windowHandle()->isExposed() && Reaches(hwnd, widget->rect().center());
}

// The hand clicks the control once the layout has placed it (a control just made has no place
// yet) where the pointer reaches its window.
void ClickPlaced(const kit::CControlUI* control) {
    ASSERT_NE(control, nullptr);
    auto placed = [control] {
        const RECT& rc = control->GetPos();
        return control->IsVisible() && control->GetManager() && rc.right > rc.left &&
               rc.bottom > rc.top &&
               Reaches(control->GetManager()->GetPaintWindow(), CenterOf(control));
    };
    EXPECT_TRUE(RunUntil(placed, kHung))
        << "never placed: " << QString::fromStdWString(control->GetName()).toStdString();
    HandClickControl(control);
}

bool Gone(HWND hwnd) { return !platform::UiLoop::Instance().IsWindow(hwnd); }
bool NoModal() { return platform::UiLoop::Instance().ModalDepth() == 0; }

// Keys typed now reach the control: the window manager gave its window the input focus, and
// the window gave it to the control.
bool TakesKeys(const kit::CControlUI* control) {
    QWidget* widget = control->GetManager()
                          ? kit::qt::KitWidget::ForWindow(control->GetManager()->GetPaintWindow())
                          : nullptr;
    return widget && widget->windowHandle() &&
           QGuiApplication::focusWindow() == widget->windowHandle() && control->IsFocused();
}

// The hand clicks into the field and types once the field takes the keys. On a busy machine a
// click can come before the window manager has handed the window the input focus and be lost;
// the hand then clicks again, as a user would (a second click into the field changes nothing).
void TypeInto(const kit::CControlUI* field, const std::string& text) {
    QElapsedTimer waited;
    waited.start();
    bool takes = false;
    while (!takes && waited.elapsed() < kHung) {
        ClickPlaced(field);
        takes = RunUntil([&] { return TakesKeys(field); }, 3000);
    }
    EXPECT_TRUE(takes) << "the field takes no keys";
    HandType(text);
}

// Where the control stands in its window.
QRect ControlRect(const kit::CControlUI* c) {
    const RECT& rc = c->GetPos();
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

bool EndsWith(const std::wstring& s, const std::wstring& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::wstring> TileNames(kit::CContainerUI* tiles) {
    std::vector<std::wstring> names;
    for (int i = 0; tiles && i < tiles->GetCount(); ++i)
        names.push_back(tiles->GetItemAt(i)->GetToolTip());  // the full file name
    return names;
}

}  // namespace

class EditorByHand : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HandAvailable()) GTEST_SKIP() << "no X server with XTest";
        ASSERT_TRUE(server_.Started());
        g_strServerAddr = server_.Base();
        g_strRMLoginClusterUserID = "admin";
    }
    void TearDown() override {
        platform::UiLoop::Instance().SetModalHook(nullptr);
        if (editor_ && platform::UiLoop::Instance().IsWindow(editor_->GetHWND())) {
            const HWND hwnd = editor_->GetHWND();
            editor_->Close(2);
            EXPECT_TRUE(RunUntil([&] { return Gone(hwnd); }, kHung)) << "the editor stayed";
        }
        g_strServerAddr.clear();
        g_strRMLoginClusterUserID.clear();
        g_bFirstLoad = true;
    }
    // The editor of a new task on its content page, reached with the mouse; its first list of
    // files read (or, for `told`, the failure told).
    CAddBroadcastWndUI& OpenOnContentPage(const std::vector<std::wstring>* told = nullptr) {
        editor_ = std::make_unique<CAddBroadcastWndUI>(1, BroadcastInfo{}, false);
        CAddBroadcastWndUI& e = *editor_;
        e.Create(0, L"新建广播", kit::kDialogStyle, kit::kEdgeExStyle);
        e.CenterWindow();
        kit::CPaintManagerUI& pm = e.GetPaintManager();
        pm.FindControl(L"editBroadName")->SetText(L"课间音乐");
        dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl(L"ckWeek1"))->SetCheck(true);
        kit::TNotifyUI add;
        add.sType = L"click";
        add.pSender = pm.FindControl(L"btnAddTime");
        e.Notify(add);
        pm.FindControl(L"EdStartHours")->SetText(L"10");
        pm.FindControl(L"EdStartMinutes")->SetText(L"00");
        pm.FindControl(L"EdEndHours")->SetText(L"10");
        pm.FindControl(L"EdEndMinutes")->SetText(L"10");
        add.pSender = pm.FindControl(L"btnEditTimeOK");
        e.Notify(add);
        e.ShowWindow(true);
        EXPECT_TRUE(RunUntil([&] { return OnScreen(e.GetHWND()); }, kHung)) << "not shown";
        ClickPlaced(pm.FindControl(L"btnSecondStep"));
        // The first load of the tiles runs under the loading window.
        EXPECT_TRUE(RunUntil(
            [&] {
                return e.Step() == 1 && NoModal() &&
                       (told ? !told->empty() : e.ContentPage().ShownFileType() != -1);
            },
            kHung))
            << "the content page never came with its files";
        return e;
    }
    // Opens "文件类型" with the mouse and clicks the row (30 pixels each) of that index.
    void ClickFileTypeRow(CAddBroadcastWndUI& e, int index) {
        auto* combo =
            dynamic_cast<kit::CComboUI*>(e.GetPaintManager().FindControl(L"comboFileType"));
        ASSERT_NE(combo, nullptr);
        kit::qt::KitWidget* widget = kit::qt::KitWidget::ForWindow(e.GetHWND());
        ASSERT_NE(widget, nullptr);
        ClickPlaced(combo);
        // Open where the pointer will go.
        ASSERT_TRUE(RunUntil(
            [&] {
                QWidget* list = QApplication::activePopupWidget();
                return widget->IsDropListOpen() && list && list->windowHandle() &&
                       list->windowHandle()->isExposed();
            },
            kHung))
            << "no drop list";
        const RECT rc = combo->GetPos();
        HandClick(e.GetHWND(), QPoint((rc.left + rc.right) / 2, rc.bottom + index * 30 + 15));
    }
    // The row picked, and the files of its kind shown.
    void PickFileType(CAddBroadcastWndUI& e, int index) {
        auto* combo =
            dynamic_cast<kit::CComboUI*>(e.GetPaintManager().FindControl(L"comboFileType"));
        ASSERT_NE(combo, nullptr);
        kit::qt::KitWidget* widget = kit::qt::KitWidget::ForWindow(e.GetHWND());
        ASSERT_NE(widget, nullptr);
        ClickFileTypeRow(e, index);
        // The kinds of the rows, as the page reads them: shown once their files came.
        static const int kTypes[] = {11, 13, 12, 14, 99};
        ASSERT_TRUE(RunUntil(
            [&] {
                return combo->GetCurSel() == index && NoModal() && !widget->IsDropListOpen() &&
                       e.ContentPage().ShownFileType() == kTypes[index] &&
                       e.ContentPage().FileTiles()->GetCount() > 0;
            },
            kHung))
            << "chosen: " << QString::fromStdWString(combo->GetText()).toStdString();
    }
    fixtures::DevServer server_;
    std::unique_ptr<CAddBroadcastWndUI> editor_;
};

// The handler of the pick opens the loading window's modal loop while the drop list closes.
TEST_F(EditorByHand, FileTypeAudioPickedWithTheMouseShowsTheAudioFiles) {
    CAddBroadcastWndUI& e = OpenOnContentPage();
    ASSERT_EQ(e.Step(), 1);
    kit::CPaintManagerUI& pm = e.GetPaintManager();
    auto* combo = dynamic_cast<kit::CComboUI*>(pm.FindControl(L"comboFileType"));
    kit::qt::KitWidget* widget = kit::qt::KitWidget::ForWindow(e.GetHWND());
    PickFileType(e, 2);  // "音频"
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(combo->GetText(), L"音频");
    EXPECT_TRUE(platform::UiLoop::Instance().IsWindow(e.GetHWND()));
    EXPECT_FALSE(widget->IsDropListOpen());
    const std::vector<std::wstring> names = TileNames(e.ContentPage().FileTiles());
    EXPECT_EQ(names.size(), 4u);
    for (const std::wstring& name : names)
        EXPECT_TRUE(EndsWith(name, L".mp3")) << QString::fromStdWString(name).toStdString();

    // The first tile is drawn where the layout put it: its audio icon is not the empty list.
    GrabShowing(e.GetHWND(), "editor-hand-audio", [&](const QImage& grab) {
        const RECT tile = e.ContentPage().FileTiles()->GetItemAt(0)->GetPos();
        const QColor list = grab.pixelColor(tile.right + 4, tile.bottom - 4);
        int differing = 0;
        for (int y = tile.top; y < tile.top + 60; y += 3)
            for (int x = tile.left; x < tile.right; x += 3)
                if (grab.pixelColor(x, y) != list) ++differing;
        EXPECT_GT(differing, 40) << "the first tile looks like the empty list";
    });
}

// The search narrows the tiles; its clear button empties it and brings every tile back.
TEST_F(EditorByHand, FileSearchClearedByItsButtonShowsEveryFileAgain) {
    CAddBroadcastWndUI& e = OpenOnContentPage();
    ASSERT_EQ(e.Step(), 1);
    PickFileType(e, 4);  // "混合": every kind
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::wstring> all = TileNames(e.ContentPage().FileTiles());
    kit::CPaintManagerUI& pm = e.GetPaintManager();
    kit::CControlUI* search = pm.FindControl(L"editSearchFile");
    TypeInto(search, "mp4");
    // Typed, and the tiles narrowed by it.
    EXPECT_TRUE(RunUntil(
        [&] {
            return search->GetText() == L"mp4" &&
                   TileNames(e.ContentPage().FileTiles()).size() < all.size();
        },
        kHung))
        << "typed: " << QString::fromStdWString(search->GetText()).toStdString();
    const std::vector<std::wstring> found = TileNames(e.ContentPage().FileTiles());
    ASSERT_FALSE(found.empty());
    EXPECT_LT(found.size(), all.size());
    for (const std::wstring& name : found)
        EXPECT_TRUE(EndsWith(name, L".mp4")) << QString::fromStdWString(name).toStdString();
    kit::CControlUI* clear = pm.FindControl(L"btnClearSearchFile");
    ASSERT_TRUE(clear->IsVisible());
    ClickPlaced(clear);
    EXPECT_TRUE(RunUntil([&] { return search->GetText().empty() && !clear->IsVisible(); }, kHung));
    EXPECT_EQ(search->GetText(), L"");
    EXPECT_FALSE(clear->IsVisible());
    EXPECT_EQ(TileNames(e.ContentPage().FileTiles()), all);
}

TEST_F(EditorByHand, MusicSearchClearedByItsButtonShowsEveryFileAgain) {
    const QColor kPrompt(0x8f, 0xa3, 0xb8);
    CSelectBkMusicWnd picker;
    ASSERT_NE(picker.Create(0, L"选择背景音乐", kit::kDialogStyle, kit::kEdgeDropExStyle), 0u);
    picker.CenterWindow();
    picker.ShowWindow(true);
    kit::CPaintManagerUI& pm = picker.GetPaintManager();
    auto* rows = dynamic_cast<kit::CContainerUI*>(pm.FindControl(L"tlMusic"));
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(RunUntil(
        [&] { return rows->GetCount() > 0 && NoModal() && OnScreen(picker.GetHWND()); }, kHung));
    const int all = rows->GetCount();
    ASSERT_GE(all, 2);
    // Each row's trial-play button and its blue select button are drawn; every second row has
    // its stripe.
    ScreenShowing(picker.GetHWND(), "music-dialog", [&](const QImage& shot) {
        const QColor list(0x0f, 0x2a, 0x52), stripe(0x18, 0x3d, 0x72), blue(0x2f, 0x7b, 0xe5);
        for (int i = 0; i < 2; ++i) {
            auto* row = dynamic_cast<kit::CContainerUI*>(rows->GetItemAt(i));
            ASSERT_NE(row, nullptr);
            const QRect speak = ControlRect(row->GetItemAt(0)), select = ControlRect(row->GetItemAt(2));
            EXPECT_GT(PixelsNear(shot, speak, QColor(255, 255, 255), 60), 20) << "no 试播 " << i;
            EXPECT_GT(PixelsNear(shot, select, blue, 12), select.width() * select.height() / 3)
                << "选择 bare " << i;
            const QRect gap(ControlRect(row).right() - 12, ControlRect(row).top() + 2, 8,
                            ControlRect(row).height() - 4);
            EXPECT_GT(PixelsNear(shot, gap, i % 2 ? stripe : list, 4), gap.width() * gap.height() / 2)
                << "row " << i;
        }
        // The empty search box says what it is for.
        EXPECT_GT(PixelsNear(shot, ControlRect(pm.FindControl(L"editSearchFile")), kPrompt, 30), 40)
            << "no prompt in the search box";
    });
    kit::CControlUI* search = pm.FindControl(L"editSearchFile");
    TypeInto(search, "zz");  // no file's name holds it
    EXPECT_TRUE(
        RunUntil([&] { return search->GetText() == L"zz" && rows->GetCount() == 0; }, kHung))
        << "typed: " << QString::fromStdWString(search->GetText()).toStdString();
    EXPECT_EQ(rows->GetCount(), 0);
    kit::CControlUI* clear = pm.FindControl(L"btnClearSearchFile");
    ASSERT_TRUE(clear->IsVisible());
    ClickPlaced(clear);
    EXPECT_TRUE(RunUntil([&] { return search->GetText().empty() && !clear->IsVisible(); }, kHung));
    EXPECT_EQ(rows->GetCount(), all);
    EXPECT_FALSE(clear->IsVisible());
    ScreenShowing(picker.GetHWND(), "music-dialog-cleared", [&](const QImage& shot) {
        EXPECT_GT(PixelsNear(shot, ControlRect(search), kPrompt, 30), 40)
            << "the prompt did not come back after the clear";
    });
    const HWND hwnd = picker.GetHWND();
    picker.Close(2);
    EXPECT_TRUE(RunUntil([&] { return Gone(hwnd); }, kHung)) << "the picker stayed";
}

// An edited task with its music: 清除 is offered, the volume stays whole beside it, and the
// volume label follows the thumb while it is dragged, before the button is let go.
TEST_F(EditorByHand, EditedTasksMusicAndTheVolumeDrag) {
    BroadcastInfo r;
    r.ID = 1;
    r.Name = "edited";
    r.Type = 13;
    r.PLevel = 50;
    r.StartDay = "2024-03-01";
    r.EndDay = "2099-06-30";
    r.Pattern = 2;
    r.SelectDay = "1100000";
    r.JobTimes = {{"08:00:00", "08:40:00"}};
    r.Volume = 50;
    MusicInfo m;
    m.ID = "21";
    m.Name = "bgm.mp3";
    r.Musics = {m};
    editor_ = std::make_unique<CAddBroadcastWndUI>(1, r, false);
    CAddBroadcastWndUI& e = *editor_;
    e.Create(0, L"新建广播", kit::kDialogStyle, kit::kEdgeExStyle);
    e.CenterWindow();
    e.FillForm();
    e.ShowWindow(true);
    ASSERT_TRUE(RunUntil([&] { return OnScreen(e.GetHWND()); }, kHung)) << "not shown";
    kit::CPaintManagerUI& pm = e.GetPaintManager();
    ClickPlaced(pm.FindControl(L"btnSecondStep"));
    ASSERT_TRUE(RunUntil(
        [&] { return e.Step() == 1 && NoModal() && e.ContentPage().ShownFileType() != -1; },
        kHung))
        << "the content page never came with its files";
    kit::CControlUI* clear = pm.FindControl(L"btnClearMusic");
    kit::CControlUI* volume = pm.FindControl(L"labVolume");
    ASSERT_TRUE(clear && volume);
    EXPECT_TRUE(clear->IsVisible()) << "the stored music cannot be removed";
    EXPECT_EQ(volume->GetText(), L"50");
    ScreenShowing(e.GetHWND(), "editor-hand-music-volume", [&](const QImage& shot) {
        const QColor cyan(0x26, 0xfd, 0xfd);
        const QRect label = ControlRect(volume);
        EXPECT_EQ(label.width(), 40) << "the volume is squeezed";
        EXPECT_LE(label.right(), ControlRect(volume->GetParent()).right());
        EXPECT_GT(PixelsNear(shot, label, cyan, 60), 25) << "no volume drawn";
        EXPECT_GT(PixelsNear(shot, ControlRect(clear), QColor(255, 255, 255), 60), 15)
            << "清除 not drawn";
    });
    // The thumb dragged towards the left: the label follows before the release.
    kit::CControlUI* slider = pm.FindControl(L"sliderVolume");
    ASSERT_NE(slider, nullptr);
    const QRect track = ControlRect(slider);
    HandMove(e.GetHWND(), track.center());
    xinput::Press(1);
    ASSERT_TRUE(RunUntil([] { return QGuiApplication::mouseButtons() & Qt::LeftButton; }, kHung))
        << "the press never came";
    HandMove(e.GetHWND(), QPoint(track.left() + track.width() / 5, track.center().y()));
    HandMove(e.GetHWND(), QPoint(track.left() + track.width() / 5 + 1, track.center().y()));
    // While the button is still down.
    RunUntil([&] { return std::wcstol(volume->GetText().c_str(), nullptr, 10) < 40; }, kHung);
    const std::wstring during = volume->GetText();
    xinput::Release(1);
    EXPECT_TRUE(RunUntil([] { return QGuiApplication::mouseButtons() == Qt::NoButton; }, kHung))
        << "the release never came";
    EXPECT_NE(during, L"50") << "the label waits for the release";
    EXPECT_LT(std::wcstol(during.c_str(), nullptr, 10), 40) << "moved to the left";
}

// A kind picked by hand whose files never come: the loading window's wait runs out and one
// box tells the failure and its cause; the drop list and the tiles stay as they were.
TEST_F(EditorByHand, AKindWhoseFilesTimedOutIsToldOnce) {
    CAddBroadcastWndUI& e = OpenOnContentPage();
    kit::CPaintManagerUI& pm = e.GetPaintManager();
    auto* combo = dynamic_cast<kit::CComboUI*>(pm.FindControl(L"comboFileType"));
    ASSERT_NE(combo, nullptr);
    const int shownKind = combo->GetCurSel();
    ASSERT_NE(shownKind, 1);
    const std::vector<std::wstring> tiles = TileNames(e.ContentPage().FileTiles());
    ASSERT_FALSE(tiles.empty());
    g_bFirstLoad = false;  // past the program's first load, the loading window may speak
    CommonTools::HttpHelper::SetTimeoutSeconds(8);  // past the loading window's wait
    ASSERT_TRUE(
        server_.SetFault("/api/resource/typefiles", fixtures::MakeFault(fixtures::Fault::Hang)));
    std::vector<std::wstring> told;
    AnswerBoxesByHand(told);
    ClickFileTypeRow(e, 1);  // 视频
    EXPECT_TRUE(RunUntil([&] { return !told.empty() && NoModal(); }, kHung)) << "no box";
    EXPECT_TRUE(WaitForBackgroundWork(kHung)) << "the hung request never ended";
    RunUntilIdle();
    CommonTools::HttpHelper::SetTimeoutSeconds(0);
    EXPECT_EQ(told, std::vector<std::wstring>{L"获取文件列表失败！\n服务器未应答（超时）"});
    EXPECT_EQ(combo->GetCurSel(), shownKind);
    EXPECT_EQ(TileNames(e.ContentPage().FileTiles()), tiles);
    ASSERT_TRUE(server_.ClearFaults());
    told.clear();
    PickFileType(e, 1);  // the kind can still be read
    EXPECT_TRUE(told.empty());
}

// A file list that could not be read, under the hand: the user is told in a box he closes
// with the mouse, no empty list stands for the library, and coming back asks again.
TEST_F(EditorByHand, AFailedFileListIsToldAndAskedAgainOnReturn) {
    ASSERT_TRUE(server_.SetFault("/api/resource/typefiles",
                                 fixtures::MakeFault(fixtures::Fault::Status500Text)));
    std::vector<std::wstring> told;
    AnswerBoxesByHand(told);
    CAddBroadcastWndUI& e = OpenOnContentPage(&told);
    platform::UiLoop::Instance().SetModalHook(nullptr);
    ASSERT_EQ(e.Step(), 1);
    EXPECT_EQ(told, std::vector<std::wstring>{L"获取文件列表失败！\n服务器出错（HTTP 500）"});
    EXPECT_EQ(e.ContentPage().FileTiles()->GetCount(), 0);

    kit::CPaintManagerUI& pm = e.GetPaintManager();
    ClickPlaced(pm.FindControl(L"btnFirstStep"));
    ASSERT_TRUE(RunUntil([&] { return e.Step() == 0; }, kHung));
    ClickPlaced(pm.FindControl(L"btnSecondStep"));
    // The files read whole: no box can follow.
    EXPECT_TRUE(RunUntil(
        [&] {
            return e.Step() == 1 && NoModal() && e.ContentPage().ShownFileType() != -1 &&
                   e.ContentPage().FileTiles()->GetCount() > 0;
        },
        kHung))
        << "the files were not asked again";
    EXPECT_EQ(told.size(), 1u);
}

namespace {

// The boxes the editor shows, each read and closed with the pointer on its OK.
class BoxesByHand {
public:
    BoxesByHand() { AnswerBoxesByHand(told); }
    ~BoxesByHand() { platform::UiLoop::Instance().SetModalHook(nullptr); }
    std::vector<std::wstring> told;
};

std::vector<fixtures::SeenRequest> SentTo(fixtures::DevServer& server, const std::string& path) {
    std::vector<fixtures::SeenRequest> out;
    for (fixtures::SeenRequest& r : server.Requests())
        if (r.target.find(path) != std::string::npos) out.push_back(std::move(r));
    return out;
}

}  // namespace

// A new task made with the pointer and keys: the name typed, a weekday and a slot, an audio
// file ticked and taken, the first area's terminals by its "全选", then "完成". Then the same
// under the faults of the save: a refusal before anything was made, a 500 and a reply lost
// after the server made the task, the last with and without a readable list behind it.
class EditorSaveByHand : public EditorByHand {
protected:
    // Opens a new editor and walks it by hand to the terminal page, all chosen.
    CAddBroadcastWndUI& WalkToTheLastPage(const std::string& name, bool takeFirstArea = true) {
        editor_ = std::make_unique<CAddBroadcastWndUI>(1, BroadcastInfo{}, false);
        CAddBroadcastWndUI& e = *editor_;
        e.Create(0, L"新建广播", kit::kDialogStyle, kit::kEdgeExStyle);
        e.CenterWindow();
        e.ShowWindow(true);
        EXPECT_TRUE(RunUntil([&] { return OnScreen(e.GetHWND()); }, kHung)) << "not shown";
        kit::CPaintManagerUI& pm = e.GetPaintManager();
        kit::CControlUI* field = pm.FindControl(L"editBroadName");
        TypeInto(field, name);
        const std::wstring typed = QString::fromStdString(name).toStdWString();
        EXPECT_TRUE(RunUntil([&] { return field->GetText() == typed; }, kHung));
        EXPECT_EQ(field->GetText(), typed);
        auto* wednesday = dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl(L"ckWeek3"));
        ClickPlaced(wednesday);
        EXPECT_TRUE(RunUntil([&] { return wednesday->GetCheck(); }, kHung)) << "weekday unticked";
        ClickPlaced(pm.FindControl(L"btnAddTime"));
        EXPECT_TRUE(RunUntil([&] { return pm.FindControl(L"EdStartHours") != nullptr; }, kHung))
            << "no inline editor";
        if (!pm.FindControl(L"EdStartHours")) return e;
        pm.FindControl(L"EdStartHours")->SetText(L"09");
        pm.FindControl(L"EdStartMinutes")->SetText(L"15");
        pm.FindControl(L"EdEndHours")->SetText(L"09");
        pm.FindControl(L"EdEndMinutes")->SetText(L"20");
        ClickPlaced(pm.FindControl(L"btnEditTimeOK"));
        auto* times = dynamic_cast<kit::CContainerUI*>(pm.FindControl(L"tlTime"));
        EXPECT_TRUE(RunUntil(
            [&] {
                int n = 0;
                for (int i = 0; times && i < times->GetCount(); ++i)
                    if (dynamic_cast<CTimesUI*>(times->GetItemAt(i))) ++n;
                return n == 1;
            },
            kHung))
            << "the slot was not taken";
        ClickPlaced(pm.FindControl(L"btnSecondStep"));
        EXPECT_TRUE(RunUntil(
            [&] { return e.Step() == 1 && NoModal() && e.ContentPage().ShownFileType() != -1; },
            kHung))
            << "still on the first page";
        PickFileType(e, 2);  // "音频"
        if (HasFatalFailure()) return e;
        kit::CControlUI* tile = e.ContentPage().FileTiles()->GetItemAt(0);
        const std::wstring key = tile->GetUserData();  // "<id>___<name>"
        fileId_ = QString::fromStdWString(key.substr(0, key.find(L"___"))).toStdString();
        auto* ticked = dynamic_cast<kit::CCheckBoxUI*>(tile);
        ClickPlaced(tile);
        EXPECT_TRUE(RunUntil([&] { return ticked && ticked->GetCheck(); }, kHung)) << "not ticked";
        kit::CControlUI* count = pm.FindControl(L"labSelFileCount");
        ClickPlaced(pm.FindControl(L"btnSelFile"));
        EXPECT_TRUE(RunUntil([&] { return count->GetText() == L"1"; }, kHung));
        EXPECT_EQ(count->GetText(), L"1");
        ClickPlaced(pm.FindControl(L"btnThirdStep"));
        EXPECT_TRUE(RunUntil(
            [&] { return e.Step() == 2 && !e.TerminalPage().AreaNodes().empty() && NoModal(); },
            kHung))
            << "no terminal tree";
        if (e.TerminalPage().AreaNodes().empty() || !takeFirstArea) return e;
        auto* first = dynamic_cast<kit::CTreeNodeUI*>(e.TerminalPage().AreaNodes().front());
        EXPECT_NE(first, nullptr);
        if (!first) return e;
        ClickPlaced(first->GetExtraButton());  // "全选": its terminals checked and taken
        EXPECT_TRUE(RunUntil([&] { return !e.TerminalPage().SelectedKeys().empty(); }, kHung))
            << "no terminal taken";
        // Takes what is checked once more; the save sent after it shows what it took.
        ClickPlaced(pm.FindControl(L"btnSelTerminal"));
        return e;
    }
    // "完成" by hand, until the save is over: the editor gone with its result, or the user told
    // (a box more in `told`) with no dialog left.
    void Complete(CAddBroadcastWndUI& e, const std::vector<std::wstring>& told) {
        const std::size_t before = told.size();
        const HWND hwnd = e.GetHWND();
        ClickPlaced(e.GetPaintManager().FindControl(L"btnComplete"));
        EXPECT_TRUE(RunUntil(
            [&] {
                return NoModal() && (e.Result() != 0 || told.size() > before) &&
                       (e.Result() == 0 || Gone(hwnd));
            },
            kHung))
            << "the save never ended";
    }
    int TasksNamed(const std::string& name) {
        std::list<BroadcastItemInfo> all;
        EXPECT_TRUE(SearchBroadcast(server_.Base(), 0, 0, 0, 0, all));
        return static_cast<int>(std::count_if(all.begin(), all.end(),
                                              [&](const BroadcastItemInfo& b) { return b.Name == name; }));
    }
    std::string fileId_;
};

TEST_F(EditorSaveByHand, ANewTaskMadeByHandIsWhatTheServerReceives) {
    BoxesByHand boxes;
    CAddBroadcastWndUI& e = WalkToTheLastPage("HandTask");
    ASSERT_FALSE(HasFatalFailure());
    const std::set<std::wstring> keys = [&] {
        std::set<std::wstring> k;
        for (const auto& entry : e.TerminalPage().SelectedKeys()) k.insert(entry.first);
        return k;
    }();
    Complete(e, boxes.told);
    EXPECT_EQ(e.Result(), 1);
    EXPECT_FALSE(platform::UiLoop::Instance().IsWindow(e.GetHWND())) << "saved: the editor goes";
    EXPECT_TRUE(boxes.told.empty());
    const std::vector<fixtures::SeenRequest> adds = SentTo(server_, "/api/broadcast/add");
    ASSERT_EQ(adds.size(), 1u);
    const std::string& body = adds[0].body;
    auto has = [&body](const std::string& part) {
        return body.find(part) != std::string::npos;
    };
    EXPECT_TRUE(has(R"("Name":"HandTask")")) << body;
    EXPECT_TRUE(has(R"("SelectDay":"0010000")")) << body;
    EXPECT_TRUE(has(R"("JobTimes":[{"BootTime":"09:15:00","StopTime":"09:20:00"}])")) << body;
    EXPECT_TRUE(has(R"("Files":[")" + fileId_ + R"("])")) << body;
    // The terminals taken by "全选", each once.
    std::set<int> wanted, sent;
    for (const std::wstring& key : keys)
        if (key.size() > 2 && key.compare(key.size() - 2, 2, L"_0") == 0)
            wanted.insert(std::stoi(key));
    const size_t at = body.find(R"("Devices":[)");
    ASSERT_NE(at, std::string::npos) << body;
    const size_t from = at + 11, to = body.find(']', from);
    for (size_t p = from; p < to;) {
        sent.insert(std::stoi(body.substr(p)));
        p = body.find(',', p);
        p = p == std::string::npos || p > to ? to : p + 1;
    }
    EXPECT_FALSE(wanted.empty());
    EXPECT_EQ(sent, wanted);
    EXPECT_EQ(TasksNamed("HandTask"), 1);
}

TEST_F(EditorSaveByHand, AFailedSaveFollowsTheServerAndIsNeverMadeTwice) {
    struct Row {
        const char* label;
        fixtures::DevFault fault;
        bool made;          // the server made the task before the reply was spoilt
        bool listUnread;    // the read-back of the task list fails too
        std::wstring told;
    };
    using fixtures::Fault;
    using fixtures::MakeFault;
    const Row rows[] = {
        {"refused before the route", MakeFault(Fault::RefusedBefore), false, false,
         L"添加广播任务失败！"},
        {"500 after the route", MakeFault(Fault::Status500Text), true, false,
         UnknownChangeText(true)},
        {"reply lost after the route", MakeFault(Fault::LostAfter), true, false,
         UnknownChangeText(true)},
        {"reply lost, list unread", MakeFault(Fault::LostAfter), true, true,
         UnknownChangeText(false)},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string name = "HandFault" + std::to_string(++n);
        BoxesByHand boxes;
        CAddBroadcastWndUI& e = WalkToTheLastPage(name);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(server_.ClearLog());
        ASSERT_TRUE(server_.SetFault("/api/broadcast/add", row.fault));
        if (row.listUnread) {
            ASSERT_TRUE(server_.SetFault("/api/broadcast/page",
                                         fixtures::ReplyBefore(500, "server error", {}, 1)));
        }
        Complete(e, boxes.told);
        server_.ClearFaults();
        EXPECT_EQ(boxes.told, std::vector<std::wstring>{row.told});
        EXPECT_EQ(TasksNamed(name), row.made ? 1 : 0);
        EXPECT_GE(SentTo(server_, "/api/broadcast/page").size(), 1u) << "the list is read again";
        const bool open = platform::UiLoop::Instance().IsWindow(e.GetHWND());
        EXPECT_EQ(open, !row.made || row.listUnread);
        if (open) {
            // What was typed stays; the second "完成" saves once.
            EXPECT_EQ(e.GetPaintManager().FindControl(L"editBroadName")->GetText(),
                      QString::fromStdString(name).toStdWString());
            boxes.told.clear();
            Complete(e, boxes.told);
            EXPECT_TRUE(boxes.told.empty());
            EXPECT_EQ(e.Result(), 1);
            EXPECT_FALSE(platform::UiLoop::Instance().IsWindow(e.GetHWND()));
        } else {
            EXPECT_EQ(e.Result(), 1) << "made: saved as the server holds it";
        }
        EXPECT_EQ(TasksNamed(name), 1) << "one task, however many tries";
        EXPECT_EQ(SentTo(server_, "/api/broadcast/add").size(), row.made ? 1u : 2u);
        editor_.reset();
    }
}

// Seed task 6 runs every day and holds no dates; its edit by hand: 周一 ticked, 下一步 asks for
// the days in a box the hand closes and stays. With the days given and 循环播放 picked from the
// drop list, the update carries those days, play mode 4 and the slots in the record's order.
TEST_F(EditorSaveByHand, AnEditWithoutDatesAsksForThemAndSavesThePlayModePicked) {
    BoxesByHand boxes;
    BroadcastInfo r;
    ASSERT_TRUE(GetBroadDetailByBroadId(server_.Base(), 6, r));
    ASSERT_TRUE(r.StartDay.empty() && r.EndDay.empty());
    editor_ = std::make_unique<CAddBroadcastWndUI>(1, r, false);
    CAddBroadcastWndUI& e = *editor_;
    e.Create(0, L"编辑广播", kit::kDialogStyle, kit::kEdgeExStyle);
    e.CenterWindow();
    e.FillForm();
    e.ShowWindow(true);
    ASSERT_TRUE(RunUntil([&] { return OnScreen(e.GetHWND()); }, kHung)) << "not shown";
    kit::CPaintManagerUI& pm = e.GetPaintManager();
    EXPECT_EQ(pm.FindControl(L"dtStartDay")->GetText(), L"");
    auto* monday = dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl(L"ckWeek1"));
    ClickPlaced(monday);
    ASSERT_TRUE(RunUntil([&] { return monday->GetCheck(); }, kHung)) << "weekday unticked";
    ClickPlaced(pm.FindControl(L"btnSecondStep"));
    ASSERT_TRUE(RunUntil([&] { return !boxes.told.empty() && NoModal(); }, kHung))
        << "nothing asked";
    EXPECT_EQ(boxes.told, std::vector<std::wstring>{L"请选择广播日期！"});
    EXPECT_EQ(e.Step(), 0);
    boxes.told.clear();

    for (const auto& [name, day] : {std::pair<const wchar_t*, int>{L"dtStartDay", 1},
                                    std::pair<const wchar_t*, int>{L"dtEndDay", 31}})
        dynamic_cast<kit::CDateTimeUI*>(pm.FindControl(name))
            ->SetTime(kit::KitDateTime{2026, 12, day, 0, 0, 0});
    auto* mode = dynamic_cast<kit::CComboUI*>(pm.FindControl(L"comboPlayMode"));
    ASSERT_NE(mode, nullptr);
    kit::qt::KitWidget* widget = kit::qt::KitWidget::ForWindow(e.GetHWND());
    ASSERT_NE(widget, nullptr);
    ClickPlaced(mode);
    ASSERT_TRUE(RunUntil(
        [&] {
            QWidget* list = QApplication::activePopupWidget();
            return widget->IsDropListOpen() && list && list->windowHandle() &&
                   list->windowHandle()->isExposed();
        },
        kHung))
        << "no drop list";
    const RECT rc = mode->GetPos();
    HandClick(e.GetHWND(), QPoint((rc.left + rc.right) / 2, rc.bottom + 2 * 30 + 15));
    ASSERT_TRUE(
        RunUntil([&] { return mode->GetCurSel() == 2 && !widget->IsDropListOpen(); }, kHung))
        << "picked: " << QString::fromStdWString(mode->GetText()).toStdString();
    EXPECT_EQ(mode->GetText(), L"循环播放");

    ClickPlaced(pm.FindControl(L"btnSecondStep"));
    ASSERT_TRUE(RunUntil(
        [&] { return e.Step() == 1 && NoModal() && e.ContentPage().ShownFileType() != -1; }, kHung))
        << "still on the first page";
    ClickPlaced(pm.FindControl(L"btnThirdStep"));
    ASSERT_TRUE(RunUntil(
        [&] { return e.Step() == 2 && !e.TerminalPage().AreaNodes().empty() && NoModal(); }, kHung))
        << "no terminal tree";
    auto* first = dynamic_cast<kit::CTreeNodeUI*>(e.TerminalPage().AreaNodes().front());
    ASSERT_NE(first, nullptr);
    ClickPlaced(first->GetExtraButton());
    ASSERT_TRUE(RunUntil([&] { return !e.TerminalPage().SelectedKeys().empty(); }, kHung));
    ASSERT_TRUE(server_.ClearLog());
    Complete(e, boxes.told);
    EXPECT_TRUE(boxes.told.empty()) << QString::fromStdWString(boxes.told.back()).toStdString();
    EXPECT_EQ(e.Result(), 1);
    const std::vector<fixtures::SeenRequest> updates = SentTo(server_, "/api/broadcast/update");
    ASSERT_EQ(updates.size(), 1u);
    const std::string& body = updates[0].body;
    for (const char* part : {R"("StartDay":"2026-12-01")", R"("EndDay":"2026-12-31")",
                             R"("PlayMode":4,)", R"("SelectDay":"1000000")",
                             R"("JobTimes":[{"BootTime":"08:00:00","StopTime":"08:05:00"},)"
                             R"({"BootTime":"12:00:00","StopTime":"12:10:00"}])"})
        EXPECT_NE(body.find(part), std::string::npos) << part << " in " << body;
}

namespace {

QLabel* ShownToolTip() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("KitToolTip") && w->isVisible())
            return qobject_cast<QLabel*>(w);
    return nullptr;
}

}  // namespace

// An area whose name is wider than the tree: the name ends in "…", is read whole in the
// tooltip, and its "全选" stays inside the tree, drawn and under the hand.
TEST_F(EditorSaveByHand, ALongAreaNameLeavesItsSelectAllInsideTheTree) {
    const std::wstring longName = L"超长名字的实验楼区域一二三四五六七八九十甲乙丙丁";
    ASSERT_GT(AddArea(server_.Base(), CommonTools::WStringToString(longName),
                      CommonTools::WStringToString(L"校园"), 3, "S-DEMO-01", "admin", 0),
              0);
    CAddBroadcastWndUI& e = WalkToTheLastPage("long area", false);
    ASSERT_EQ(e.Step(), 2);
    kit::CTreeNodeUI* node = nullptr;
    for (kit::CControlUI* c : e.TerminalPage().AreaNodes())
        if (auto* n = dynamic_cast<kit::CTreeNodeUI*>(c); n && n->GetItemText().find(longName) == 0)
            node = n;
    ASSERT_NE(node, nullptr) << "no node of the long area";
    kit::CControlUI* tree = e.GetPaintManager().FindControl(L"treeTerminal_AddBroad");
    ASSERT_NE(tree, nullptr);
    kit::CControlUI* all = node->GetExtraButton();
    EXPECT_TRUE(RunUntil([&] { return OnScreen(e.GetHWND()) && all->GetWidth() > 0; }, kHung));
    // The hand turns the wheel over the tree until the area's row shows whole.
    EXPECT_TRUE(RunUntil(
        [&] {
            if (ControlRect(tree).contains(ControlRect(node))) return true;
            HandWheel(e.GetHWND(), CenterOf(tree), -1);
            return false;
        },
        kHung))
        << "the row never came into the tree";
    EXPECT_TRUE(ControlRect(tree).contains(ControlRect(all)))
        << "全选 at " << ControlRect(all).x() << "+" << ControlRect(all).width() << ", the tree to "
        << ControlRect(tree).right();
    EXPECT_TRUE(node->GetItemButton()->IsTextCut());
    // "全选" in its blue, inside the tree, on the screen.
    ScreenShowing(e.GetHWND(), "editor_long_area_name", [&](const QImage& shot) {
        EXPECT_GT(PixelsNear(shot, ControlRect(all), QColor(0x01, 0x9B, 0xE4), 50), 20);
    });
    HandMove(e.GetHWND(), CenterOf(node->GetItemButton()));
    EXPECT_TRUE(RunUntil(
        [&] { return ShownToolTip() && ShownToolTip()->text().toStdWString() == longName; }, kHung))
        << "the whole name is not in the tooltip";
    const QPoint at = CenterOf(all);
    EXPECT_TRUE(Reaches(e.GetHWND(), at));
    EXPECT_EQ(e.GetPaintManager().FindControl(POINT{at.x(), at.y()}), all) << "全选 is covered";
}

// The task bar reads each new editor's heading, while the rich-text reader still finds the
// editor by its window text.
TEST_F(EditorByHand, TheTaskBarTitleOfANewEditorIsItsHeading) {
    const struct {
        int mode;
        const char* heading;
    } cases[] = {{0, "发布紧急通知"}, {1, "新建广播"}, {2, "新建上下课铃声"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        std::string shown;
        HWND found = 0, editor = 0;
        platform::UiLoop::Instance().SetModalHook([&](HWND hwnd) {
            platform::UiLoop::Instance().SetModalHook(nullptr);
            editor = hwnd;
            QWidget* widget = nullptr;
            EXPECT_TRUE(RunUntil(
                [&] {
                    widget = kit::qt::KitWidget::ForWindow(hwnd);
                    return OnScreen(hwnd) && xinput::WindowTitle(widget->winId()) == c.heading;
                },
                kHung));
            if (widget) shown = xinput::WindowTitle(widget->winId());
            found = platform::FindWindow(L"AddBroadcastWnd", L"新建广播");
            platform::PostMessage(hwnd, WM_CLOSE, 0, 0);
        });
        OpenNewBroadcast(0, c.mode);
        platform::UiLoop::Instance().SetModalHook(nullptr);
        EXPECT_EQ(shown, c.heading);
        EXPECT_NE(editor, 0u);
        EXPECT_EQ(found, editor) << "the reader no longer finds the editor";
    }
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
