// The add-source dialog headless: automatic names, edit mode, the file chooser and the two
// checks; and the live page's geometry and level rules as tables.
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

#include "CommonTools/CodePage.h"
#include "CommonTools/StringConvert.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "live/CAddLivingWndUI.h"
#include "live/CLivingWnd.h"
#include "live/LiveLayout.h"
#include "live/engine/PelimorOBS.h"
#include "live/engine/VolControl.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/strings/Utf8Wide.h"

namespace {

// The tests write file-system paths and device names as narrow UTF-8, while the kit takes wide
// strings.
std::wstring Wide(const char* s) { return platform::Utf8ToWide(s); }

// Ids follow list order, "dev-0", "dev-1" and so on, so a test that reads back "dev-1" knows the
// second device was taken. Names go from UTF-8 through wide text into the narrow form
// WStringToString gives.
std::vector<CaptureDeviceInfo> Devices(std::initializer_list<const char*> names) {
    std::vector<CaptureDeviceInfo> list;
    int i = 0;
    for (const char* n : names)
        list.push_back({"dev-" + std::to_string(i++), CommonTools::WStringToString(Wide(n))});
    return list;
}

class AddLivingWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver_ = std::make_unique<kit::test::Driver>();
        // The resource path is static and so shared by every test in the process. It is kept here
        // and put back in TearDown. PELIMOR_SOURCE_DIR must be set, as the skin is loaded from
        // under it.
        previous_ = kit::CPaintManagerUI::GetResourcePath();
        kit::CPaintManagerUI::SetResourcePath(Wide(std::getenv("PELIMOR_SOURCE_DIR")) + L"/skin");
        dialog_.SetAudioInputDevices(Devices({"Mic A", "Mic B"}));
        dialog_.SetVideoDevices(Devices({"Cam A", "Cam B"}));
        dialog_.SetAudioOutputDevices(Devices({"Speakers", "Headphones"}));
        dialog_.Create(0, L"", kit::kDialogStyle, kit::kEdgeExStyle);
    }
    void TearDown() override {
        // The chooser is static and outlives the test, while the lambdas the tests install capture
        // locals by reference. Dropping it here keeps a later test from calling into a dead stack
        // frame.
        CAddLivingWndUI::SetFileChooser(nullptr);
        kit::CPaintManagerUI::SetResourcePath(previous_);
        // An answer still queued means that a modal window the test expected never opened.
        EXPECT_EQ(driver_->PendingAnswers(), 0u);
    }
    // Runs the dialog; `inside` runs in its modal loop and must end it.
    int Run(std::function<void()> inside) {
        // The answer has to be queued before ShowModal, which does not return until the dialog
        // ends. The result is the dialog's own code: 1 after OK, 2 after Cancel or Close.
        driver_->AnswerNextModal([inside](HWND) { inside(); });
        return dialog_.ShowModal();
    }
    // A control that does not exist gives "<missing>", so a wrong name cannot pass for an empty
    // text.
    std::wstring Text(const wchar_t* name) {
        kit::CControlUI* c = driver_->Find(name);
        return c ? c->GetText() : L"<missing>";
    }
    // Clicks OK, expecting the notice `text` (answered with OK).
    void OkRefusedWith(const std::wstring& text) {
        // The notice is a second modal inside the dialog's own, so its answer is queued before the
        // click that raises it. Both windows have a btnOk: the outer click asks the dialog, the
        // one inside the answer closes the notice. If no notice comes, `shown` stays empty and the
        // comparison fails.
        std::wstring shown;
        driver_->AnswerNextModal([&](HWND box) {
            if (kit::CControlUI* c = driver_->Find(box, L"content")) shown = c->GetText();
            driver_->Click(L"btnOk");
        });
        EXPECT_TRUE(driver_->Click(L"btnOk"));
        EXPECT_EQ(shown, text);
    }

    // Members are destroyed in reverse order, so dialog_ goes first, while the driver still
    // exists.
    std::unique_ptr<kit::test::Driver> driver_;
    std::wstring previous_;
    CAddLivingWndUI dialog_;
};

// In add mode each device choice rewrites the name, even one typed by hand: "typed" becomes "麦克风
// 2" when item 1 is picked. Name fields are numbered by kind, but kind 2 is a media file without a
// device, so kind 3 pairs editName3 with comboDevice2.
TEST_F(AddLivingWndTest, DeviceChoiceNamesTheSourceInAddMode) {
    const int result = Run([&] {
        EXPECT_EQ(Text(L"editName0"), L"麦克风 1");
        driver_->Type(L"editName0", L"typed");
        EXPECT_TRUE(driver_->SelectItem(L"comboDevice0", 1));
        EXPECT_EQ(Text(L"editName0"), L"麦克风 2");
        EXPECT_TRUE(driver_->SelectItem(L"comboLivingType", 1));
        EXPECT_EQ(Text(L"editName1"), L"摄像头 1");
        EXPECT_TRUE(driver_->SelectItem(L"comboLivingType", 3));
        EXPECT_TRUE(driver_->SelectItem(L"comboDevice2", 1));
        EXPECT_EQ(Text(L"editName3"), L"扬声器");
        driver_->Click(L"btnOk");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog_.m_nType, 3);
    // Of the three kinds visited, only the one showing when OK is clicked supplies the results.
    EXPECT_EQ(dialog_.GetLivingName(), L"扬声器");
    EXPECT_EQ(dialog_.GetDeviceName(), L"Headphones");
    EXPECT_EQ(dialog_.GetDeviceId(), L"dev-1");
}

// The last argument of SetWndMode is false for editing and true for adding. Editing locks the kind
// and keeps the name; a device is looked up by its name in the list given earlier.
TEST_F(AddLivingWndTest, EditModeKeepsKindNameAndFile) {
    struct Case {
        int kind;
        const wchar_t* device;
        const wchar_t* selectedDevice;  // what the combo shows
    } cases[] = {
        {1, L"Cam B", L"Cam B"},
        {1, L"gone camera", L"Cam A"},  // no longer present: the first stays selected
        {0, L"Mic B", L"Mic B"},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh dialog, because mode and selection stay with the object; the
        // fixture's dialog_ is left unused here.
        CAddLivingWndUI dialog;
        dialog.SetAudioInputDevices(Devices({"Mic A", "Mic B"}));
        dialog.SetVideoDevices(Devices({"Cam A", "Cam B"}));
        dialog.Create(0, L"", kit::kDialogStyle, kit::kEdgeExStyle);
        dialog.SetWndMode(c.kind, L"studio", c.device, L"", false);
        driver_->AnswerNextModal([&](HWND) {
            const wchar_t* combo = c.kind == 1 ? L"comboDevice1" : L"comboDevice0";
            const wchar_t* edit = c.kind == 1 ? L"editName1" : L"editName0";
            EXPECT_EQ(Text(L"labWndName"), L"编辑直播");
            EXPECT_EQ(Text(combo), c.selectedDevice) << c.device;
            EXPECT_EQ(Text(edit), L"studio") << c.device;
            EXPECT_EQ(driver_->Attribute(L"comboLivingType", L"enabled"), L"false");
            // In edit mode a device choice leaves the name alone.
            driver_->SelectItem(combo, 1);
            // Only the "gone camera" case really moves the selection here, from Cam A to Cam B; in
            // the other two, item 1 is already chosen.
            EXPECT_EQ(Text(edit), L"studio");
            driver_->Click(L"btnOk");
        });
        EXPECT_EQ(dialog.ShowModal(), 1);
        EXPECT_EQ(dialog.m_nType, c.kind);
        EXPECT_EQ(dialog.GetLivingName(), L"studio");
    }
}

// A preset device is selected without renaming the source, unlike a choice made in the combo. "Mic
// B" is second in the list, hence the id "dev-1".
TEST_F(AddLivingWndTest, PresetAddModeKeepsTheTypedName) {
    dialog_.SetWndMode(0, L"my mic", L"Mic B", L"", true);
    EXPECT_EQ(Run([&] {
                  EXPECT_EQ(Text(L"labWndName"), L"添加直播");
                  EXPECT_EQ(Text(L"editName0"), L"my mic");
                  EXPECT_EQ(Text(L"comboDevice0"), L"Mic B");
                  driver_->Click(L"btnOk");
              }),
              1);
    EXPECT_EQ(dialog_.GetDeviceId(), L"dev-1");
}

TEST_F(AddLivingWndTest, MediaFileFromTheChooserAndItsChecks) {
    std::wstring filter;
    CAddLivingWndUI::SetFileChooser([&](HWND, const std::wstring& title, const std::wstring& f) {
        filter = f;
        EXPECT_EQ(title, L"选择文件");
        return std::wstring(L"/srv/media/intro.MP4");
    });
    const int result = Run([&] {
        driver_->SelectItem(L"comboLivingType", 2);
        OkRefusedWith(L"文件位置不能为空");  // the path is tested before the name
        driver_->Click(L"btnSelectPath");
        EXPECT_EQ(Text(L"editPath"), L"/srv/media/intro.MP4");
        EXPECT_EQ(Text(L"editName2"), L"intro");
        driver_->Find(L"editName2")->SetText(L"");
        // The path is now filled in, so the check gets as far as the name.
        OkRefusedWith(L"名称不能为空");
        driver_->Type(L"editName2", L"片头");
        driver_->Click(L"btnOk");
    });
    EXPECT_EQ(result, 1);
    // Both spellings of the extension must be in the filter, or a chooser that matches case
    // exactly would hide files such as INTRO.MP3.
    EXPECT_NE(filter.find(L"*.mp3"), std::wstring::npos);
    EXPECT_NE(filter.find(L"*.MP3"), std::wstring::npos);
    EXPECT_EQ(dialog_.m_nType, 2);
    EXPECT_EQ(dialog_.GetLivingName(), L"片头");
    EXPECT_EQ(dialog_.GetFilePath(), L"/srv/media/intro.MP4");
}

// The name is what lies between the last slash, of either kind, and the last dot. In
// "/a.dir/noext" the dot is at index 2 and the slash at 6, which leaves an empty name. A result
// without a slash changes nothing.
TEST_F(AddLivingWndTest, ChooserNamesTable) {
    struct Case {
        const wchar_t* chosen;
        const wchar_t* name;  // what editName2 shows afterwards ("keep" = unchanged)
    } cases[] = {
        {L"/a/b/clip.final.mkv", L"clip.final"},
        {L"C:\\media\\intro.mp4", L"intro"},
        {L"/a.dir/noext", L""},  // the last dot lies before the last slash
        {L"noslash.mp4", L"keep"},
        {L"", L"keep"},  // cancelled
    };
    for (const Case& c : cases) {
        CAddLivingWndUI::SetFileChooser(
            [&](HWND, const std::wstring&, const std::wstring&) { return c.chosen; });
        CAddLivingWndUI dialog;
        dialog.Create(0, L"", kit::kDialogStyle, kit::kEdgeExStyle);
        dialog.SetWndMode(2, L"keep", L"", L"", true);
        driver_->AnswerNextModal([&](HWND) {
            driver_->Click(L"btnSelectPath");
            EXPECT_EQ(Text(L"editName2"), c.name) << c.chosen;
            driver_->Click(L"btnCancel");
        });
        EXPECT_EQ(dialog.ShowModal(), 2);
    }
}

// The path is shown but locked and the choose button hidden, so the name is what remains to edit.
// Closing gives 2, the same as Cancel.
TEST_F(AddLivingWndTest, EditedMediaSourceOnlyRenames) {
    dialog_.SetWndMode(2, L"music", L"", L"/srv/a.mp3", false);
    EXPECT_EQ(Run([&] {
                  EXPECT_FALSE(driver_->IsVisible(L"btnSelectPath"));
                  EXPECT_EQ(driver_->Attribute(L"editPath", L"enabled"), L"false");
                  EXPECT_EQ(Text(L"editPath"), L"/srv/a.mp3");
                  driver_->Click(L"btnClose");
              }),
              2);
}

// No display: the engine cannot start. The page says so and takes no source; nothing crashes.
TEST(LivePageWithoutEngine, OpensAndSaysSo) {
    // The variable goes before the page is created, so the engine finds no display when it tries
    // to start.
    unsetenv("DISPLAY");
    kit::test::Driver driver;
    platform::UiLoop::Instance().SetIdleLimit(20000);
    kit::CPaintManagerUI::SetResourcePath(Wide(std::getenv("PELIMOR_SOURCE_DIR")) + L"/skin");
    kit::test::SkinWindow* host =
        driver.Open(L"<Window size=\"1280,966\"><VerticalLayout /></Window>");
    CLivingWnd page(RECT{0, 0, 1280, 966});
    page.Create(host->GetHWND(), L"Pelimor-直播", kit::kPageStyle, kit::kEdgeExStyle,
                RECT{0, 0, 1280, 966});
    driver.Advance(200);
    // The engine object exists even after a failed start; its null scene is what tells the
    // failure.
    ASSERT_NE(page.Engine(), nullptr);
    EXPECT_EQ(page.Engine()->scene, nullptr);
    kit::CControlUI* note = page.GetPaintManager().FindControl(L"labDeviceNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->IsVisible());
    EXPECT_EQ(note->GetText(), L"直播引擎未能启动，无法采集音视频。");
    // A media file needs no capture device, yet it is refused too: the list stays empty.
    page.Sources().AddLivingToList(2, L"music", L"", L"/srv/a.mp4", L"");
    EXPECT_EQ(
        dynamic_cast<kit::CContainerUI*>(page.GetPaintManager().FindControl(L"list"))->GetCount(),
        0);
    // The window is destroyed and its remaining messages are pumped while `page` is still alive;
    // the engine is shut down last.
    platform::DestroyWindow(page.GetHWND());
    driver.Pump();
    PelimorOBS::s_pInstance->shutdown();
}

// The preview is 16:9, centred, at the top, with 261 pixels of height left for the rest. For
// 1600x1000 the height is 739, the width 739*16/9 = 1313 and the left edge (1600-1313)/2 = 143,
// all rounded down. At 1024 wide, 1253 would not fit, so the height becomes 1024*9/16 = 576.
TEST(LiveLayout, PreviewRectanglePerPageSize) {
    struct Case {
        int w, h;
        RECT want;
    } cases[] = {
        {1600, 1000, {143, 0, 1456, 739}},
        {1280, 966, {13, 0, 1266, 705}},
        {1920, 1022, {284, 0, 1636, 761}},
        {1024, 966, {0, 0, 1024, 576}},  // too narrow: the width decides
        {800, 261, {0, 0, 0, 0}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const RECT r = PreviewRectForPage(c.w, c.h);
        EXPECT_EQ(r.left, c.want.left) << c.w << "x" << c.h;
        EXPECT_EQ(r.top, c.want.top) << c.w << "x" << c.h;
        EXPECT_EQ(r.right, c.want.right) << c.w << "x" << c.h;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.w << "x" << c.h;
    }
}

// The bar is width*level/100 rounded down, 333*33/100 = 109, with levels outside 0 to 100 clamped.
TEST(LiveLayout, MeterBarWidthAndLevels) {
    struct Bar {
        int width, level, want;
    } bars[] = {{200, 50, 100}, {200, 0, 0},  {200, 100, 200}, {333, 33, 109},
                {0, 80, 0},     {200, -5, 0}, {200, 150, 200}};
    for (const Bar& b : bars)
        EXPECT_EQ(MeterBarWidth(100, b.width, b.level), b.want) << b.width << " " << b.level;

    // The level is the decibels rounded, halves away from zero, plus 100: -20.5 gives -21 and so
    // 79, -99.4 gives -99 and so 1. Silence arrives as minus infinity and must give 0, as must
    // NaN.
    const float inf = std::numeric_limits<float>::infinity();
    struct Level {
        float db;
        int want;
    } levels[] = {{0.0f, 100},  {-20.0f, 80}, {-20.5f, 79}, {-99.4f, 1},
                  {-100.0f, 0}, {-140.0f, 0}, {-inf, 0},    {std::nanf(""), 0}};
    for (const Level& l : levels) EXPECT_EQ(VolControl::levelFromDb(l.db), l.want) << l.db;
}

}  // namespace
