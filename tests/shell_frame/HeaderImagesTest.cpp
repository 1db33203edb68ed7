// The frame's header pictures: the user's photo and the identity icon, downloaded into the
// program's cache when the frame opens; a picture that cannot be had leaves the skin's image.

#include <png.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommonTools/AppDirectory.h"
#include "CommonTools/StringConvert.h"
#include "kit/core/controls/CControlUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/test/Driver.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "shell/frame/CMainFrameWnd.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"

namespace {

// Encodes a width by height picture of one colour as PNG bytes in memory, so the tests can serve
// pictures of a known size without files on disk.
std::string Png(int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE follows from the width, height and format set above: 40 x 40 in four-byte
    // RGBA is 6400 bytes. Every byte is 0x80, a half-transparent grey.
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image), 0x80);
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes no picture and just reports in `size` how much memory the
    // encoded form needs; the second call then writes into a string of that length.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&image, &bytes[0], &size, 0, pixels.data(), 0, nullptr);
    // The second call puts the number of bytes really written into `size`, so the string is cut to
    // it and carries no padding after the picture.
    bytes.resize(size);
    return bytes;
}

// What one opening of the frame left in its controls. The values are copied out because the
// controls go with the frame; a control that is not found leaves the defaults, an empty image and
// zero sizes.
struct Header {
    std::wstring photoImage, iconImage;
    int iconWidth = 0, iconHeight = 0;
    bool photoClickable = false;
};

class HeaderImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Started());
        g_strBasicAddr = server_.Base();
        g_strServerAddr = server_.Base() + "Broadcast/";
        g_strToken = "tk-admin-0001";
        g_strUserName = "admin";
        g_bFromPlatformShell = false;
        g_bIdentityIsPreset = true;
        platform::SetScreenMetrics(platform::ScreenMetrics{});
        driver_ = std::make_unique<kit::test::Driver>();
        // A home of its own for each case: the other frame tests of this program, run at the
        // same time, download into the same cache and would show up in (or vanish from) it.
        const char* home = std::getenv("PELIMOR_HOME");
        // Kept apart from the value, so that TearDown can tell a variable that was unset from one
        // set to an empty string.
        hadHome_ = home != nullptr;
        // Copied before the setenv below, since changing the variable may invalidate the pointer
        // getenv returned.
        if (home) savedHome_ = home;
        // The test's name makes the folder its own: under a home "/h" the second test here gets
        // "/h/header-images-LongNamesAreCutInsideTheColumnAndTheStartTabIsSelected". With no home
        // set, the system's temporary folder is the parent.
        const std::string own =
            (home ? savedHome_ : std::filesystem::temp_directory_path().string()) + "/header-images-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(own);
        setenv("PELIMOR_HOME", own.c_str(), 1);
        // Comes after setenv because CacheFolder() asks for the path at each call; it removes what
        // an earlier run of the same test left behind.
        std::filesystem::remove_all(CacheFolder());
    }
    // Puts the process-wide state back: the environment variable as it was found, and no picture
    // addresses for the tests that follow in the same process.
    void TearDown() override {
        if (hadHome_) setenv("PELIMOR_HOME", savedHome_.c_str(), 1);
        else unsetenv("PELIMOR_HOME");
        g_strPhotoPath.clear();
        g_strIdentityIconUrl.clear();
        ASSERT_TRUE(server_.ClearFaults());
    }

    // The pictures come from a worker: pumps in real time until they are handled; the limit
    // only ends a hung run.
    void PumpWhilePending(CMainFrameWnd& frame) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (frame.AreHeaderImagesPending() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            driver_->Pump();
        }
    }

    static std::string CacheFolder() {
        return platform::WideToUtf8(CommonTools::AppPath(L"cache")) + "/LoginWnd";
    }

    // Opens a frame, waits for its pictures and returns what the controls show. `photo` and `icon`
    // are paths below the server's base address; an empty one gives an empty address, so that
    // picture is not asked for from the server.
    Header OpenFrame(const std::string& photo, const std::string& icon) {
        g_strPhotoPath = photo.empty() ? "" : server_.Base() + photo;
        g_strIdentityIconUrl = icon.empty() ? "" : server_.Base() + icon;
        CMainFrameWnd frame(1);
        frame.Create(0, L"Pelimor", 0, 0);
        driver_->Pump();
        PumpWhilePending(frame);
        // The wait also ends at its time limit, so this is what turns a download that hangs into a
        // failure.
        EXPECT_FALSE(frame.AreHeaderImagesPending());
        Header header;
        if (kit::CControlUI* p = frame.GetPaintManager().FindControl(L"btnUserName2")) {
            header.photoImage = p->GetBkImage();
            header.photoClickable = p->IsMouseEnabled();
        }
        if (kit::CControlUI* ic = frame.GetPaintManager().FindControl(L"labIC")) {
            header.iconImage = ic->GetBkImage();
            header.iconWidth = ic->GetFixedWidth();
            header.iconHeight = ic->GetFixedHeight();
        }
        // The window goes while the frame object still exists, and the pump handles what that left
        // in the queue before the frame is destructed at the return.
        platform::DestroyWindow(frame.GetHWND());
        driver_->Pump();
        return header;
    }

    // Sets the answer for one path. The slash is added here because the tests write paths without
    // it, as they are appended to Base(): "res/icon/ic0001.png" is served as
    // "/res/icon/ic0001.png".
    void Serve(const std::string& path, int status, const std::string& body) {
        ASSERT_TRUE(server_.SetFault("/" + path, fixtures::StatusReply(status, body, "image/png")));
    }

    fixtures::DevServer server_;
    std::unique_ptr<kit::test::Driver> driver_;
    std::string savedHome_;
    bool hadHome_ = false;
};

TEST_F(HeaderImagesTest, DownloadedPicturesReplaceTheSkinsAndFailuresKeepThem) {
    // The skin's own look, taken with no addresses set, is the yardstick for the failures below,
    // so the test need not know the skin's file names.
    const Header skin = OpenFrame("", "");
    Serve("res/photo/admin.png", 200, Png(40, 40));
    // The sides differ, so a width and height that were swapped would show in the checks of 30 and
    // 20.
    Serve("res/icon/ic0001.png", 200, Png(30, 20));
    const Header got = OpenFrame("res/photo/admin.png", "res/icon/ic0001.png");
    const std::wstring cache = platform::Utf8ToWide(CacheFolder());
    EXPECT_EQ(got.photoImage, L"file='" + cache + L"/Url头像2.png'");
    EXPECT_TRUE(got.photoClickable);
    EXPECT_EQ(got.iconImage, L"file='" + cache + L"/IC.png'");
    EXPECT_EQ(got.iconWidth, 30);
    EXPECT_EQ(got.iconHeight, 20);

    // Answers that give no usable picture: an error status with a body, and a success status
    // without one.
    struct Case {
        const char* what;
        int status;
        std::string body;
    } failures[] = {
        {"404", 404, "missing"},
        {"empty picture", 200, ""},
    };
    // The cache is not emptied after the successful opening, so a failed download has to show the
    // skin's picture even though an earlier one succeeded.
    for (const Case& c : failures) {
        Serve("res/photo/admin.png", c.status, c.body);
        Serve("res/icon/ic0001.png", c.status, c.body);
        const Header kept = OpenFrame("res/photo/admin.png", "res/icon/ic0001.png");
        EXPECT_EQ(kept.photoImage, skin.photoImage) << c.what;
        EXPECT_EQ(kept.photoClickable, skin.photoClickable) << c.what;
        EXPECT_EQ(kept.iconImage, skin.iconImage) << c.what;
        EXPECT_EQ(kept.iconWidth, skin.iconWidth) << c.what;
        // Whatever a failed download leaves under a name without the .png ending is caught here.
        // directory_iterator throws on a folder that does not exist, so the loop relies on the
        // folder made by the successful downloads.
        for (const auto& entry : std::filesystem::directory_iterator(CacheFolder()))
            EXPECT_EQ(entry.path().extension(), ".png") << c.what << ": " << entry.path();
    }
}

}  // namespace

namespace {

// The user row keeps the header's buttons in place: a name and an identity of any length
// share what the right column leaves them, cut ones whole in their tooltips; the tab of the
// page the frame starts on is the selected one.
TEST_F(HeaderImagesTest, LongNamesAreCutInsideTheColumnAndTheStartTabIsSelected) {
    Serve("res/icon/ic0001.png", 200, Png(20, 20));
    // `name` and `identity` are the full texts; the two flags say which of them is too long for
    // the row. Forty times "W" and thirty full-width characters are chosen to be far wider than
    // the column.
    struct Case {
        const char* what;
        std::string name, identity;
        bool nameCut, identityCut;
    } cases[] = {
        {"short", "admin", "管理员", false, false},
        {"long name", std::string(40, 'W'), "管理员", true, false},
        {"long both", std::string(40, 'W'), CommonTools::WStringToString(std::wstring(30, L'管')),
         true, true},
    };
    for (const Case& c : cases) {
        g_strUserName = c.name;
        g_strIdentityName = c.identity;
        // Goes with the identity name set above: the test expects that very text in the tooltip of
        // labIC.
        g_bIdentityIsPreset = false;
        g_strIdentityIconUrl = server_.Base() + "res/icon/ic0001.png";
        CMainFrameWnd frame(1);
        frame.Create(0, L"Pelimor", 0, 0);
        PumpWhilePending(frame);
        driver_->Advance(100);  // the start switches to the live page
        kit::CPaintManagerUI& pm = frame.GetPaintManager();
        auto* live = dynamic_cast<kit::COptionUI*>(pm.FindControl(L"tabLive"));
        ASSERT_NE(live, nullptr);
        EXPECT_TRUE(live->IsSelected()) << c.what;
        kit::CControlUI* name = pm.FindControl(L"btnUserName");
        kit::CControlUI* ic = pm.FindControl(L"labIC");
        kit::CControlUI* column = pm.FindControl(L"vlRightTop");
        ASSERT_TRUE(name && ic && column);
        // The name's tooltip equals the full name exactly when the name is cut, so for "short" it
        // has to be something else. The identity's tooltip, checked next, is the full text in all
        // three cases.
        EXPECT_EQ(name->GetToolTip() == CommonTools::StringToWString(c.name), c.nameCut) << c.what;
        EXPECT_EQ(ic->GetToolTip(), CommonTools::StringToWString(c.identity)) << c.what;
        // The whole row fits its column, so "×" stays at the column's right end.
        auto* row = dynamic_cast<kit::CContainerUI*>(name->GetParent());
        ASSERT_NE(row, nullptr);
        // Adds up what the visible items take: fixed width plus left and right padding. Hidden
        // ones take no room and are left out.
        int used = 0;
        for (int i = 0; i < row->GetCount(); ++i) {
            kit::CControlUI* item = row->GetItemAt(i);
            if (item->IsVisible())
                used += item->GetFixedWidth() + item->GetPadding().left + item->GetPadding().right;
        }
        // The row has to stay 10 below the column's width: in a column of 260 the items may use up
        // to 250.
        EXPECT_LE(used, column->GetFixedWidth() - 10) << c.what;
        // Expected for the short name too, whereas labIC is checked for it just where its text is
        // cut.
        EXPECT_EQ(driver_->Attribute(L"btnUserName", L"endellipsis"), L"true");
        if (c.identityCut) {
            EXPECT_EQ(driver_->Attribute(L"labIC", L"endellipsis"), L"true");
        }
        platform::DestroyWindow(frame.GetHWND());
        driver_->Pump();
    }
    // TearDown does not touch this global, so the test clears it; g_bIdentityIsPreset is set again
    // by each SetUp.
    g_strIdentityName.clear();
}

}  // namespace
