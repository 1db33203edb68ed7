// The date field's pop-up ended while a key typed into its month view was still being taken:
// closed by a click elsewhere, or gone with its window. LeakSanitizer judges what is left at
// the process's end (this program runs no browser engine, so the leak check is on).
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QTableView>
#include <fstream>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/WindowStyles.h"
#include "kit/qt/DatePopup.h"
#include "kit/qt/KitWidget.h"

using namespace kitqt_test;

namespace {

const char kSkin[] =
    "<Window size=\"320,300\"><VerticalLayout bkcolor=\"#ffffff\" inset=\"10,10,10,10\">"
    "<DateTime name=\"date\" width=\"200\" height=\"28\" bordersize=\"1\" bordercolor=\"#999999\"/>"
    "<Control/></VerticalLayout></Window>";

}  // namespace

TEST(KitQtDateEnd, PopupEndedWhileAKeyIsTypedLeavesNothingBehind) {
    struct Case {
        const char* name;
        bool closePopupFirst;
    };
    const Case cases[] = {
        {"pop-up closed, then its window", true},
        {"window closed with the pop-up open", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = MakeTempDir() + "/skin.xml";
        std::ofstream(path) << kSkin;
        auto* wnd =
            new kit::test::SkinWindow(QString::fromStdString(path).toStdWString(), L"KitQtDateEnd");
        wnd->Create(0, L"date end", kit::WS_POPUP, 0, 0, 0, 320, 300);
        wnd->ShowWindow(true);
        ASSERT_TRUE(WaitShown(wnd->GetHWND()));
        auto* field =
            dynamic_cast<kit::CDateTimeUI*>(wnd->GetPaintManager().FindControl(L"date"));
        ASSERT_NE(field, nullptr);
        kit::qt::KitWidget* widget = kit::qt::KitWidget::ForWindow(wnd->GetHWND());
        ClickAt(wnd->GetHWND(), CenterOf(field));
        kit::qt::DatePopup* popup = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            popup = widget->OpenDatePopup();
            return popup && popup->isVisible();
        }));
        RunUntilIdle();
        auto* view = popup->Calendar()->findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        QKeyEvent digit(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QApplication::sendEvent(view, &digit);
        if (c.closePopupFirst) {
            popup->close();  // what Qt does on a click outside the pop-up
            ASSERT_TRUE(WaitFor([&] { return widget->OpenDatePopup() == nullptr; }));
        }
        wnd->Close(kit::IDOK);
        RunUntilIdle();
        delete wnd;
        RunUntilIdle();
    }
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
