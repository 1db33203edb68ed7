// The Qt backend on the offscreen platform: real windows of the shell's dialogs, drawn and
// grabbed, real mouse clicks and input-method typing, nine-slice corners, the image cache
// and the loop running on Qt's event loop.
#include <fcntl.h>
#include <sys/stat.h>

#include <QApplication>
#include <QColor>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "QtTestSupport.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CEditUI.h"
#include "kit/core/controls/CGifAnimUI.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/test/Driver.h"
#include "kit/qt/ComboDropList.h"
#include "kit/qt/EditOverlay.h"
#include "kit/qt/FileDialogs.h"
#include "kit/qt/ImageCache.h"
#include "kit/qt/KitWidget.h"
#include "kit/qt/QtTextMetrics.h"
#include "kit/qt/TextPainter.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"
#include "shell/dialogs/CLoadingGifWndUI.h"
#include "shell/dialogs/CMyMessageBox.h"

using namespace kitqt_test;

namespace {

bool Near(QColor a, QColor b, int tolerance = 40) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of the region darker than a threshold: where text was drawn.
int DarkPixels(const QImage& image, const QRect& area) {
    int dark = 0;
    QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    return dark;
}

QRect RectOf(const kit::CControlUI* c) {
    const RECT& rc = c->GetPos();
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

kit::test::SkinWindow* OpenSkin(const std::string& xml, int cx, int cy) {
    std::string dir = MakeTempDir();
    std::string path = dir + "/skin.xml";
    std::ofstream(path) << xml;
    auto* wnd =
        new kit::test::SkinWindow(QString::fromStdString(path).toStdWString(), L"KitQtTestWnd");
    wnd->Create(0, L"test", kit::WS_POPUP, 0, 0, 0, cx, cy);
    wnd->ShowWindow(true);
    EXPECT_TRUE(WaitShown(wnd->GetHWND()));
    return wnd;
}

}  // namespace

TEST(KitQtDialogs, MessageBoxIsDrawnWithItsChineseTextAndButtonsFromTheSkin) {
    CMyMessageBox box(MSGBOX_OKCANCEL);
    ASSERT_NE(box.Create(0, L"MyMessageBox", kit::WS_POPUP, 0), 0u);
    const std::wstring text = L"确定要删除选中的节目吗？删除后不能恢复。";
    box.SetContent(text, L"删除节目", 5);
    box.ShowWindow(true);
    ASSERT_TRUE(WaitShown(box.GetHWND()));
    QImage grab = Grab(box.GetHWND(), "message_box");
    ASSERT_FALSE(grab.isNull());
    EXPECT_EQ(grab.width(), 400);
    EXPECT_EQ(grab.height(), 220);

    // Every character of the texts has a glyph in the skin's font: no empty boxes.
    kit::CPaintManagerUI& pm = box.GetPaintManager();
    for (const std::wstring& s : {text, std::wstring(L"删除节目确定取消")}) {
        QFontMetrics metrics(kit::qt::MakeFont(pm.GetFontInfo(5)));
        for (wchar_t ch : s)
            EXPECT_TRUE(metrics.inFontUcs4(static_cast<uint>(ch)))
                << "no glyph for U+" << std::hex << int(ch);
    }
    // The content text is drawn (dark #333333 pixels) inside its control.
    kit::CControlUI* content = pm.FindControl(L"content");
    ASSERT_NE(content, nullptr);
    EXPECT_GT(DarkPixels(grab, RectOf(content)), 200);

    // The buttons sit where the skin's bottom row puts them: centred, 90 x 32, 24 apart,
    // painted with their normal images.
    kit::CControlUI* ok = pm.FindControl(L"btnOk");
    kit::CControlUI* cancel = pm.FindControl(L"btnCancel");
    ASSERT_TRUE(ok && cancel);
    QRect okRect = RectOf(ok), cancelRect = RectOf(cancel);
    EXPECT_EQ(okRect.size(), QSize(90, 32));
    EXPECT_EQ(cancelRect.left() - okRect.right() - 1, 24);
    EXPECT_EQ(okRect.bottom(), 220 - 20 - 1);
    EXPECT_NEAR((okRect.left() + cancelRect.right()) / 2.0, 200, 1.0);
    QImage okImage(QString::fromStdWString(SkinDir() + L"msgbox/btn_ok_normal.png"));
    QImage cancelImage(QString::fromStdWString(SkinDir() + L"msgbox/btn_cancel_normal.png"));
    ASSERT_FALSE(okImage.isNull());
    QPoint okProbe = okRect.topLeft() + QPoint(6, okRect.height() / 2);
    EXPECT_TRUE(Near(grab.pixelColor(okProbe), okImage.pixelColor(6, okImage.height() / 2)));
    QPoint cancelProbe = cancelRect.topLeft() + QPoint(6, cancelRect.height() / 2);
    EXPECT_TRUE(
        Near(grab.pixelColor(cancelProbe), cancelImage.pixelColor(6, cancelImage.height() / 2)));
    // The button captions are drawn on them.
    EXPECT_GT(DarkPixels(grab, cancelRect.adjusted(20, 6, -20, -6)), 20);

    // Hovered with the real mouse, the OK button shows its hot image.
    QImage hotImage(QString::fromStdWString(SkinDir() + L"msgbox/btn_ok_hot.png"));
    ASSERT_FALSE(hotImage.isNull());
    kit::qt::KitWidget* widget = kit::qt::KitWidget::ForWindow(box.GetHWND());
    QMouseEvent move(QEvent::MouseMove, QPointF(okRect.center()),
                     QPointF(widget->mapToGlobal(okRect.center())), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    RunUntilIdle();
    QImage hot = Grab(box.GetHWND(), "message_box_hot");
    EXPECT_TRUE(Near(hot.pixelColor(okProbe), hotImage.pixelColor(6, hotImage.height() / 2), 8));
    EXPECT_FALSE(Near(hot.pixelColor(okProbe), okImage.pixelColor(6, okImage.height() / 2), 2));
}

TEST(KitQtDialogs, RealClickOnOkEndsTheModalLoopWithOne) {
    auto* box = new CMyMessageBox(MSGBOX_OKCANCEL);
    ASSERT_NE(box->Create(0, L"MyMessageBox", kit::WS_POPUP, 0), 0u);
    box->SetContent(L"现在开始广播吗？", L"提示", 5);
    HWND hwnd = box->GetHWND();
    bool clicked = false;
    platform::UiLoop::Instance().SetModalHook([&](HWND modal) {
        // Real mouse input, once Qt has shown and laid out the window.
        QTimer::singleShot(0, [&, modal] {
            ASSERT_TRUE(WaitShown(modal));
            kit::CControlUI* ok = box->GetPaintManager().FindControl(L"btnOk");
            ASSERT_NE(ok, nullptr);
            ClickAt(modal, CenterOf(ok));
            clicked = true;
        });
    });
    int code = box->ShowModal();
    platform::UiLoop::Instance().SetModalHook(nullptr);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(platform::UiLoop::Instance().IsWindow(hwnd));
    delete box;
}

TEST(KitQtDialogs, LoadingWindowPlaysItsAnimation) {
    CLoadingGifWndUI wnd(10000);
    ASSERT_NE(wnd.Create(0, L"LoadingGifWnd", kit::WS_POPUP, 0), 0u);
    wnd.ShowWindow(true);
    ASSERT_TRUE(WaitShown(wnd.GetHWND()));
    QImage first = Grab(wnd.GetHWND(), "loading_window");
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(120, 120));
    auto* gif =
        dynamic_cast<kit::CGifAnimUI*>(wnd.GetPaintManager().FindControl(L"LoadingGifAnim"));
    ASSERT_NE(gif, nullptr);
    EXPECT_TRUE(gif->IsPlaying());
    kit::qt::KitWidget* widget = kit::qt::KitWidget::ForWindow(wnd.GetHWND());
    ASSERT_NE(widget, nullptr);
    EXPECT_GT(widget->Gifs().FrameCount(gif), 1);
    // The frames move: a later grab of the animation differs.
    QRect anim = RectOf(gif);
    bool changed = WaitFor([&] {
        QImage later = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        return later.copy(anim) != first.copy(anim);
    });
    EXPECT_TRUE(changed);
}

TEST(KitQtInput, TypingChineseThroughTheInputMethodRaisesTextChanged) {
    auto* wnd = OpenSkin(R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="300,120"><Font id="0" name="Noto Sans CJK SC" size="14" default="true" />
<VerticalLayout bkcolor="#ffffff" inset="10,10,10,10">
  <Edit name="edtName" height="30" maxchar="6" bkcolor="#eeeeee" />
  <Edit name="edtNumber" height="30" numberonly="true" />
  <Edit name="edtPass" height="30" password="true" />
</VerticalLayout></Window>)",
                         300, 120);
    std::vector<std::pair<std::wstring, std::wstring>> changes;  // sender, text then
    wnd->onNotify = [&](kit::TNotifyUI& msg) {
        if (msg.sType == L"textchanged")
            changes.push_back({msg.pSender->GetName(), msg.pSender->GetText()});
    };
    kit::CPaintManagerUI& pm = wnd->GetPaintManager();
    kit::qt::KitWidget* widget = kit::qt::KitWidget::ForWindow(wnd->GetHWND());
    ASSERT_NE(widget, nullptr);
    auto commit = [&](const QString& text) {
        QLineEdit* line = widget->Editor()->LineEdit();
        ASSERT_NE(line, nullptr);
        QInputMethodEvent preedit(QStringLiteral("ni"), {});
        QApplication::sendEvent(line, &preedit);
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(line, &event);
        RunUntilIdle();  // the edit takes it once the line editor's handler is over
    };

    ClickAt(wnd->GetHWND(), CenterOf(pm.FindControl(L"edtName")));
    ASSERT_TRUE(widget->Editor()->IsShowing());
    EXPECT_EQ(widget->Editor()->Target(), pm.FindControl(L"edtName"));
    commit(QStringLiteral("你好世界"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, L"edtName");
    EXPECT_EQ(changes[0].second, L"你好世界");
    // maxchar holds for input-method text too.
    commit(QStringLiteral("广播中心"));
    EXPECT_EQ(pm.FindControl(L"edtName")->GetText(), L"你好世界广播");

    // Tab moves the kit's focus and the native editor with it; digits only there.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(widget->Editor()->LineEdit(), &tab);
    RunUntilIdle();
    EXPECT_EQ(pm.GetFocus(), pm.FindControl(L"edtNumber"));
    EXPECT_EQ(widget->Editor()->Target(), pm.FindControl(L"edtNumber"));
    commit(QStringLiteral("中文"));
    EXPECT_EQ(pm.FindControl(L"edtNumber")->GetText(), L"");
    commit(QStringLiteral("2024"));
    EXPECT_EQ(pm.FindControl(L"edtNumber")->GetText(), L"2024");

    ClickAt(wnd->GetHWND(), CenterOf(pm.FindControl(L"edtPass")));
    EXPECT_EQ(widget->Editor()->LineEdit()->echoMode(), QLineEdit::Password);
    commit(QStringLiteral("密码abc"));
    EXPECT_EQ(pm.FindControl(L"edtPass")->GetText(), L"密码abc");
    // Setting text from code raises nothing.
    std::size_t before = changes.size();
    pm.FindControl(L"edtName")->SetText(L"代码");
    EXPECT_EQ(changes.size(), before);
    wnd->Close(kit::IDOK);
    RunUntilIdle();
    delete wnd;
}

TEST(KitQtPainting, NineSliceKeepsItsCornersAtTwoSizes) {
    std::string dir = MakeTempDir();
    // 30 x 30: 10-pixel corners red, green, blue, yellow; the rest white.
    QImage picture(30, 30, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.fillRect(0, 0, 10, 10, Qt::red);
    p.fillRect(20, 0, 10, 10, Qt::green);
    p.fillRect(0, 20, 10, 10, Qt::blue);
    p.fillRect(20, 20, 10, 10, Qt::yellow);
    p.end();
    std::string file = dir + "/九宫格.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Window size=\"60,40\"><Control "
        "bkimage=\"file='" +
        file + "' corner='10,10,10,10'\" /></Window>";
    int size = 0;
    for (QSize s : {QSize(60, 40), QSize(200, 120)}) {
        auto* wnd = OpenSkin(xml, s.width(), s.height());
        QImage grab = Grab(wnd->GetHWND(), "nine_slice_" + std::to_string(++size));
        ASSERT_EQ(grab.size(), s);
        int w = s.width(), h = s.height();
        // Each corner is exactly 10 x 10, whatever the size.
        for (auto [pt, color] :
             std::vector<std::pair<QPoint, QColor>>{{{0, 0}, Qt::red},
                                                    {{9, 9}, Qt::red},
                                                    {{w - 1, 0}, Qt::green},
                                                    {{w - 10, 9}, Qt::green},
                                                    {{0, h - 1}, Qt::blue},
                                                    {{9, h - 10}, Qt::blue},
                                                    {{w - 1, h - 1}, Qt::yellow},
                                                    {{w - 10, h - 10}, Qt::yellow},
                                                    {{10, 10}, Qt::white},
                                                    {{w / 2, 2}, Qt::white},
                                                    {{w / 2, h / 2}, Qt::white},
                                                    {{w - 11, h - 11}, Qt::white}})
            EXPECT_TRUE(Near(grab.pixelColor(pt), color, 10))
                << s.width() << "x" << s.height() << " at " << pt.x() << "," << pt.y();
        wnd->Close(kit::IDOK);
        RunUntilIdle();
        delete wnd;
    }
}

// Each way a picture can change on disk, written as a user's folder or a download would,
// then made to look as unchanged as the file system can: the same size (uncompressed
// pictures of one size) and, where the case says, the same nanosecond time stamp as the
// first write, as two writes in one clock tick get.
TEST(KitQtPainting, ImageCacheReloadsAFileThatChangedOnDisk) {
    auto save = [](const QString& path, QColor color, int side) {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(color);
        return image.save(path, "BMP");
    };
    auto stampOf = [](const QString& path) {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st;
    };
    auto setTime = [](const QString& path, const timespec& t) {
        const timespec times[2] = {t, t};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    };
    enum Rewrite { OtherSize, SameTick, ReplacedInSameTick, OldFileRewritten };
    struct Case {
        const char* what;
        Rewrite rewrite;
    } cases[] = {
        {"rewritten at another size", OtherSize},
        {"rewritten in place in the same tick at the same size", SameTick},
        {"replaced by another file of the same size and time", ReplacedInSameTick},
        {"an old file rewritten at the same size", OldFileRewritten},
    };
    auto& cache = kit::qt::ImageCache::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = MakeTempDir();
        const QString path = QString::fromStdString(dir + "/背景.bmp");
        ASSERT_TRUE(save(path, Qt::red, 4));
        if (c.rewrite == OldFileRewritten) {
            ASSERT_TRUE(setTime(path, timespec{std::time(nullptr) - 3600, 0}));
        }
        const struct stat first = stampOf(path);
        EXPECT_EQ(cache.Get(path.toStdWString()).pixelColor(0, 0), QColor(Qt::red));
        const int loads = cache.Loads();
        EXPECT_EQ(cache.Get(path.toStdWString()).pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(cache.Loads(), loads) << "unchanged: decoded again";

        switch (c.rewrite) {
        case OtherSize: ASSERT_TRUE(save(path, Qt::blue, 5)); break;
        case SameTick:
            ASSERT_TRUE(save(path, Qt::blue, 4));
            ASSERT_TRUE(setTime(path, first.st_mtim));
            break;
        case ReplacedInSameTick:
            ASSERT_TRUE(save(path + ".new", Qt::blue, 4));
            ASSERT_TRUE(setTime(path + ".new", first.st_mtim));
            ASSERT_EQ(std::rename(QFile::encodeName(path + ".new").constData(),
                                  QFile::encodeName(path).constData()),
                      0);
            break;
        case OldFileRewritten: ASSERT_TRUE(save(path, Qt::blue, 4)); break;
        }
        const struct stat second = stampOf(path);
        if (c.rewrite == SameTick) {  // the file system tells nothing of the rewrite
            ASSERT_EQ(second.st_size, first.st_size);
            ASSERT_EQ(second.st_ino, first.st_ino);
            ASSERT_EQ(second.st_mtim.tv_sec, first.st_mtim.tv_sec);
            ASSERT_EQ(second.st_mtim.tv_nsec, first.st_mtim.tv_nsec);
        }
        EXPECT_EQ(cache.Get(path.toStdWString()).pixelColor(0, 0), QColor(Qt::blue));
        EXPECT_EQ(cache.Loads(), loads + 1);
        EXPECT_EQ(cache.Get(path.toStdWString()).pixelColor(0, 0), QColor(Qt::blue));
        EXPECT_EQ(cache.Loads(), loads + 1) << "the new picture was decoded twice";

        std::filesystem::remove(QFile::encodeName(path).toStdString());
        EXPECT_TRUE(cache.Get(path.toStdWString()).isNull());
        std::filesystem::remove_all(dir);
    }
}

TEST(KitQtLoop, PostsFromAnotherThreadAndTimersReachAModalLoopOnQt) {
    auto* wnd = OpenSkin("<Window size=\"100,100\"><Control /></Window>", 100, 100);
    HWND hwnd = wnd->GetHWND();
    std::atomic<int> ticks{0};
    wnd->onMessage = [&](UINT msg, WPARAM id, LPARAM, BOOL& handled) -> LRESULT {
        if (msg == WM_TIMER && id == 7) {
            ++ticks;
            handled = TRUE;
        }
        return 0;
    };
    platform::UiLoop::Instance().SetTimer(hwnd, 7, 20);
    // The worker ends the loop once the timer has reached it five times, however long the
    // machine takes for that (the limit only ends a hung run).
    std::thread worker([hwnd, &ticks] {
        const auto limit =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        while (ticks < 5 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        platform::UiLoop::Instance().Post(
            [hwnd] { platform::UiLoop::Instance().EndModal(hwnd, 42); });
    });
    int code = platform::UiLoop::Instance().RunModal(hwnd);
    worker.join();
    EXPECT_EQ(code, 42);
    EXPECT_GE(ticks.load(), 5);
    wnd->Close(kit::IDOK);
    RunUntilIdle();
    delete wnd;
}

TEST(KitQtDialogs, FolderPickerConfirmsOnlyAnExistingFolder) {
    std::string dir = MakeTempDir();
    std::filesystem::create_directories(dir + "/节目");
    std::wstring start = QString::fromStdString(dir).toStdWString();
    bool okWasOffForMissing = false;
    std::string seenFolder;
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = nullptr;
        WaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
            return dialog != nullptr;
        });
        if (!dialog) return;  // the picker is then left open and the test times out
        seenFolder = dialog->directory().absolutePath().toStdString();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* box = dialog->findChild<QDialogButtonBox*>();
        QPushButton* ok = box ? box->button(QDialogButtonBox::Open) : nullptr;
        if (!ok && box) ok = box->button(QDialogButtonBox::Ok);
        if (edit && ok) {
            edit->setText(QStringLiteral("不存在"));
            QApplication::processEvents();
            okWasOffForMissing = !ok->isEnabled();
        }
        // What a user does: types the name of an existing folder and presses OK.
        if (edit) edit->setText(QStringLiteral("节目"));
        QApplication::processEvents();
        if (ok && ok->isEnabled())
            ok->click();
        else
            dialog->reject();
    });
    std::wstring chosen = kit::qt::PickFolder(0, L"选择文件夹", start);
    EXPECT_EQ(seenFolder, dir);
    EXPECT_TRUE(okWasOffForMissing);
    EXPECT_EQ(QString::fromStdWString(chosen).toStdString(), dir + "/节目");
    EXPECT_FALSE(kit::qt::IsPickableFolder(start + L"/不存在"));
    EXPECT_FALSE(kit::qt::IsPickableFolder(L"/" + std::wstring(300, L'a')));
    EXPECT_TRUE(kit::qt::IsPickableFolder(start));
}

namespace {
void SendMouse(HWND hwnd, QEvent::Type type, QPoint pt, Qt::MouseButton button) {
    QWidget* widget = kit::qt::KitWidget::ForWindow(hwnd);
    if (!widget) return;
    Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, QPointF(pt), QPointF(widget->mapToGlobal(pt)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
}  // namespace

TEST(KitQtInput, RealEventsKeepTheKitsNotificationOrder) {
    std::string dir = MakeTempDir();
    QImage green(4, 4, QImage::Format_ARGB32);
    green.fill(QColor(0, 0xaa, 0));
    ASSERT_TRUE(green.save(QString::fromStdString(dir + "/进度.png")));
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="320,300"><Font id="0" name="Noto Sans CJK SC" size="14" default="true" />
<VerticalLayout bkcolor="#ffffff">
  <CheckBox name="chkAuto" height="30" text="自动开始" />
  <Combo name="cmbClass" height="30" textpadding="6,0,6,0">
    <ListLabelElement text="一年级" /><ListLabelElement text="二年级" /><ListLabelElement text="三年级" />
  </Combo>
  <List name="lstRooms" height="120" itemselectedbkcolor="#ff3399ff">
    <ListLabelElement name="row0" text="一号教室" height="30" /><ListLabelElement name="row1" text="二号教室" height="30" />
  </List>
  <Progress name="prg" height="20" value="50" foreimage="FORE" />
</VerticalLayout></Window>)";
    xml.replace(xml.find("FORE"), 4, "file='" + dir + "/进度.png'");
    auto* wnd = OpenSkin(xml, 320, 300);
    kit::CPaintManagerUI& pm = wnd->GetPaintManager();
    std::vector<std::wstring> seen;  // "type:sender[:state]"
    auto* check = dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl(L"chkAuto"));
    ASSERT_NE(check, nullptr);
    wnd->onNotify = [&](kit::TNotifyUI& msg) {
        std::wstring entry = msg.sType + L":" + msg.pSender->GetName();
        if (msg.pSender == check && msg.sType == L"click")
            entry += check->GetCheck() ? L":on" : L":off";
        if (msg.sType != L"mouseleave" && msg.sType != L"setfocus" && msg.sType != L"killfocus" &&
            !msg.pSender->GetName().empty())
            seen.push_back(entry);
    };
    HWND hwnd = wnd->GetHWND();
    QPoint at = CenterOf(check);
    SendMouse(hwnd, QEvent::MouseMove, at, Qt::NoButton);
    SendMouse(hwnd, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(hwnd, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    SendMouse(hwnd, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    SendMouse(hwnd, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    // The check box's "click" comes before it flips.
    std::vector<std::wstring> expected = {L"mouseenter:chkAuto", L"click:chkAuto:off",
                                          L"selectchanged:chkAuto", L"checkboxdbclick:chkAuto"};
    ASSERT_GE(seen.size(), expected.size());
    EXPECT_EQ(std::vector<std::wstring>(seen.begin(), seen.begin() + 4), expected);

    // The combo's drop list opens on a real click and a click in it picks the item.
    seen.clear();
    auto* combo = dynamic_cast<kit::CComboUI*>(pm.FindControl(L"cmbClass"));
    ClickAt(hwnd, CenterOf(combo));
    kit::qt::KitWidget* widget = kit::qt::KitWidget::ForWindow(hwnd);
    ASSERT_TRUE(widget->IsDropListOpen());
    auto* list = widget->findChild<kit::qt::ComboDropList*>();
    ASSERT_NE(list, nullptr);
    QPoint second(20, list->RowHeight() + list->RowHeight() / 2);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(second),
                        QPointF(list->mapToGlobal(second)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(list, &release);
    RunUntilIdle();
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetText(), L"二年级");
    EXPECT_NE(std::find(seen.begin(), seen.end(), L"itemselect:cmbClass"), seen.end());
    EXPECT_FALSE(combo->IsDropped());

    // A list row selected by a real press, then "itemclick"; drawn in the selected colour.
    seen.clear();
    kit::CControlUI* row = pm.FindControl(L"row1");
    ClickAt(hwnd, CenterOf(row));
    EXPECT_EQ(dynamic_cast<kit::CListUI*>(pm.FindControl(L"lstRooms"))->GetCurSel(), 1);
    EXPECT_NE(std::find(seen.begin(), seen.end(), L"itemclick:row1"), seen.end());
    QImage grab = Grab(hwnd, "controls");
    EXPECT_TRUE(
        Near(grab.pixelColor(RectOf(row).topLeft() + QPoint(2, 2)), QColor(0x33, 0x99, 0xff), 10));
    // Half the progress bar is filled.
    QRect bar = RectOf(pm.FindControl(L"prg"));
    EXPECT_TRUE(Near(grab.pixelColor(bar.left() + bar.width() / 4, bar.center().y()),
                     QColor(0, 0xaa, 0), 10));
    EXPECT_TRUE(
        Near(grab.pixelColor(bar.right() - bar.width() / 4, bar.center().y()), Qt::white, 10));
    wnd->Close(kit::IDOK);
    RunUntilIdle();
    delete wnd;
}

TEST(KitQtPainting, EndEllipsisCutsAtWholeCharactersAndMetricsAreRealFonts) {
    kit::TFontInfo font;
    font.name = L"Noto Sans CJK SC";
    font.size = 16;
    // Characters outside the basic plane are surrogate pairs to Qt; a combining mark stays
    // with its letter.
    const std::wstring text = L"\U00020000\U00020001\U00020002教室e\u0301广播\U00020003";
    for (int width = 10; width < 200; width += 7) {
        std::wstring cut = kit::qt::ElideText(text, font, width);
        QString q = QString::fromStdWString(cut);
        for (int i = 0; i < q.size(); ++i) {
            if (q[i].isHighSurrogate()) {
                ASSERT_TRUE(i + 1 < q.size() && q[i + 1].isLowSurrogate()) << "width " << width;
                ++i;
            } else {
                ASSERT_FALSE(q[i].isLowSurrogate()) << "width " << width;
            }
        }
        // Too narrow even for the ellipsis: nothing is drawn.
        if (cut != text && !cut.empty()) {
            EXPECT_EQ(cut.back(), L'\u2026');
            // The accent never stays behind without its letter, nor the letter without it.
            if (cut.size() >= 2) {
                EXPECT_NE(cut[cut.size() - 2], L'e') << "width " << width;
            }
        }
    }
    // Real metrics: CJK characters are about one font size wide, the line taller than the size.
    kit::qt::QtTextMetrics metrics;
    SIZE one = metrics.MeasureText(L"广", font);
    SIZE four = metrics.MeasureText(L"广播中心", font);
    EXPECT_NEAR(one.cx, 16, 2);
    EXPECT_NEAR(four.cx, 4 * one.cx, 2);
    EXPECT_GT(one.cy, 16);
    EXPECT_LT(metrics.MeasureText(L"ii", font).cx, metrics.MeasureText(L"WW", font).cx);
    // The screen the backend reported is Qt's primary screen.
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(platform::GetScreenMetrics().screen.cx, screen.width());
    EXPECT_EQ(platform::GetScreenMetrics().screen.cy, screen.height());
}

// A wrapped text keeps to its room: the lines that fit, the last ending in "…" when more is
// left, nothing drawn below it (a name over the buttons under it).
TEST(KitQtPainting, WrappedTextStaysInsideItsRoomAndEndsInAnEllipsis) {
    kit::test::SkinWindow* w(OpenSkin(
        R"(<?xml version="1.0" encoding="UTF-8"?><Window size="300,200">
<Font id="0" name="Noto Sans CJK SC" size="13" default="true"/>
<VerticalLayout bkcolor="#FFFFFFFF">
  <Text name="two" float="true" pos="10,10,170,48" font="0" textcolor="#FF000000" wordbreak="true"
        endellipsis="true" text="四年级二班合唱比赛获奖作品第三轮决赛录音完整版本最终修订版.mp3"/>
  <Text name="short" float="true" pos="10,120,170,158" font="0" textcolor="#FF000000" wordbreak="true"
        endellipsis="true" text="校歌.mp3"/>
</VerticalLayout></Window>)",
        300, 200));
    RunUntilIdle();
    const QImage grab = Grab(w->GetHWND(), "wrapped-text-room");
    ASSERT_FALSE(grab.isNull());
    const QRect two = RectOf(w->GetPaintManager().FindControl(L"two"));
    // Two lines inside, nothing under the room.
    EXPECT_GT(DarkPixels(grab, QRect(two.left(), two.top(), two.width(), two.height() / 2)), 40);
    EXPECT_GT(DarkPixels(grab, QRect(two.left(), two.center().y(), two.width(), two.height() / 2)),
              40);
    EXPECT_EQ(DarkPixels(grab, QRect(two.left(), two.bottom() + 1, two.width(), 50)), 0)
        << "a third line below the room";
    const QRect shortRoom = RectOf(w->GetPaintManager().FindControl(L"short"));
    EXPECT_GT(DarkPixels(grab, shortRoom), 20) << "a short name is drawn whole";
    w->Close(kit::IDOK);
    RunUntilIdle();
    delete w;
}

// Pixels that are clearly coloured (not black, grey or white): a colour emoji.
static int ColourPixels(const QImage& image, const QRect& area) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int hi = std::max({c.red(), c.green(), c.blue()});
            const int lo = std::min({c.red(), c.green(), c.blue()});
            if (hi - lo > 80) ++n;
        }
    return n;
}

// An emoji in a name from the server is drawn from the colour emoji font, not as a box or a
// grey outline; the text around it keeps the skin's font, digits and blanks too.
TEST(KitQtPainting, EmojiAreDrawnInColourBesideTheSkinsFont) {
    auto* wnd = OpenSkin(R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="320,120"><Font id="0" name="Noto Sans CJK SC" size="20" default="true" />
<VerticalLayout bkcolor="#FFFFFFFF">
  <Label name="plain" text="终端 2026" height="40" textcolor="#FF000000" />
  <Label name="emoji" text="Emoji终端😀🔊📢" height="40" textcolor="#FF000000" />
</VerticalLayout></Window>)",
                         320, 120);
    QImage grab = Grab(wnd->GetHWND(), "emoji_in_names");
    kit::CControlUI* plain = wnd->GetPaintManager().FindControl(L"plain");
    kit::CControlUI* emoji = wnd->GetPaintManager().FindControl(L"emoji");
    ASSERT_TRUE(plain && emoji);
    EXPECT_GT(DarkPixels(grab, RectOf(plain)), 100) << "the plain text is drawn";
    EXPECT_EQ(ColourPixels(grab, RectOf(plain)), 0) << "plain text stays black";
    // Where the three emoji stand, right of "Emoji终端".
    kit::TFontInfo font;
    font.name = L"Noto Sans CJK SC";
    font.size = 20;
    kit::qt::QtTextMetrics metrics;
    const int textEnd = RectOf(emoji).left() + metrics.MeasureText(L"Emoji终端", font).cx;
    const QRect before(RectOf(emoji).left(), RectOf(emoji).top(), textEnd - RectOf(emoji).left(),
                       RectOf(emoji).height());
    const QRect after(textEnd, RectOf(emoji).top(), RectOf(emoji).right() - textEnd,
                      RectOf(emoji).height());
    EXPECT_EQ(ColourPixels(grab, before), 0);
    EXPECT_GT(ColourPixels(grab, after), 150) << "the emoji are drawn in colour";
    // Digits and blanks still come from the skin's font: the emoji font has its own of both.
    QFont cjk(QStringLiteral("Noto Sans CJK SC"));
    cjk.setPixelSize(20);
    EXPECT_EQ(metrics.MeasureText(L"终端 2026", font).cx,
              QFontMetrics(cjk).horizontalAdvance(QStringLiteral("终端 2026")));
    wnd->Close(kit::IDOK);
    RunUntilIdle();
    delete wnd;
}

int main(int argc, char** argv) {
    // Off the display's own home: Qt's settings (the file dialogs keep their history there)
    // and the program's go to this run's home, not to one the user's other programs share.
    if (const char* home = std::getenv("PELIMOR_HOME")) {
        const std::string config = std::string(home) + "/config";
        std::filesystem::create_directories(config);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    StartBackend(argc, argv, "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
