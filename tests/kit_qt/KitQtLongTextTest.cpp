// Long texts in kit labels under openbox with the pointer through XTest: a single line wider
// than its place ends in "…" inside it, and the whole text is read in the tooltip when the
// hand rests on it; a text that fits, or a label with a tooltip of its own, keeps what it had.

#include <QApplication>
#include <QLabel>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "RealHand.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "kit/qt/KitWidget.h"

using namespace kitqt_test;

namespace {

QLabel* ShownToolTip() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("KitToolTip") && w->isVisible())
            return qobject_cast<QLabel*>(w);
    return nullptr;
}

QRect RectOf(const kit::CControlUI* c) {
    const RECT& rc = c->GetPos();
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

std::wstring ShownTip() {
    QLabel* tip = ShownToolTip();
    return tip ? tip->text().toStdWString() : std::wstring();
}

const wchar_t kLongArea[] = L"超长名字的实验楼区域一二三四五六七八九十甲乙丙丁";
// A character beyond the basic plane last: a cut never leaves half of it.
const wchar_t kLongRare[] = L"四年级二班合唱比赛获奖作品第三轮决赛录音完整版本𪚥";

}  // namespace

TEST(KitQtLongText, ACutLabelShowsItsWholeTextInTheTooltip) {
    ASSERT_TRUE(HandAvailable());
    const std::string dir = MakeTempDir();
    const std::string path = dir + "/skin.xml";
    std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="360,260"><Font id="0" name="Noto Sans CJK SC" size="14" default="true" />
<VerticalLayout bkcolor="#0f2a52" inset="20,20,20,20" childpadding="12">
  <Label name="cut" width="200" height="30" textcolor="#ffffff" endellipsis="true" />
  <Label name="rare" width="200" height="30" textcolor="#ffffff" endellipsis="true" />
  <Label name="fits" width="200" height="30" textcolor="#ffffff" endellipsis="true" text="教学楼" />
  <Label name="own" width="200" height="30" textcolor="#ffffff" endellipsis="true" tooltip="区域名称" />
  <Label name="unmarked" width="200" height="30" textcolor="#ffffff" />
</VerticalLayout></Window>)";
    kit::test::SkinWindow wnd(QString::fromStdString(path).toStdWString(), L"KitQtLongText");
    wnd.Create(0, L"long text", kit::WS_POPUP, 0, 300, 200, 360, 260);
    kit::CPaintManagerUI& pm = wnd.GetPaintManager();
    auto label = [&](const wchar_t* name) {
        return dynamic_cast<kit::CLabelUI*>(pm.FindControl(name));
    };
    label(L"cut")->SetText(kLongArea);
    label(L"rare")->SetText(kLongRare);
    label(L"own")->SetText(kLongArea);
    label(L"unmarked")->SetText(kLongArea);
    wnd.ShowWindow(true);
    ASSERT_TRUE(WaitShown(wnd.GetHWND()));
    RunUntilIdle();

    struct Case {
        const wchar_t* name;
        bool cut;
        std::wstring tip;  // what the tooltip shows; empty: none
    };
    const std::vector<Case> cases = {
        {L"cut", true, kLongArea},   {L"rare", true, kLongRare}, {L"fits", false, L""},
        {L"own", true, L"区域名称"}, {L"unmarked", false, L""},  // no "…" asked for: not read as
                                                                 // cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdWString(c.name).toStdString());
        kit::CLabelUI* l = label(c.name);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->IsTextCut(), c.cut);
        EXPECT_EQ(l->GetShownToolTip(), c.tip);
        if (c.tip.empty()) continue;
        HandMove(wnd.GetHWND(), CenterOf(l));
        EXPECT_TRUE(WaitFor([&] { return ShownTip() == c.tip; }))
            << "shown: " << QString::fromStdWString(ShownTip()).toStdString();
        HandMove(wnd.GetHWND(), QPoint(5, 5));  // off every label: the tooltip goes
        EXPECT_TRUE(WaitFor([] { return ShownToolTip() == nullptr; }));
    }

    // The cut line ends inside its label; the grab is kept to be looked at.
    const QImage grab = ScreenOf(wnd.GetHWND(), "long_text_labels");
    for (const wchar_t* name : {L"cut", L"rare"}) {
        kit::CControlUI* l = label(name);
        EXPECT_GT(PixelsNear(grab, RectOf(l), QColor(255, 255, 255), 60), 30);
        EXPECT_EQ(
            PixelsNear(grab, QRect(RectOf(l).right() + 1, RectOf(l).top(), 30, RectOf(l).height()),
                       QColor(255, 255, 255), 60),
            0)
            << "drawn past its edge";
    }
    wnd.Close(kit::IDOK);
    RunUntilIdle();
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
