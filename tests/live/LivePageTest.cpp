// The live page headless on the manual clock, with the real engine in the world of
// media-env.sh (a PulseAudio tone as the microphone, no camera): start-up and default
// sources, the two rules for new sources, the list, scene and mixer in step through moves,
// hiding, renames and deletes, and the mixer's meter, mute and volume. The cases share the
// engine and the page, and run in table order.
#include <obs.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommonTools/CodePage.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/controls/CSliderUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "live/CLivingWnd.h"
#include "live/CPlayWndUI.h"
#include "live/LiveLayout.h"
#include "live/engine/PelimorOBS.h"
#include "live/engine/VolControl.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/strings/Utf8Wide.h"
#include "tests/live/MediaProbe.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPageWidth = 1280, kPageHeight = 966;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::wstring W(const std::string& utf8) { return platform::Utf8ToWide(utf8); }

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct World {
    std::unique_ptr<kit::test::Driver> driver;
    kit::test::SkinWindow* host = nullptr;
    std::unique_ptr<CLivingWnd> page;
    fs::path dir;
    std::string clip;
    std::string micName;  // the default microphone's device name as shown
};

World& Wd() {
    static World world;
    return world;
}

class PageShutdown : public ::testing::Environment {
public:
    void TearDown() override {
        World& w = Wd();
        if (w.page && w.page->GetHWND()) platform::DestroyWindow(w.page->GetHWND());
        if (w.driver) w.driver->Pump();
        w.page.reset();
        w.driver.reset();
        if (PelimorOBS::s_pInstance) PelimorOBS::s_pInstance->shutdown();
    }
};
::testing::Environment* const kPageShutdown = ::testing::AddGlobalTestEnvironment(new PageShutdown);

kit::test::Driver& D() { return *Wd().driver; }
CLivingWnd& P() { return *Wd().page; }
PelimorOBS* E() { return P().Engine(); }

kit::CListUI* List() {
    return dynamic_cast<kit::CListUI*>(P().GetPaintManager().FindControl(L"list"));
}
kit::CControlUI* Find(const std::wstring& name) { return P().GetPaintManager().FindControl(name); }

kit::CControlUI* InRow(int row, const wchar_t* name) {
    auto* item = dynamic_cast<kit::CContainerUI*>(List()->GetItemAt(row));
    return item ? item->FindSubControl(name) : nullptr;
}

std::wstring RowName(int row) {
    kit::CControlUI* c = InRow(row, L"listItem_Name");
    return c ? c->GetText() : L"<none>";
}

std::vector<std::wstring> Rows() {
    std::vector<std::wstring> names;
    for (int i = 0; i < List()->GetCount(); ++i) names.push_back(RowName(i));
    return names;
}

// The mixer rows top to bottom, hidden ones in brackets.
std::vector<std::wstring> MixRows() {
    std::vector<std::wstring> names;
    auto* mix = dynamic_cast<kit::CContainerUI*>(Find(L"vlMix"));
    for (int i = 0; mix && i < mix->GetCount(); ++i) {
        kit::CControlUI* row = mix->GetItemAt(i);
        std::wstring name = row->GetName().substr(6);  // "vlMix_"
        names.push_back(row->IsOwnVisible() ? name : L"[" + name + L"]");
    }
    return names;
}

int MixHeight() { return Find(L"vlMix")->GetFixedHeight(); }

// The scene's user sources top to bottom (the background excluded).
std::vector<std::wstring> SceneOrder() {
    std::vector<std::wstring> names;
    obs_scene_enum_items(
        E()->scene,
        [](obs_scene_t*, obs_sceneitem_t* item, void* param) {
            if (!obs_sceneitem_locked(item))
                static_cast<std::vector<std::wstring>*>(param)->insert(
                    static_cast<std::vector<std::wstring>*>(param)->begin(),
                    W(obs_source_get_name(obs_sceneitem_get_source(item))));
            return true;
        },
        &names);
    return names;
}

obs_sceneitem_t* Item(const std::wstring& name) {
    return obs_scene_find_source(E()->scene, platform::WideToUtf8(name).c_str());
}

// Clicks a row's button through the page's window, as the mouse would.
void ClickInRow(int row, const wchar_t* name) {
    P().GetPaintManager().UpdateLayout();
    List()->EnsureVisible(row);
    P().GetPaintManager().UpdateLayout();
    kit::CControlUI* button = InRow(row, name);
    ASSERT_NE(button, nullptr) << "row " << row;
    ASSERT_TRUE(button->IsVisible()) << "row " << row;
    const RECT& rc = button->GetPos();
    ASSERT_TRUE(
        D().ClickAt(P().GetHWND(), POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
    D().Pump();
}

std::wstring ClassOf(HWND hwnd) { return platform::UiLoop::Instance().GetClassName(hwnd); }

// Answers the next modal loop of class `cls`; loading windows before it are let be.
void Answer(const std::wstring& cls, std::function<void(HWND)> answer) {
    D().AnswerNextModal([cls, answer](HWND hwnd) {
        if (ClassOf(hwnd) == L"LoadingGifWndUI") {
            Answer(cls, answer);
            return;
        }
        EXPECT_EQ(ClassOf(hwnd), cls);
        answer(hwnd);
    });
}

// Answers a message box with `button`, keeping its text.
void AnswerBox(const wchar_t* button, std::wstring* text, std::function<void()> before = nullptr) {
    Answer(L"MyMessageBoxWnd", [button, text, before](HWND box) {
        if (kit::CControlUI* c = D().Find(box, L"content")) *text = c->GetText();
        if (before) before();
        D().Click(button);
    });
}

void CancelDialog() {
    Answer(L"AddLivingWndUI", [](HWND) { D().Click(L"btnCancel"); });
}

// Real time for libobs, manual time for the page's timers.
template <class Pred>
bool Within(int ms, Pred done) {
    for (int t = 0; t < ms; t += 100) {
        if (done()) return true;
        Sleep(100);
        D().Advance(100);
    }
    return done();
}

int MeterWidth(const std::wstring& name) {
    auto* meter = dynamic_cast<kit::CButtonUI*>(Find(L"btnMix" + name));
    if (!meter) return -1;
    const std::wstring& image = meter->GetNormalImage();
    const std::size_t dest = image.find(L"dest='0,0,");
    return dest == std::wstring::npos ? -1 : std::stoi(image.substr(dest + 10));
}

// The meter's bar once it has settled: five readings in a row, a meter timer's tick apart,
// within `spread` of each other (the bar rises over several ticks after a start). -1 when it
// never settles.
int SettledMeterWidth(const std::wstring& name, int spread) {
    std::vector<int> seen;
    const bool settled = Within(60000, [&] {
        seen.push_back(MeterWidth(name));
        if (seen.size() < 5) return false;
        const auto last = seen.end() - 5;
        const auto [low, high] = std::minmax_element(last, seen.end());
        return *low > 0 && *high - *low <= spread;
    });
    return settled ? seen.back() : -1;
}

// The mixer's control of a source.
VolControl* ControlOf(const std::string& source) {
    for (VolControl* c : P().Mixer().VolControls())
        if (c->getSourceName() == source) return c;
    return nullptr;
}

// ---- the cases ----

void PageStartsTheEngine() {
    World& w = Wd();
    w.host =
        D().Open(L"<Window size=\"1280,966\"><VerticalLayout /></Window>", kPageWidth, kPageHeight);
    w.page = std::make_unique<CLivingWnd>(RECT{0, 0, kPageWidth, kPageHeight});
    P().Create(w.host->GetHWND(), L"Pelimor-直播", kit::kPageStyle, kit::kEdgeExStyle,
               RECT{0, 0, kPageWidth, kPageHeight});
    EXPECT_EQ(E(), nullptr);
    D().Advance(199);
    EXPECT_EQ(E(), nullptr);
    // The start-up waits in the loading window for the worker, in real time.
    D().Advance(1);
    ASSERT_NE(E(), nullptr);

    // No camera here: the microphone alone, and the page says what is missing.
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"default audio"});
    EXPECT_EQ(MixRows(), std::vector<std::wstring>{L"default audio"});
    EXPECT_EQ(MixHeight(), 90);
    EXPECT_EQ(Find(L"labMixdefault audio")->GetText(), L"音频(麦克风)/default audio:");
    EXPECT_TRUE(Find(L"labDeviceNote")->IsVisible());
    EXPECT_NE(Find(L"labDeviceNote")->GetText().find(L"未检测到摄像头"), std::wstring::npos);
    EXPECT_FALSE(InRow(0, L"listBtn_Up")->IsOwnVisible());
    EXPECT_FALSE(InRow(0, L"listBtn_Down")->IsOwnVisible());
    w.micName = platform::WideToUtf8(InRow(0, L"listItem_Device")->GetText());
    // The default microphone is the last one listed; the test world's tone is the one we use.
    if (E()->getSourceDeviceId("default audio") != Env("MEDIA_MIC"))
        P().Sources().UpdateLivingSource(0, L"default audio", L"default audio", L"",
                                         W(Env("MEDIA_MIC")));
    EXPECT_EQ(E()->getSourceDeviceId("default audio"), Env("MEDIA_MIC"));

    // The preview: 16:9 at the top, centred.
    ASSERT_NE(P().Sources().PlayWnd(), nullptr);
    const RECT want = PreviewRectForPage(kPageWidth, kPageHeight);
    EXPECT_EQ(P().Sources().PlayWnd()->GetPos().left, want.left);
    EXPECT_EQ(P().Sources().PlayWnd()->GetPos().bottom, want.bottom);

    // The background is placed by the placing timer once libobs knows its size.
    obs_sceneitem_t* background = obs_scene_find_source(E()->scene, "BackgroundSource");
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(obs_sceneitem_locked(background));
    EXPECT_TRUE(Within(
        30000, [&] { return obs_source_get_width(obs_sceneitem_get_source(background)) > 0; }));
}

void NewSourcesPassTwoRules() {
    World& w = Wd();
    w.clip = (w.dir / "clip.mp4").string();
    ASSERT_TRUE(MakeClip(w.clip, 320, 240, 10));
    P().Sources().AddLivingToList(2, L"music", L"", W(w.clip), L"");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"music", L"default audio"}));
    EXPECT_EQ(MixRows(), (std::vector<std::wstring>{L"music", L"default audio"}));
    EXPECT_EQ(MixHeight(), 180);
    EXPECT_EQ(Find(L"labMixmusic")->GetText(), L"本地文件/music:");
    EXPECT_EQ(InRow(0, L"listItem_Device")->GetText(), L"--");
    EXPECT_EQ(InRow(1, L"listItem_Path")->GetText(), L"--");
    // The new top row has no up button; the old one got it back.
    EXPECT_FALSE(InRow(0, L"listBtn_Up")->IsOwnVisible());
    EXPECT_TRUE(InRow(1, L"listBtn_Up")->IsOwnVisible());
    EXPECT_FALSE(InRow(1, L"listBtn_Down")->IsOwnVisible());
    EXPECT_EQ(SceneOrder(), (std::vector<std::wstring>{L"music", L"default audio"}));
    // The clip is fitted (letterboxed) once its size is known, without blocking.
    EXPECT_TRUE(Within(30000, [] {
        vec2 scale;
        obs_sceneitem_get_scale(Item(L"music"), &scale);
        return scale.x > 3.0f;
    }));

    struct Refusal {
        int kind;
        const wchar_t* name;
        std::string deviceId;
        const wchar_t* message;
    } refusals[] = {
        {2, L"music", "", L"名字重复，请重新输入名字！"},
        // The background's own name: taking it would take over the background's scene item.
        {2, L"BackgroundSource", "", L"名字重复，请重新输入名字！"},
        {0, L"mic 2", Env("MEDIA_MIC"), L"该设备已经被使用了，请您选择其它设备！"},
    };
    for (const Refusal& r : refusals) {
        std::wstring text, reopenedName;
        AnswerBox(L"btnOk", &text, [&] {
            // Sent back to the dialog with what was typed.
            Answer(L"AddLivingWndUI", [&](HWND) {
                const wchar_t* edit = r.kind == 2 ? L"editName2" : L"editName0";
                reopenedName = D().Find(edit)->GetText();
                D().Click(L"btnCancel");
            });
        });
        P().Sources().AddLivingToList(r.kind, r.name, L"", r.kind == 2 ? W(w.clip) : L"",
                                      W(r.deviceId));
        EXPECT_EQ(text, r.message);
        EXPECT_EQ(reopenedName, r.name);
        EXPECT_EQ(Rows().size(), 2u) << "nothing was added";
    }
    // Names are compared exactly, and two files never share a device.
    P().Sources().AddLivingToList(2, L"Music", L"", W(w.clip), L"");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Music", L"music", L"default audio"}));
    EXPECT_EQ(E()->sources.size(), 3u);
}

void RowsScenesAndMixerMoveTogether() {
    // Three rows: the first has only a down button, the middle both, the last only up.
    EXPECT_FALSE(InRow(0, L"listBtn_Up")->IsOwnVisible());
    EXPECT_TRUE(InRow(1, L"listBtn_Up")->IsOwnVisible() &&
                InRow(1, L"listBtn_Down")->IsOwnVisible());
    EXPECT_FALSE(InRow(2, L"listBtn_Down")->IsOwnVisible());

    struct Step {
        int row;
        const wchar_t* button;
        std::vector<std::wstring> rows;
    } steps[] = {
        {1, L"listBtn_Down", {L"Music", L"default audio", L"music"}},
        {0, L"listBtn_Down", {L"default audio", L"Music", L"music"}},
        {2, L"listBtn_Up", {L"default audio", L"music", L"Music"}},
        {0, L"listBtn_Down", {L"music", L"default audio", L"Music"}},
    };
    for (const Step& s : steps) {
        ClickInRow(s.row, s.button);
        EXPECT_EQ(Rows(), s.rows) << s.row;
        EXPECT_EQ(SceneOrder(), s.rows) << s.row;
        EXPECT_EQ(MixRows(), s.rows) << s.row;
    }
    EXPECT_FALSE(InRow(0, L"listBtn_Up")->IsOwnVisible());
    EXPECT_TRUE(InRow(1, L"listBtn_Up")->IsOwnVisible() &&
                InRow(1, L"listBtn_Down")->IsOwnVisible());
    EXPECT_FALSE(InRow(2, L"listBtn_Down")->IsOwnVisible());
}

void HidingKeepsItsStateThroughRebuilds() {
    // rows: music, default audio, Music
    ClickInRow(2, L"listBtn_Display");
    EXPECT_FALSE(obs_sceneitem_visible(Item(L"Music")));
    EXPECT_EQ(MixRows(), (std::vector<std::wstring>{L"music", L"default audio", L"[Music]"}));
    EXPECT_EQ(MixHeight(), 180);
    ASSERT_NE(InRow(2, L"listBtn_Hide"), nullptr);
    EXPECT_EQ(InRow(2, L"listBtn_Hide")->GetToolTip(), L"点击显示");

    // A move of another row rebuilds the list: the hidden row stays hidden.
    ClickInRow(0, L"listBtn_Down");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"default audio", L"music", L"Music"}));
    ASSERT_NE(InRow(2, L"listBtn_Hide"), nullptr);
    EXPECT_EQ(InRow(2, L"listBtn_Hide")->GetBkImage(), L"web/不显示经过.png");
    EXPECT_EQ(InRow(2, L"listBtn_Hide")->GetToolTip(), L"点击显示");

    // A source added while one is hidden: the height counts shown rows only.
    P().Sources().AddLivingToList(2, L"jingle", L"", W(Wd().clip), L"");
    EXPECT_EQ(MixRows(),
              (std::vector<std::wstring>{L"jingle", L"default audio", L"music", L"[Music]"}));
    EXPECT_EQ(MixHeight(), 270);

    ClickInRow(3, L"listBtn_Hide");
    EXPECT_TRUE(obs_sceneitem_visible(Item(L"Music")));
    EXPECT_EQ(MixHeight(), 360);
    ASSERT_NE(InRow(3, L"listBtn_Display"), nullptr);
    EXPECT_EQ(InRow(3, L"listBtn_Display")->GetToolTip(), L"点击隐藏");
    ClickInRow(3, L"listBtn_Display");  // hidden again for the deletes
    EXPECT_EQ(MixHeight(), 270);
}

void DeletesAskAndRemoveEverything() {
    // rows: jingle, default audio, music, Music(hidden)
    std::wstring text;
    AnswerBox(L"btnCancel", &text);
    ClickInRow(0, L"listBtn_Delete");
    EXPECT_EQ(text, L"确定要移除该来源吗？");
    EXPECT_EQ(Rows().size(), 4u);

    AnswerBox(L"btnOk", &text);
    ClickInRow(0, L"listBtn_Delete");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"default audio", L"music", L"Music"}));
    EXPECT_EQ(MixRows(), (std::vector<std::wstring>{L"default audio", L"music", L"[Music]"}));
    EXPECT_EQ(MixHeight(), 180);
    EXPECT_EQ(Item(L"jingle"), nullptr);
    EXPECT_EQ(P().Mixer().VolControls().size(), 3u);
    ASSERT_NE(InRow(2, L"listBtn_Hide"), nullptr) << "the hidden row keeps its state";

    // Deleting a hidden source takes nothing more off the height.
    AnswerBox(L"btnOk", &text);
    ClickInRow(2, L"listBtn_Delete");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"default audio", L"music"}));
    EXPECT_EQ(MixHeight(), 180);
    EXPECT_EQ(E()->sources.size(), 2u);
}

void EditsRenameInStepAndRefuseDuplicates() {
    // rows: default audio, music
    Answer(L"AddLivingWndUI", [](HWND) {
        EXPECT_EQ(D().Find(L"labWndName")->GetText(), L"编辑直播");
        EXPECT_FALSE(D().IsVisible(L"btnSelectPath"));
        D().Find(L"editName2")->SetText(L"theme");
        D().Click(L"btnOk");
    });
    ClickInRow(1, L"listBtn_Edit");
    EXPECT_EQ(RowName(1), L"theme");
    EXPECT_NE(Item(L"theme"), nullptr);
    EXPECT_EQ(Item(L"music"), nullptr);
    EXPECT_EQ(MixRows(), (std::vector<std::wstring>{L"default audio", L"theme"}));
    EXPECT_EQ(Find(L"labMixtheme")->GetText(), L"本地文件/theme:");
    EXPECT_EQ(Find(L"sliderVoltheme")->GetUserData(), L"theme");
    EXPECT_EQ(Find(L"cbVoltheme")->GetUserData(), L"theme");
    EXPECT_EQ(InRow(1, L"listItem_Path")->GetText(), W(Wd().clip));

    // Another source's name is refused, and the dialog comes back with the row's values.
    std::wstring text, again;
    Answer(L"AddLivingWndUI", [&](HWND) {
        D().Find(L"editName2")->SetText(L"default audio");
        AnswerBox(L"btnOk", &text, [&] {
            Answer(L"AddLivingWndUI", [&](HWND) {
                again = D().Find(L"editName2")->GetText();
                D().Click(L"btnCancel");
            });
        });
        D().Click(L"btnOk");
    });
    ClickInRow(1, L"listBtn_Edit");
    EXPECT_EQ(text, L"名字重复，请重新输入名字！");
    EXPECT_EQ(again, L"theme");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"default audio", L"theme"}));
    EXPECT_EQ(E()->sources.size(), 2u);
}

void MeterFollowsTheToneMuteAndVolume() {
    const std::wstring mic = L"default audio";
    VolControl* control = ControlOf("default audio");
    ASSERT_NE(control, nullptr);
    // The tone reads about -18 dBFS: a bar of about 82 per cent of the meter.
    auto* meter = Find(L"btnMix" + mic);
    const int settled = SettledMeterWidth(mic, meter->GetWidth() / 50 + 1);
    ASSERT_GT(settled, 0) << "the meter never settled; last " << MeterWidth(mic);
    EXPECT_NEAR(settled, meter->GetWidth() * 82 / 100, meter->GetWidth() / 10 + 1);

    std::wstring tooltip;
    ASSERT_TRUE(D().Click(L"cbVol" + mic));
    EXPECT_EQ(Find(L"cbVol" + mic)->GetToolTip(), L"取消静音");
    EXPECT_TRUE(obs_source_muted(P().Mixer().VolControls()[0]->source));
    EXPECT_TRUE(Within(30000, [&] { return MeterWidth(mic) == 0; }))
        << "a muted source still moves its meter";
    // The next levels libobs measures of the muted tone, and a tick of the meter timer after
    // them: the bar stays down. (A level is 0 to 100, so -1 marks one not yet measured.)
    control->level = -1;
    EXPECT_TRUE(Within(30000, [&] { return control->level > 0; }))
        << "libobs measured no level of the muted source";
    D().Advance(100);
    EXPECT_EQ(MeterWidth(mic), 0);
    ASSERT_TRUE(D().Click(L"cbVol" + mic));
    EXPECT_EQ(Find(L"cbVol" + mic)->GetToolTip(), L"点击静音");
    EXPECT_TRUE(Within(30000, [&] { return MeterWidth(mic) > 0; }));

    ASSERT_TRUE(D().SetSliderValue(L"sliderVol" + mic, 80));
    EXPECT_EQ(Find(L"sliderVol" + mic)->GetToolTip(), L"80%");
    EXPECT_NEAR(obs_fader_get_deflection(control->fader), 0.8f, 0.001f);
}

// Hidden, neither the preview nor the meters are drawn; shown again, both are at once.
void HiddenPageStopsThePreviewAndTheMeters() {
    const std::wstring mic = L"default audio";
    VolControl* control = ControlOf("default audio");
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(Within(30000, [&] { return MeterWidth(mic) > 0; })) << "the tone moves no meter";
    P().OnPageShown(false);
    EXPECT_FALSE(P().Sources().PlayWnd()->IsWindowVisible());
    EXPECT_EQ(E()->preview, nullptr);
    // Muted, the tone's bar would fall at the meter timer's next tick, if it ran.
    obs_source_set_muted(control->source, true);
    D().Advance(500);
    EXPECT_GT(MeterWidth(mic), 0) << "a hidden page still draws its meters";
    P().OnPageShown(true);
    EXPECT_TRUE(P().Sources().PlayWnd()->IsWindowVisible());
    EXPECT_EQ(MeterWidth(mic), 0) << "the page came back with the meters it left";
    obs_source_set_muted(control->source, false);
    EXPECT_TRUE(Within(30000, [&] { return MeterWidth(mic) > 0; })) << "the meter timer is gone";
}

struct Case {
    const char* name;
    void (*run)();
};

const Case kCases[] = {
    {"PageStartsTheEngine", PageStartsTheEngine},
    {"NewSourcesPassTwoRules", NewSourcesPassTwoRules},
    {"RowsScenesAndMixerMoveTogether", RowsScenesAndMixerMoveTogether},
    {"HidingKeepsItsStateThroughRebuilds", HidingKeepsItsStateThroughRebuilds},
    {"DeletesAskAndRemoveEverything", DeletesAskAndRemoveEverything},
    {"EditsRenameInStepAndRefuseDuplicates", EditsRenameInStepAndRefuseDuplicates},
    {"MeterFollowsTheToneMuteAndVolume", MeterFollowsTheToneMuteAndVolume},
    {"HiddenPageStopsThePreviewAndTheMeters", HiddenPageStopsThePreviewAndTheMeters},
};

class LivePage : public ::testing::TestWithParam<Case> {
public:
    static void SetUpTestSuite() {
        World& w = Wd();
        char pattern[] = "/tmp/live-page.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        w.dir = pattern;
        // The program folder's skin is the source tree's (the engine reads the background there).
        const fs::path home = Env("PELIMOR_HOME");
        std::error_code ec;
        fs::remove(home / "skin", ec);
        fs::create_directory_symlink(fs::path(Env("PELIMOR_SOURCE_DIR")) / "skin", home / "skin",
                                     ec);
        w.driver = std::make_unique<kit::test::Driver>();
        kit::CPaintManagerUI::SetResourcePath(W(Env("PELIMOR_SOURCE_DIR") + "/skin/"));
        // The engine's start takes real seconds while the manual clock stands.
        platform::UiLoop::Instance().SetIdleLimit(20000);
    }
};

TEST_P(LivePage, Case) {
    if (GetParam().run != PageStartsTheEngine) {
        ASSERT_TRUE(Wd().page && P().Engine()) << "the page did not start";
    }
    GetParam().run();
    EXPECT_EQ(D().PendingAnswers(), 0u) << "a modal loop that was to be answered never began";
}

INSTANTIATE_TEST_SUITE_P(Table, LivePage, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.name;
                         });

}  // namespace
