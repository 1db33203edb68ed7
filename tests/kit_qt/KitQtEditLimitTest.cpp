// A field's limit on the real backend under a real hand (Xvfb, XTest): the limit is on what
// the user types, never on a longer text set by code.

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <string>

#include "QtTestSupport.h"
#include "RealHand.h"
#include "kit/core/controls/CEditUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/EditOverlay.h"
#include "kit/qt/KitWidget.h"
#include "platform/loop/UiLoop.h"

using namespace kitqt_test;

namespace {

std::string g_dir;

std::wstring SaveSkin(const std::string& xml) {
    const std::string path = g_dir + "/limit.xml";
    FILE* f = fopen(path.c_str(), "w");
    fwrite(xml.data(), 1, xml.size(), f);
    fclose(f);
    return QString::fromStdString(path).toStdWString();
}

const char kFont[] = R"(<Font id="0" name="Noto Sans CJK SC" size="14" default="true" />)";

}  // namespace

// A text from the server longer than the field's limit: shown and kept whole, a deletion of
// one character keeps the rest, and only typing past the limit is refused.
TEST(KitQtEditLimit, AnEditKeepsALongerTextSetByCodeAndRefusesOnlyNewTypingPastItsLimit) {
    ASSERT_TRUE(HandAvailable());
    const std::wstring skin = SaveSkin(std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="520,160">)") + kFont + R"(
<VerticalLayout bkcolor="#ffffff" inset="10,10,10,10" childpadding="10">
  <Edit name="name" height="30" maxchar="32" bkcolor="#eeeeee"/>
  <Edit name="other" height="30" maxchar="32" bkcolor="#eeeeee"/>
</VerticalLayout></Window>)");
    auto* w = new kit::test::SkinWindow(skin, L"KitQtEditLimit");
    w->Create(0, L"edit", kit::WS_POPUP, 0, 200, 200, 520, 160);
    w->ShowWindow(true);
    ASSERT_TRUE(WaitShown(w->GetHWND()));
    auto* name = dynamic_cast<kit::CEditUI*>(w->GetPaintManager().FindControl(L"name"));
    auto* other = dynamic_cast<kit::CEditUI*>(w->GetPaintManager().FindControl(L"other"));
    const std::wstring longName = L"一二三四五六七八九十abcdefghijklmnopqrstuvwxyz012345678";
    ASSERT_EQ(longName.size(), 45u);
    name->SetText(longName);
    auto* editor = kit::qt::KitWidget::ForWindow(w->GetHWND())->Editor();

    FocusByHand(name);
    ASSERT_TRUE(editor->IsShowing());
    EXPECT_EQ(editor->LineEdit()->text().toStdWString(), longName) << "not shown whole";
    FocusByHand(other);
    HandType("x");
    EXPECT_EQ(other->GetText(), L"x");
    EXPECT_EQ(name->GetText(), longName) << "cut by an edit of another field";

    FocusByHand(name, 60);
    HandKey("End");
    HandKey("BackSpace");
    EXPECT_EQ(name->GetText(), longName.substr(0, 44));
    HandType("z");
    EXPECT_EQ(name->GetText(), longName.substr(0, 44)) << "typed past the limit";
    EXPECT_EQ(editor->LineEdit()->text().toStdWString(), longName.substr(0, 44));

    // Below the limit, typing fills it and stops there.
    other->SetText(std::wstring(30, L'o'));
    FocusByHand(other, -60);
    HandKey("End");
    HandType("abc");
    EXPECT_EQ(other->GetText(), std::wstring(30, L'o') + L"ab");
    w->Close(kit::IDOK);
    RunUntilIdle();
    delete w;
}

int main(int argc, char** argv) {
    g_dir = MakeTempDir();
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
