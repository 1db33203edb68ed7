// The map of what can be clicked, as the random-input run reads it: written only when asked
// for, read back from the file with the controls' names, classes and places on the screen,
// and written again when a control changes.

#include <stdlib.h>
#include <unistd.h>

#include <QWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "kit/qt/ClickMap.h"
#include "kit/qt/EditOverlay.h"
#include "kit/qt/KitWidget.h"

using namespace kitqt_test;

namespace {

std::string g_dir;

std::wstring SaveSkin(const std::string& xml, const char* name = "map.xml") {
    const std::string path = g_dir + "/" + name;
    std::ofstream(path) << xml;
    return std::filesystem::path(path).wstring();
}

// Known places: a 520 x 260 window, inset 10, rows of 30 with 10 between, and a page below.
const char kSkin[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="520,260"><Font id="0" name="Noto Sans CJK SC" size="14" default="true" />
<VerticalLayout bkcolor="#ffffff" inset="10,10,10,10" childpadding="10">
  <Label name="heading" height="30" text="标题"/>
  <Edit name="名称" height="30"/>
  <HorizontalLayout height="30" childpadding="20">
    <Button name="ok" width="100" text="确定"/>
    <Button name="off" width="100" enabled="false" text="不可用"/>
    <CheckBox name="tick" width="100"/>
  </HorizontalLayout>
  <Button name="later" height="30" visible="false"/>
</VerticalLayout></Window>)";

// A page: a child window of its own, as the frame's tabs are.
const char kPageSkin[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="500,50"><Font id="0" name="Noto Sans CJK SC" size="14" default="true" />
<HorizontalLayout bkcolor="#eeeeee"><Button name="pageButton" width="80" text="页"/></HorizontalLayout></Window>)";

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string MapFile(const std::string& dir) { return dir + "/clickmap-" + std::to_string(getpid()); }

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, '\t');) out.push_back(f);
    return out;
}

// The record of a control by name, or an empty one.
std::vector<std::string> ControlRecord(const std::string& map, const std::string& name) {
    std::stringstream in(map);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f = Fields(line);
        if (f.size() == 9 && f[0] == "control" && f[1] == name) return f;
    }
    return {};
}

// A control class of the program's own, as a card is: it answers the pointer itself.
class CardUI : public kit::CContainerUI {
public:
    std::wstring GetClass() const override { return L"Card"; }
};

}  // namespace

TEST(KitQtClickMap, WritesTheShownWindowsControlsOnlyWhenAskedAndAgainOnEachChange) {
    const std::string dir = MakeTempDir();
    unsetenv("PELIMOR_CLICK_MAP");
    EXPECT_FALSE(kit::qt::StartClickMap());
    auto* w = new kit::test::SkinWindow(SaveSkin(kSkin), L"KitQtClickMap");
    w->Create(0, L"map", kit::WS_POPUP, 0, 200, 150, 520, 260);
    w->ShowWindow(true);
    ASSERT_TRUE(WaitShown(w->GetHWND()));
    auto* page = new kit::test::SkinWindow(SaveSkin(kPageSkin, "page.xml"), L"KitQtClickMapPage");
    page->Create(w->GetHWND(), L"page", kit::kPageStyle, kit::kEdgeExStyle, RECT{10, 200, 510, 250});
    ASSERT_TRUE(WaitShown(page->GetHWND()));
    // The field's native line editor is a child widget of the window too, not a kit window.
    kit::CControlUI* field = w->GetPaintManager().FindControl(L"名称");
    ASSERT_TRUE(WaitFor([&] {
        ClickAt(w->GetHWND(), CenterOf(field));
        RunUntilIdle();
        return kit::qt::KitWidget::ForWindow(w->GetHWND())->Editor()->IsShowing();
    }));
    RunPastTimer(500);
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "written without the variable";

    setenv("PELIMOR_CLICK_MAP", dir.c_str(), 1);
    ASSERT_TRUE(kit::qt::StartClickMap());
    unsetenv("PELIMOR_CLICK_MAP");
    ASSERT_TRUE(WaitFor([&] { return !ControlRecord(Read(MapFile(dir)), "ok").empty(); }));
    const std::string map = Read(MapFile(dir));
    QWidget* widget = kit::qt::KitWidget::ForWindow(w->GetHWND());
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    const std::vector<std::string> window = Fields(map.substr(0, map.find('\n')));
    ASSERT_EQ(window.size(), 8u) << map;
    EXPECT_EQ(window[0], "window");
    EXPECT_EQ(window[1], std::to_string(widget->winId()));
    EXPECT_EQ(window[2], "KitQtClickMap");
    EXPECT_EQ(window[5] + "x" + window[6], "520x260");
    EXPECT_TRUE(ControlRecord(map, "heading").empty()) << "a label takes no input";

    struct Row {
        std::string name, cls;
        int x, y, w, h;
        std::string enabled, visible;
    };
    const Row rows[] = {
        {"名称", "Edit", 10, 50, 500, 30, "1", "1"},
        {"ok", "Button", 10, 90, 100, 30, "1", "1"},
        {"off", "Button", 130, 90, 100, 30, "0", "1"},
        {"tick", "CheckBox", 250, 90, 100, 30, "1", "1"},
        {"pageButton", "Button", 10, 200, 80, 50, "1", "1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::vector<std::string> f = ControlRecord(map, r.name);
        ASSERT_EQ(f.size(), 9u) << map;
        EXPECT_EQ(f[2], r.cls);
        EXPECT_EQ(std::stoi(f[3]), origin.x() + r.x);
        EXPECT_EQ(std::stoi(f[4]), origin.y() + r.y);
        EXPECT_EQ(f[5] + "x" + f[6], std::to_string(r.w) + "x" + std::to_string(r.h));
        EXPECT_EQ(f[7], r.enabled);
        EXPECT_EQ(f[8], r.visible);
    }
    ASSERT_EQ(ControlRecord(map, "later").size(), 9u);
    EXPECT_EQ(ControlRecord(map, "later")[8], "0") << "a hidden control is listed as hidden";

    // A change is written: the hidden button shows, a shown one is hidden (its row keeps
    // its place), the disabled one is enabled; a control of the program's own class comes,
    // listed, and a plain container beside it, not.
    w->GetPaintManager().FindControl(L"later")->SetVisible(true);
    w->GetPaintManager().FindControl(L"ok")->SetVisible(false);
    w->GetPaintManager().FindControl(L"off")->SetEnabled(true);
    auto* root = dynamic_cast<kit::CContainerUI*>(w->GetPaintManager().GetRoot());
    ASSERT_NE(root, nullptr);
    for (kit::CContainerUI* added :
         {static_cast<kit::CContainerUI*>(new CardUI), new kit::CContainerUI}) {
        added->SetName(dynamic_cast<CardUI*>(added) ? L"card" : L"box");
        added->SetFixedHeight(20);
        root->Add(added);
    }
    EXPECT_TRUE(WaitFor([&] {
        const std::string now = Read(MapFile(dir));
        const auto later = ControlRecord(now, "later"), off = ControlRecord(now, "off"),
                   ok = ControlRecord(now, "ok"), card = ControlRecord(now, "card");
        return later.size() == 9 && later[8] == "1" && off.size() == 9 && off[7] == "1" &&
               ok.size() == 9 && ok[8] == "0" && card.size() == 9 && card[2] == "Card" &&
               card[8] == "1";
    })) << Read(MapFile(dir));
    EXPECT_TRUE(ControlRecord(Read(MapFile(dir)), "box").empty()) << "a layout takes no input";
    EXPECT_EQ(kit::qt::ClickMapText(), Read(MapFile(dir)));

    // The window gone, the map holds no window.
    page->Close(kit::IDOK);
    RunUntilIdle();
    delete page;
    w->Close(kit::IDOK);
    EXPECT_TRUE(WaitFor([&] { return Read(MapFile(dir)).empty(); })) << Read(MapFile(dir));
    delete w;
    std::filesystem::remove_all(dir);
}

int main(int argc, char** argv) {
    g_dir = MakeTempDir();
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    std::filesystem::remove_all(g_dir);
    return status;
}
