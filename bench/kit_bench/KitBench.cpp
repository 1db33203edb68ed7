// Building a page of 2,000 cards (10 controls each) from skin XML into a tile layout,
// and laying it out again after a resize.

#include <benchmark/benchmark.h>

#include "kit/core/layout/CTileLayoutUI.h"
#include "kit/core/skin/CDialogBuilder.h"
#include "kit/core/test/Driver.h"
#include "platform/loop/LogSink.h"

namespace {

constexpr int kCards = 2000;

const wchar_t kPage[] =
    LR"(<Window size="1920,1000"><VerticalLayout>
  <TileLayout name="tl" itemsize="300,180" childpadding="10" vscrollbar="true"/></VerticalLayout></Window>)";

// Ten controls: the card, two rows, and seven leaves.
const wchar_t kCard[] =
    LR"(<VerticalLayout width="300" height="180" bkcolor="#FF1E2A3A" inset="8,8,8,8">
  <HorizontalLayout height="30"><Label name="labName" text="终端名称" font="2" textcolor="#ffffff"
    endellipsis="true"/><Label name="labState" width="60" text="在线" align="right"/></HorizontalLayout>
  <Label name="labArea" height="24" text="教学楼" textpadding="4,0,4,0"/>
  <HorizontalLayout height="40" childpadding="6"><Option name="optSelect" width="20" group="cards"/>
    <Button name="btnPower" width="40" normalimage="file='web/开机.png' dest='0,0,40,40'" tooltip="开机"/>
    <Button name="btnVolume" width="40"/><Slider name="sldVolume" min="0" max="100" value="50"/></HorizontalLayout>
</VerticalLayout>)";

// The driver member is built before the constructor body swaps the log sink, and destroyed after
// the destructor body has put the old one back, so its own start and end are not silenced.
struct Page {
    Page() {
        quiet = platform::SetLogSink([](platform::LogLevel, const std::string&) {});
        window = driver.Open(kPage);
        tile = driver.FindAs<kit::CTileLayoutUI>(L"tl");
    }
    ~Page() { platform::SetLogSink(quiet); }
    // Only the first card passes markup. The later calls give the builder none and rely on what it
    // holds from the first, so one Build() parses the card once and creates it 2,000 times.
    void Build() {
        kit::CDialogBuilder builder;
        for (int i = 0; i < kCards; ++i) {
            kit::CControlUI* card =
                i == 0 ? builder.Create(kCard, nullptr, nullptr, &window->GetPaintManager())
                       : builder.Create(nullptr, &window->GetPaintManager());
            tile->Add(card);
        }
        window->GetPaintManager().UpdateLayout();
    }
    kit::test::Driver driver;
    kit::test::SkinWindow* window;
    kit::CTileLayoutUI* tile;
    platform::LogSinkFn quiet;
};

void BM_BuildAndLayout2000Cards(benchmark::State& state) {
    Page page;
    for (auto _ : state) {
        page.Build();
        // Emptying the tile is left out of the figure but must happen each round: without it the
        // second round would lay out 4,000 cards.
        state.PauseTiming();
        page.tile->RemoveAll();
        page.driver.Pump();
        state.ResumeTiming();
    }
    state.counters["controls"] = kCards * 10;
}
BENCHMARK(BM_BuildAndLayout2000Cards)->Unit(benchmark::kMillisecond);

void BM_RelayoutAfterResize(benchmark::State& state) {
    Page page;
    page.Build();
    // The window opens 1920 wide, so starting with 1366 makes the first resize a real change, and
    // alternating keeps each later one real too.
    bool wide = false;
    for (auto _ : state) {
        page.window->ResizeClient(wide ? 1920 : 1366, 1000);
        page.window->GetPaintManager().UpdateLayout();
        wide = !wide;
    }
    // Read after the loop, so it belongs to the last width set: 1366 after an odd number of
    // rounds, 1920 after an even one.
    state.counters["columns"] = page.tile->GetCurrentColumns();
}
BENCHMARK(BM_RelayoutAfterResize)->Unit(benchmark::kMillisecond);

}  // namespace
