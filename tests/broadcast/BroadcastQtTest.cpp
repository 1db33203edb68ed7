// The cards and dialogs drawn for real by the kit's backend on Qt's offscreen platform: a
// broadcast card and a terminal card of each kind, hovered with a real mouse move, and the
// queue and running-devices dialogs with rows and empty. Each grab is kept under
// artifacts/cards and checked at the pixels that tell its state (badge, state images).

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <fstream>
#include <gtest/gtest.h>

#include "CardFonts.h"
#include "GrabChecks.h"
#include "QtTestSupport.h"
#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/cards/CTerminalPanelUI2.h"
#include "broadcast/dialogs/CBroadcastQueueWndUI.h"
#include "broadcast/dialogs/CRunDevicesWndUI.h"
#include "broadcast/editor/CEditTimeUI.h"
#include "broadcast/editor/CTimesUI.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/WindowStyles.h"
#include "kit/qt/KitWidget.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

const char kHostLayout[] = R"(
  <VerticalLayout bkcolor="#0b1f3f" inset="10,10,10,10" childpadding="10">
    <HorizontalLayout name="row0" childpadding="10" />
    <HorizontalLayout name="row1" childpadding="10" />
  </VerticalLayout>
</Window>)";

// A window of cards, two rows, shown on the backend.
struct CardHost {
    CardHost() {
        const std::string path = MakeTempDir() + "/cards.xml";
        std::ofstream(path)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Window size=\"1105,492\">"
            << kCardFonts << kHostLayout;
        window = std::make_unique<kit::test::SkinWindow>(
            QString::fromStdString(path).toStdWString(), L"CardHostWnd");
        window->Create(0, L"cards", kit::WS_POPUP, 0, 0, 0, 0, 0);
        window->ShowWindow(true);
        WaitShown(window->GetHWND());
    }
    kit::CContainerUI* Row(int i) {
        return dynamic_cast<kit::CContainerUI*>(
            window->GetPaintManager().FindControl(L"row" + std::to_wstring(i)));
    }
    template <class T>
    T* Add(int row, T* card) {
        Row(row)->Add(card);
        window->GetPaintManager().UpdateLayout();
        return card;
    }
    // A real move of the mouse over a point of the window.
    void MoveTo(QPoint pt) {
        QWidget* widget = kit::qt::KitWidget::ForWindow(window->GetHWND());
        QMouseEvent move(QEvent::MouseMove, QPointF(pt), QPointF(widget->mapToGlobal(pt)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        RunUntilIdle();
    }
    QImage Grab(const std::string& name) {
        RunUntilIdle();
        return kitqt_test::Grab(window->GetHWND(), name);
    }
    std::unique_ptr<kit::test::SkinWindow> window;
};

// The workers have returned and the loops have handled what they handed back.
bool Settle() {
    for (;;) {
        if (!WaitFor([] { return RunningBackgroundWork() == 0; })) return false;
        RunUntilIdle();
        if (RunningBackgroundWork() == 0) return true;
    }
}

QPoint At(const kit::CControlUI* c, int dx, int dy) {
    return QPoint(c->GetPos().left + dx, c->GetPos().top + dy);
}

BroadcastItemInfo Task(int id, const char* name, int state, int past, int type, int slotCount,
                       int files) {
    BroadcastItemInfo t;
    t.ID = id;
    t.Name = name;
    t.Type = type;
    t.State = state;
    t.PastState = past;
    t.DeviceNum = 12;
    t.StartDay = "2026-03-01";
    t.EndDay = "2026-06-30";
    t.Pattern = 2;
    const char* times[][2] = {
        {"07:50:00", "08:00:00"}, {"12:00:00", "12:30:00"}, {"17:30:00", "17:40:00"}};
    for (int i = 0; i < slotCount; ++i) t.JobTimes.push_back({times[i][0], times[i][1]});
    for (int i = 0; i < files; ++i) {
        ResourceFileInfo f;
        f.Name = "morning-news-" + std::to_string(i + 1) + ".mp3";
        t.Files.push_back(f);
    }
    return t;
}

TerminalInfo Terminal(int id, const char* name, int state, int type, int system) {
    TerminalInfo t;
    t.ID = id;
    t.DeviceName = name;
    t.State = state;
    t.DeviceType = type;
    t.SystemType = system;
    t.Name = "\xd4\xe7\xbc\xe4\xd0\xc2\xce\xc5";  // 早间新闻
    return t;
}

const QColor kStarting(0xFF, 0xC5, 0x42);  // the "启动中" icon
const QColor kPausedIcon(0xFF, 0x8A, 0x3D);
const QColor kBadgeRed(0xFF, 0x00, 0x00);
const QColor kOnGreen(0x1F, 0x9D, 0x63);
const QColor kCyan(0x00, 0xFF, 0xFF);

}  // namespace

TEST(CardGrabs, BroadcastCardsInEachState) {
    CardHost host;
    auto* starting = host.Add(
        0, new CBroadcastPanelUI2(Task(1, "\xd4\xe7\xbc\xe4\xd0\xc2\xce\xc5", 1, 0, 12, 1, 1), 1));
    auto* paused = host.Add(
        0, new CBroadcastPanelUI2(Task(2, "\xce\xe7\xd0\xdd", 2, 0, 13, 2, 2), 1));  // 午休
    auto* playing = host.Add(
        0, new CBroadcastPanelUI2(Task(3, "\xb7\xc5\xd1\xa7", 3, 0, 99, 3, 3), 1));  // 放学
    auto* expired = host.Add(
        1,
        new CBroadcastPanelUI2(Task(4, "\xbe\xc9\xc8\xce\xce\xf1", 1, 1, 11, 1, 1), 1));  // 旧任务
    auto* unnamed = host.Add(1, new CBroadcastPanelUI2(Task(5, "", 7, 0, 50, 0, 0), 1));
    QImage grab = host.Grab("broadcast_cards");
    ASSERT_FALSE(grab.isNull());

    // State icons: the waiting clock of a started task, the pause icon of a paused one.
    EXPECT_GT(PixelsNear(grab, RectOf(starting->FindSubControl(L"labState")).adjusted(0, 0, -60, 0),
                         kStarting),
              30);
    EXPECT_GT(PixelsNear(grab, RectOf(paused->FindSubControl(L"labState")).adjusted(0, 0, -60, 0),
                         kPausedIcon),
              30);
    EXPECT_EQ(PixelsNear(grab, RectOf(playing->FindSubControl(L"labState")), kStarting, 30), 0);
    // The paused cover's play icon: white in the middle of the card.
    EXPECT_GT(
        PixelsNear(grab, QRect(At(paused, 150, 115), QSize(40, 40)), QColor(255, 255, 255), 30),
        100);
    // The expired card lies under its dark panel, greyer than a live one.
    QColor live = grab.pixelColor(At(playing, 8, 212));
    QColor grey = grab.pixelColor(At(expired, 8, 212));
    EXPECT_GT(live.blue() - live.red(), 60);
    EXPECT_LT(grey.blue() - grey.red(), live.blue() - live.red() - 30);
    EXPECT_LT(grey.lightness(), live.lightness());
    // Names are drawn (white text) where the name label is.
    EXPECT_GT(PixelsNear(grab, RectOf(unnamed->FindSubControl(L"labBroadcastName")),
                         QColor(255, 255, 255), 60),
              20);

    // Hovering shows the function panel over the lower part, darker than the card.
    for (auto [card, name] : {std::pair{starting, "broadcast_hover_started"},
                              std::pair{paused, "broadcast_hover_paused"},
                              std::pair{expired, "broadcast_hover_expired"}}) {
        QColor before = grab.pixelColor(At(card, 300, 150));
        host.MoveTo(At(card, 170, 150));
        QImage hovered = host.Grab(name);
        QColor after = hovered.pixelColor(At(card, 300, 150));
        if (card == expired)
            EXPECT_EQ(after, before) << name;
        else
            EXPECT_LT(after.lightness(), before.lightness() - 10) << name;
        host.MoveTo(QPoint(1100, 488));
    }
}

TEST(CardGrabs, TerminalCardsInEachStateWithTheirHoverPanel) {
    CardHost host;
    auto* idle = host.Add(
        0, new CTerminalPanelUI2(Terminal(101, "\xd2\xbb\xc2\xa5\xb4\xf3\xcc\xfc", 1, 0, 0), 1,
                                 true));  // 一楼大厅
    auto* playing = host.Add(
        0,
        new CTerminalPanelUI2(Terminal(102, "\xb6\xfe\xc2\xa5\xd2\xbb\xb0\xe0", 2, 1, 0), 1, true));
    auto* closed = host.Add(
        0, new CTerminalPanelUI2(Terminal(103, "\xb2\xd9\xb3\xa1", 4, 2, 0), 1, true));  // 操场
    auto* offline = host.Add(
        1, new CTerminalPanelUI2(Terminal(104, "\xca\xb3\xcc\xc3", 8, 9, 0), 1, false));  // 食堂
    auto* foreign = host.Add(1, new CTerminalPanelUI2(Terminal(105, "", 16, 0, 1), 1, true));
    auto* locked =
        host.Add(1, new CTerminalPanelUI2(Terminal(106, "\xcd\xbc\xca\xe9\xb9\xdd", 1, 1, 0), 1,
                                          false));  // 图书馆
    std::vector<DeviceJobInfo> jobs;
    const char* times[][2] = {{"07:50", "08:00"},
                              {"08:00", "08:10"},
                              {"12:00", "12:30"},
                              {"17:30", "17:40"},
                              {"18:00", "18:10"}};
    for (int i = 0; i < 5; ++i) {
        DeviceJobInfo j;
        j.OrderNO = i;
        j.BootTime = times[i][0];
        j.StopTime = times[i][1];
        j.Name = "job " + std::to_string(i + 1);
        j.State = i == 1 ? 3 : 2;
        jobs.push_back(j);
    }
    idle->OnTodayJobs(true, jobs, LiveJobInfo());
    QImage grab = host.Grab("terminal_cards");
    ASSERT_FALSE(grab.isNull());

    // The "无权限" badge: red text on two cards, none on the others.
    const QRect badge(260, 20, 60, 22);
    for (auto [card, right] : {std::pair{idle, true},
                               {playing, true},
                               {closed, true},
                               {offline, false},
                               {foreign, true},
                               {locked, false}})
        EXPECT_EQ(PixelsNear(grab, badge.translated(card->GetPos().left, card->GetPos().top),
                             kBadgeRed, 70) > 10,
                  !right)
            << card->m_nID;
    // The switch-on button of the closed terminal is green; the offline one without the right
    // greyed or green.
    EXPECT_GT(PixelsNear(grab, RectOf(closed->FindSubControl(L"BtnOnOff")), kOnGreen, 40), 600);
    // Idle pictures and texts are cyan.
    EXPECT_GT(PixelsNear(grab, QRect(At(idle, 130, 155), QSize(80, 30)), kCyan, 80), 15);
    EXPECT_GT(
        PixelsNear(grab, QRect(At(idle, 130, 70), QSize(86, 84)), QColor(0x3A, 0xD1, 0xE8), 40),
        300);
    // The broadcasting terminal shows what it plays in the middle.
    EXPECT_GT(
        PixelsNear(grab, QRect(At(playing, 100, 110), QSize(135, 30)), QColor(255, 255, 255), 60),
        30);

    host.MoveTo(At(idle, 160, 30));
    QImage hovered = host.Grab("terminal_hover_jobs");
    ASSERT_NE(idle->FindSubControl(L"vlFunc"), nullptr);
    // Four job rows; the broadcasting job (the second) in cyan.
    const kit::CControlUI* panel = idle->FindSubControl(L"vlFunc");
    EXPECT_GT(PixelsNear(hovered, QRect(At(panel, 0, 35), QSize(310, 25)), kCyan, 80), 20);
    EXPECT_EQ(PixelsNear(hovered, QRect(At(panel, 0, 10), QSize(310, 25)), kCyan, 60), 0);
    // The queue button and the red switch-off button.
    EXPECT_GT(
        PixelsNear(hovered, RectOf(idle->FindSubControl(L"btnQueue")), QColor(255, 255, 255), 60),
        20);
    EXPECT_GT(PixelsNear(hovered, QRect(At(panel, 200, 120), QSize(100, 30)),
                         QColor(0xD0, 0x4A, 0x46), 40),
              600);
    host.MoveTo(QPoint(1100, 488));
    host.MoveTo(At(locked, 160, 30));
    QImage noRight = host.Grab("terminal_hover_no_right");
    EXPECT_EQ(locked->FindSubControl(L"vlFunc"), nullptr);
    // Without the right nothing comes up: the card's lower part looks as it did unhovered.
    const QRect lower = RectOf(locked).adjusted(2, 60, -2, -2);
    int changed = 0;
    for (int y = lower.top(); y <= lower.bottom(); ++y)
        for (int x = lower.left(); x <= lower.right(); ++x)
            changed += !Near(noRight.pixelColor(x, y), grab.pixelColor(x, y), 8);
    EXPECT_LT(changed, lower.width() * lower.height() / 50);
}

TEST(CardGrabs, QueueAndRunningDevicesDialogs) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    g_strServerAddr = server.Base();
    g_bFirstLoad = false;
    for (auto [key, name] :
         {std::pair{L"107_0", "queue_rows"}, std::pair{L"999_0", "queue_empty"}}) {
        CBroadcastQueueWndUI dialog(key);
        ASSERT_NE(dialog.Create(0, L"", kit::kDialogStyle, kit::kEdgeExStyle), 0u);
        dialog.CenterWindow();
        dialog.ShowWindow(true);
        auto* list = dynamic_cast<kit::CListUI*>(
            dialog.GetPaintManager().FindControl(L"listBroadcastQueue"));
        kit::CControlUI* empty = dialog.GetPaintManager().FindControl(L"hlQueueNoContent");
        ASSERT_TRUE(WaitFor([&] { return list->GetCount() > 0 || empty->IsVisible(); })) << name;
        ASSERT_TRUE(Settle());
        QImage grab = Grab(dialog.GetHWND(), name);
        ASSERT_FALSE(grab.isNull());
        if (list->GetCount() > 0) {
            // White texts in the first row; a broadcasting job's state in green.
            EXPECT_GT(PixelsNear(grab, RectOf(list->GetItemAt(0)), QColor(255, 255, 255), 40), 60);
            int greenRows = 0;
            for (std::size_t i = 0; i < dialog.m_result.jobs.size(); ++i) {
                const bool playing = dialog.m_result.jobs[i].State == 3;
                greenRows += playing;
                EXPECT_EQ(PixelsNear(grab, RectOf(list->GetItemAt(static_cast<int>(i))),
                                     QColor(0, 255, 0), 60) > 10,
                          playing)
                    << i;
            }
            EXPECT_GT(greenRows, 0);
        } else {
            // The empty picture and its caption.
            EXPECT_GT(PixelsNear(grab, RectOf(empty), QColor(0x5B, 0x7F, 0xB0), 20), 800);
        }
        dialog.Close(kit::IDCANCEL);
        RunUntilIdle();
    }
    g_strServerAddr.clear();
    g_bFirstLoad = true;

    std::vector<RunningDeviceInfo> devices;
    for (int i = 0; i < 4; ++i) {
        RunningDeviceInfo d;
        d.ID = 101 + i;
        d.DeviceName = "terminal-" + std::to_string(101 + i);
        d.State = i == 0 ? 2 : 16;
        d.BuildingName = i == 3 ? "" : "\xbd\xcc\xd1\xa7\xc2\xa5\x41";  // 教学楼A
        d.Position = std::to_string(i + 1) + "F";
        devices.push_back(d);
    }
    for (bool withRows : {true, false}) {
        CRunDevicesWndUI dialog(withRows ? devices : std::vector<RunningDeviceInfo>{});
        ASSERT_NE(dialog.Create(0, L"", kit::kDialogStyle, kit::kEdgeExStyle), 0u);
        dialog.ShowWindow(true);
        ASSERT_TRUE(WaitShown(dialog.GetHWND()));
        const QImage grab =
            Grab(dialog.GetHWND(), withRows ? "run_devices_rows" : "run_devices_empty");
        ASSERT_FALSE(grab.isNull());
        kit::CControlUI* empty = dialog.GetPaintManager().FindControl(L"hlRunDeviceNoContent");
        EXPECT_EQ(empty->IsVisible(), !withRows);
        if (!withRows) {
            EXPECT_GT(PixelsNear(grab, RectOf(empty), QColor(0x5B, 0x7F, 0xB0), 20), 800);
        }
        dialog.Close(kit::IDCANCEL);
        RunUntilIdle();
    }
}

TEST(CardGrabs, TimePeriodRowsAndTheirEditor) {
    CardHost host;
    auto* plain = host.Add(0, new CTimesUI(L"08:00~08:45"));
    auto* hovered = host.Add(0, new CTimesUI(L"12:00~12:30"));
    auto* editor = host.Add(1, new CEditTimeUI);
    host.MoveTo(At(hovered, 60, 18));
    QImage grab = host.Grab("time_periods");
    ASSERT_FALSE(grab.isNull());
    // The hovered row is lighter and shows its red delete button; the other does not.
    EXPECT_GT(grab.pixelColor(At(hovered, 10, 18)).lightness(),
              grab.pixelColor(At(plain, 10, 18)).lightness());
    EXPECT_GT(
        PixelsNear(grab, QRect(At(hovered, 147, 9), QSize(18, 18)), QColor(0xF5, 0x6A, 0x6A), 50),
        60);
    EXPECT_EQ(
        PixelsNear(grab, QRect(At(plain, 147, 9), QSize(18, 18)), QColor(0xE0, 0x4F, 0x4F), 50), 0);
    // The editor's fields read "00" in black on their light background.
    EXPECT_GT(PixelsNear(grab, QRect(At(editor, 0, 0), QSize(25, 30)), QColor(0, 0, 0), 60), 10);
    EXPECT_GT(
        PixelsNear(grab, QRect(At(editor, 170, 4), QSize(18, 18)), QColor(0x1F, 0x9D, 0x63), 40),
        60);
}

TEST(CardGrabs, MonitorPageWithTheDemoSeed) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    g_strServerAddr = server.Base();
    g_strRMLoginClusterUserID = "admin";
    const platform::ScreenMetrics saved = platform::GetScreenMetrics();
    for (SIZE screen : {SIZE{1920, 1080}, SIZE{1366, 768}}) {
        platform::ScreenMetrics metrics = saved;
        metrics.screen = screen;
        platform::SetScreenMetrics(metrics);
        const RECT rc{0, 0, screen.cx, screen.cy - 58};
        CBroadcastMonitorWnd page(rc, 1);
        ASSERT_NE(page.Create(0, L"", kit::WS_POPUP, 0, rc), 0u);
        page.ShowWindow(true);
        auto* broadcasts =
            dynamic_cast<kit::CContainerUI*>(page.GetPaintManager().FindControl(L"tlBroadcast"));
        ASSERT_TRUE(WaitFor([&] { return broadcasts->GetCount() > 0; }));
        ASSERT_TRUE(Settle());
        const std::string size = std::to_string(screen.cx);
        QImage grab = Grab(page.GetHWND(), "monitor_broadcasts_" + size);
        ASSERT_FALSE(grab.isNull());
        // The first card's background is drawn where the grid puts it; every card the view
        // shows whole has its name, and none reaches past the view's side.
        EXPECT_GT(grab.pixelColor(At(broadcasts->GetItemAt(0), 8, 120)).blue(), 80);
        EXPECT_GE(ExpectNamedCards(grab, broadcasts, L"labBroadcastName"), 6);

        page.SwitchSubPage(1);
        auto* terminals =
            dynamic_cast<kit::CContainerUI*>(page.GetPaintManager().FindControl(L"tlTerminal"));
        ASSERT_GT(terminals->GetCount(), 0);
        ASSERT_TRUE(Settle());
        grab = Grab(page.GetHWND(), "monitor_terminals_" + size);
        ASSERT_FALSE(grab.isNull());
        EXPECT_GT(grab.pixelColor(At(terminals->GetItemAt(0), 8, 120)).blue(), 80);
        EXPECT_GE(ExpectNamedCards(grab, terminals, L"labTerminalName"), 6);
        page.Close(kit::IDCANCEL);
        RunUntilIdle();
    }
    platform::SetScreenMetrics(saved);
    g_strServerAddr.clear();
    g_strRMLoginClusterUserID.clear();
    g_bFirstLoad = true;
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
