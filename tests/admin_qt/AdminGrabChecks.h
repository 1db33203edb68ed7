#pragma once
// What the settings page's grabs share: its colours, a control looked up by name, the
// selected tab of its tab bar, and the wait before a grab.

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>
#include <string>

#include "GrabChecks.h"
#include "QtTestSupport.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "platform/loop/UiLoop.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/dialogs/RunInBackground.h"

namespace admin_qt_test {

const QColor kBlue(0x1e, 0x88, 0xe5);  // caption bar, OK button, card heads, selected tab
const QColor kWhite(255, 255, 255);
const QColor kText(0x33, 0x33, 0x33);      // a field's value
const QColor kGreyText(0x8a, 0x94, 0xa6);  // a fixed value, a hint

// Waits until the page's requests have returned and their results are shown: no worker runs,
// no loading window waits, and the loops are idle (what is dirty is painted).
inline void Settle() {
    EXPECT_TRUE(kitqt_test::WaitFor([] {
        return RunningBackgroundWork() == 0 && platform::UiLoop::Instance().ModalDepth() == 0;
    })) << "a request never returned";
    kitqt_test::RunUntilIdle();
}

inline kit::CControlUI* Named(kit::CPaintManagerUI& pm, const wchar_t* name) {
    kit::CControlUI* c = pm.FindControl(name);
    EXPECT_NE(c, nullptr) << platform::WideToUtf8(name);
    return c;
}

// A value drawn in `colour` inside the field, and nothing of it past the field's edge.
inline void ExpectValue(const QImage& grab, kit::CControlUI* field, QColor colour, int least = 30) {
    ASSERT_NE(field, nullptr);
    EXPECT_GT(kitqt_test::PixelsNear(grab, kitqt_test::RectOf(field), colour, 40), least)
        << platform::WideToUtf8(field->GetName());
    EXPECT_EQ(kitqt_test::PixelsNear(grab, kitqt_test::PastRightEdge(field, 6), colour, 40), 0)
        << platform::WideToUtf8(field->GetName()) << ": drawn past its edge";
}

// The selected option's text is blue with the blue bar under it; the others are neither.
inline void ExpectSelectedTab(const QImage& grab, kit::CPaintManagerUI& pm,
                              const wchar_t* selected) {
    for (const wchar_t* name :
         {L"optBasicSetting", L"optAreaManager", L"optTerminalManager", L"optRightManager"}) {
        kit::CControlUI* option = pm.FindControl(name);
        if (!option || !option->IsVisible()) continue;
        const bool chosen = std::wstring(name) == selected;
        EXPECT_EQ(kitqt_test::PixelsNear(grab, kitqt_test::RectOf(option), kBlue, 40) > 60, chosen)
            << platform::WideToUtf8(name);
    }
}

// Every card of a tab above the window's bottom: its name in white on its blue head. Returns
// how many were seen.
inline int ExpectCardHeads(const QImage& grab, kit::CContainerUI* cards) {
    EXPECT_NE(cards, nullptr);
    if (!cards) return 0;
    int shown = 0;
    for (int i = 0; i < cards->GetCount(); ++i) {
        const QRect card = kitqt_test::RectOf(cards->GetItemAt(i));
        if (card.bottom() >= grab.height()) continue;  // below the fold
        const QRect head(card.left() + 1, card.top() + 1, card.width() - 2, 36);
        EXPECT_GT(kitqt_test::PixelsNear(grab, head, kBlue, 12), head.width() * head.height() / 2)
            << "card " << i;
        EXPECT_GT(kitqt_test::PixelsNear(grab, head, kWhite, 40), 40) << "card " << i;
        ++shown;
    }
    return shown;
}

}  // namespace admin_qt_test
