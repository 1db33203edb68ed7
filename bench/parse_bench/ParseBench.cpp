// How much the list parsers add to jsoncpp's own parse of a reply: each reply is parsed bare
// (CharReader into a Json::Value) and by its parser into records, side by side.

#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <memory>
#include <string>

#include "CommonTools/CodePage.h"
#include "service/BroadcastService.h"
#include "service/ResourceService.h"
#include "service/TerminalService.h"

namespace {

// Rows in each generated list. The page header in ResourcePage spells out its total as a literal,
// so a new value here has to be carried over there by hand.
constexpr int kRows = 10000;

// Replies as the HTTP client hands them to the parsers: GBK.
std::string Gbk(const std::string& utf8) { return CommonTools::Utf8ToGbk(utf8); }

// One file record, shared by the task list and the resource page so that both carry the same
// shape. The ID is quoted here, while a task's own ID is a bare number. Size goes through
// std::to_string of a double, which writes six decimals: i = 3 gives 31.500000.
std::string FileJson(int i) {
    return "{\"ID\":\"" + std::to_string(i) + "\",\"Name\":\"" + Gbk("校园广播") +
           std::to_string(i) + ".mp3\",\"State\":\"" + Gbk("已转码") +
           "\",\"WebPath\":\"Resource/Files/" + std::to_string(i) +
           "/a.mp3\",\"Size\":" + std::to_string(i * 10.5) +
           ",\"Time\":\"2026-12-15 08:00:00\",\"FolderID\":" + std::to_string(i % 50) +
           ",\"UserID\":\"admin\"}";
}

// The text is built once, on the first call, and kept for the life of the program. BareParse takes
// it as an argument, so there it is complete before the timed loop begins.
const std::string& TaskList() {
    static const std::string text = [] {
        std::string t = "{\"data\":[";
        for (int i = 0; i < kRows; ++i) {
            // A comma goes before each object except the first, since strict JSON allows none
            // after the last.
            if (i) t += ',';
            t += "{\"ID\":" + std::to_string(i) + ",\"Name\":\"" + Gbk("早操音乐") +
                 std::to_string(i) +
                 "\",\"Type\":12,\"PLevel\":1,\"TimeType\":0,\"UserID\":\"admin\","
                 "\"Time\":\"2026-12-15 08:00:00\",\"DeviceNum\":12,\"State\":1,\"PastState\":0,"
                 "\"OffAirtime\":\"\",\"Volume\":60,\"JobTimes\":[{\"BootTime\":\"08:00:00\","
                 "\"StopTime\":\"08:05:00\"}],\"Files\":[" +
                 FileJson(i) +
                 "],"
                 "\"StartDay\":\"2026-01-01\",\"EndDay\":\"2026-12-31\",\"Pattern\":2}";
        }
        return t + "]}";
    }();
    return text;
}

const std::string& TerminalList() {
    static const std::string text = [] {
        std::string t = "{\"data\":[";
        for (int i = 0; i < kRows; ++i) {
            if (i) t += ',';
            t += "{\"ID\":" + std::to_string(i) + ",\"State\":1,\"DeviceName\":\"" +
                 Gbk("教室终端") + std::to_string(i) + "\",\"IP\":\"10.0." +
                 std::to_string(i / 256) + "." + std::to_string(i % 256) + "\",\"Position\":\"" +
                 Gbk("三层") + "\",\"BuildingID\":" + std::to_string(i % 20) +
                 ",\"BuildingName\":\"" + Gbk("教学楼") +
                 "\",\"BuildingAddr\":\"\",\"Name\":\"\",\"DeviceType\":1,\"Type\":1,"
                 "\"SystemType\":0,\"FloorNumber\":3,\"IpType\":0,\"Extend\":0}";
        }
        return t + "]}";
    }();
    return text;
}

const std::string& ResourcePage() {
    static const std::string text = [] {
        // The records sit one level deeper than in the other two lists, in Infos inside the data
        // object, hence the extra closing brace at the end.
        std::string t =
            "{\"data\":{\"Total\":10000,\"Index\":1,\"TotalIndex\":1,\"Size\":9999,\"Infos\":[";
        for (int i = 0; i < kRows; ++i) {
            if (i) t += ',';
            t += FileJson(i);
        }
        return t + "]}}";
    }();
    return text;
}

// The reader is made once, outside the timing. The Json::Value is made anew in each pass, so
// building and freeing the whole tree are both part of the figure.
void BareParse(benchmark::State& state, const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        Json::Value root;
        Json::String errors;
        // Using the result keeps the compiler from dropping the parse as dead work.
        benchmark::DoNotOptimize(
            reader->parse(text.data(), text.data() + text.size(), &root, &errors));
    }
}

void BM_TaskList_Bare(benchmark::State& s) { BareParse(s, TaskList()); }
void BM_TaskList_ParseSearchBroadcast(benchmark::State& s) {
    for (auto _ : s) {
        // Declared inside the loop, so each pass starts with an empty list and pays for freeing
        // its records, just as BareParse pays for freeing its tree.
        std::list<BroadcastItemInfo> items;
        benchmark::DoNotOptimize(ParseSearchBroadcast(TaskList(), items));
    }
}
void BM_TerminalList_Bare(benchmark::State& s) { BareParse(s, TerminalList()); }
void BM_TerminalList_ParseSearchTerminal(benchmark::State& s) {
    for (auto _ : s) {
        std::list<TerminalInfo> terminals;
        benchmark::DoNotOptimize(ParseSearchTerminal(TerminalList(), terminals));
    }
}
void BM_ResourcePage_Bare(benchmark::State& s) { BareParse(s, ResourcePage()); }
void BM_ResourcePage_ParseGetResourcePage(benchmark::State& s) {
    for (auto _ : s) {
        ResourcePageInfo page;
        benchmark::DoNotOptimize(ParseGetResourcePage(ResourcePage(), page));
    }
}

}  // namespace

// Each bare run is registered just before its parser, so a pair stands together in the report and
// can be compared line by line.
BENCHMARK(BM_TaskList_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaskList_ParseSearchBroadcast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalList_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalList_ParseSearchTerminal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResourcePage_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResourcePage_ParseGetResourcePage)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
