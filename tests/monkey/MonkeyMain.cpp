// pelimor-monkey: random input for the real program. Starts the emulator, starts the program
// logged in through a pelimor:// link with the demo token, and for the given time feeds it
// random input through the X server while it faults the emulator now and then; some of it aims
// at the controls of the program's own map of what can be clicked (ClickMap.h), and now and
// then a recipe (Recipes.h) plays a short sequence by control name instead. A copy that
// ends normally is counted and started again; a finding (see ProgramWatch.h) ends the run.
// Beside the program runs an idle Qt window, the witness of what the machine's load does to a
// UI loop (MachineShare.h). Prints the seed, the events, the windows reached, how often each
// recipe began, ended and was given up, and what was found.
//
//   pelimor-monkey --bin DIR --out DIR [--seconds N] [--seed S] [--gap-limit-ms N]
//                  [--shots-every SECONDS] [--freeze-once MS] [--leave-child 1] [--hang-at-stop 1]
//                  [--start-twice 1] [--off-screen-once 1] [--skin DIR] [--require-coverage 1]
//                  [--recipe NAME]
//                  [--emulator-seed FILE]... [--files DIR]
//
// --skin names the skins the coverage table is read from (SkinWindows.h): printed at the
// end, and with --require-coverage 1 a row never reached fails the run. --recipe: only the
// recipe of that name is played (the random input goes on around it). --emulator-seed and
// --files go to the emulator as its --seed and --files (its own seed unless given).
//
// The rest check the watch itself, each a finding it must report. --freeze-once stops the
// program (SIGSTOP) for MS once, a while after its first window came: a pause of the UI loop
// when MS is over the limit. --leave-child: the first copy starts a child that outlives it.
// --hang-at-stop: the copies' UI threads are held when the run ends them (SIGTERM), so that
// their watchdog forces them to end. --start-twice: the first copy is started twice.
// --off-screen-once: the top window is moved off the screen once and not moved back.
//
// Needs DISPLAY (a private X server with a window manager) and PELIMOR_HOME and the rest of
// the program's private world set by the caller (scripts/monkey). Exit status 0 when nothing
// was found, 1 on a finding, 2 when the run could not start.

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ClickMap.h"
#include "Coverage.h"
#include "InputChooser.h"
#include "MachineShare.h"
#include "ProgramWatch.h"
#include "Recipes.h"
#include "XDesk.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"

namespace {

using namespace monkey;

constexpr long long kFirstWindowMs = 90000;
// A running copy without a window leaves its user nothing to do.
constexpr long long kNoWindowMs = 45000;
constexpr long long kStuckMs = 30000;
constexpr double kMeanSecondsBetweenFaults = 8.0;
// Outer limits only: a program that quits, and the rest of what it started, end sooner.
constexpr int kQuitMs = 60000;
constexpr int kRestGoneMs = 30000;
constexpr int kProbeStartMs = 60000;
// A window the window manager does not move back in this time is asked again.
constexpr long long kMoveBackMs = 5000;
// A top window that stays off the screen this long, moved back or not, leaves input nowhere.
constexpr long long kOffScreenMs = 45000;
// Events into a copy's first window before --freeze-once stops it: by then it has drawn.
constexpr int kEventsBeforeFreeze = 10;
// Of the turns where no recipe runs: how often one begins, and how often a random event aims
// at a control of the program's map rather than at what the window draws.
constexpr double kRecipeChance = 0.25;
constexpr double kAimAtMapChance = 0.35;
// While a recipe waits for its control, a random event now and then: a message box or a
// dialog that came in its way is closed as any other. Not in its first turns: a page loading
// behind its loading window would be left for another before it showed.
constexpr double kWhileWaitingChance = 0.3;
constexpr int kQuietWaitTurns = 25;
const char* const kTabNames[] = {"广播管理", "直播", "多媒体库", "系统设置"};
// The selected tab's colour in both frame skins.
constexpr std::uint32_t kSelectedTab = 0x3a74c8;

long long NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000LL;
}

void SleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

// The run's events, one line each with the monotonic time the heartbeats use, so that a pause
// of the program can be laid beside what it was given just before.
std::FILE* g_events = nullptr;

void Note(const std::string& line) {
    if (!g_events) return;
    std::fprintf(g_events, "%lld %s\n", NowMs(), line.c_str());
    std::fflush(g_events);
}

struct Options {
    std::string bin, out;
    int seconds = 60;
    unsigned seed = 1;
    long long gapLimitMs = 2000;
    int shotsEverySeconds = 0;  // pictures of the screen while the run goes, for a look
    int freezeOnceMs = 0;
    bool leaveChild = false, hangAtStop = false, startTwice = false, offScreenOnce = false;
    std::string skin;
    bool requireCoverage = false;
    std::string recipe;
    std::vector<std::string> emulatorSeeds;
    std::string files;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--bin") o.bin = value;
        else if (name == "--out") o.out = value;
        else if (name == "--seconds") o.seconds = std::atoi(value.c_str());
        else if (name == "--seed") o.seed = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
        else if (name == "--gap-limit-ms") o.gapLimitMs = std::atoll(value.c_str());
        else if (name == "--shots-every") o.shotsEverySeconds = std::atoi(value.c_str());
        else if (name == "--freeze-once") o.freezeOnceMs = std::atoi(value.c_str());
        else if (name == "--leave-child") o.leaveChild = value == "1";
        else if (name == "--hang-at-stop") o.hangAtStop = value == "1";
        else if (name == "--start-twice") o.startTwice = value == "1";
        else if (name == "--off-screen-once") o.offScreenOnce = value == "1";
        else if (name == "--skin") o.skin = value;
        else if (name == "--require-coverage") o.requireCoverage = value == "1";
        else if (name == "--recipe") o.recipe = value;
        else if (name == "--emulator-seed") o.emulatorSeeds.push_back(value);
        else if (name == "--files") o.files = value;
        else return false;
    }
    return argc % 2 == 1 && !o.bin.empty() && !o.out.empty() && o.seconds > 0;
}

// The route a request went to, as the emulator's faults name it: no query, no scheme and
// host, runs of "/" as one.
std::string PathOf(const std::string& target) {
    std::string path = target.substr(0, target.find('?'));
    if (path.rfind("http://", 0) == 0) {
        const size_t slash = path.find('/', 7);
        path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    std::string route;
    for (char c : path)
        if (c != '/' || route.empty() || route.back() != '/') route += c;
    return route;
}

// The emulator's faults, one at a time, on the routes the program has used.
class Faults {
public:
    Faults(fixtures::DevServer& emulator, InputChooser& chooser) : emulator_(emulator), chooser_(chooser) {}

    void Step(double seconds, long long now) {
        if (now - lastLogRead_ > 5000) {
            for (const fixtures::SeenRequest& r : emulator_.Requests()) routes_.insert(PathOf(r.target));
            emulator_.ClearLog();
            lastLogRead_ = now;
        }
        if (active_ && now >= until_) Clear();
        if (active_ || routes_.empty() || !chooser_.Chance(seconds / kMeanSecondsBetweenFaults)) return;
        std::string path = "*";
        if (!chooser_.Chance(0.1)) {
            auto it = routes_.begin();
            std::advance(it, chooser_.Between(0, static_cast<int>(routes_.size()) - 1));
            path = *it;
        }
        fixtures::DevFault fault;
        std::string kind;
        switch (chooser_.Between(0, 5)) {
        case 0: fault = fixtures::Hang(); kind = "hang"; break;
        case 1: fault = fixtures::LostAfter(); kind = "close"; break;
        case 2: fault = fixtures::StatusReply(500, "Internal Server Error"); kind = "500"; break;
        case 3: fault = fixtures::StatusOnly(404); kind = "404"; break;
        case 4: fault = fixtures::Slow(chooser_.Between(2500, 6000)); kind = "slow"; break;
        default: {
            static const char* const kBodies[] = {"", "{", "null", "[]", "<html><body>oops</body></html>",
                                                  "{\"Result\":", "\xff\xfe\x01garbage", "{\"data\":{\"list\":7}}"};
            const char* body = kBodies[chooser_.Between(0, static_cast<int>(std::size(kBodies)) - 1)];
            fault = fixtures::Reply(body, chooser_.Chance(0.5) ? "application/json" : "text/html");
            kind = "unreadable body";
        }
        }
        if (chooser_.Chance(0.5)) fault.times = chooser_.Between(1, 3);
        // Half refuse before the route runs (nothing changes), half spoil the reply of a
        // change the server made.
        fault.before = chooser_.Chance(0.5);
        if (!emulator_.SetFault(path, fault)) return;
        Note("fault " + kind + (fault.before ? " before " : " on ") + path);
        active_ = true;
        until_ = now + chooser_.Between(2000, 12000);
        ++counts_[kind];
    }
    void Clear() {
        if (active_) {
            emulator_.ClearFaults();
            Note("faults cleared");
        }
        active_ = false;
    }
    const std::map<std::string, int>& Counts() const { return counts_; }
    size_t Routes() const { return routes_.size(); }

private:
    fixtures::DevServer& emulator_;
    InputChooser& chooser_;
    std::set<std::string> routes_;
    std::map<std::string, int> counts_;
    bool active_ = false;
    long long until_ = 0, lastLogRead_ = 0;
};

void Perform(XDesk& desk, const Action& a) {
    switch (a.kind) {
    case ActionKind::Move: desk.MoveTo(a.x, a.y); break;
    case ActionKind::Click:
    case ActionKind::DoubleClick:
    case ActionKind::RightClick:
    case ActionKind::ControlClick:
        desk.MoveTo(a.x, a.y);
        SleepMs(30);
        desk.Click(a.kind == ActionKind::RightClick ? 3 : 1,
                   a.kind == ActionKind::DoubleClick ? 2 : 1, a.kind == ActionKind::ControlClick);
        break;
    case ActionKind::Resize: desk.ResizeWindow(a.window, a.x, a.y, a.x2, a.y2); break;
    case ActionKind::Close: desk.CloseWindow(a.window); break;
    case ActionKind::Wheel:
        desk.MoveTo(a.x, a.y);
        SleepMs(30);
        desk.Wheel(a.up, a.count);
        break;
    case ActionKind::Drag: desk.Drag(a.x, a.y, a.x2, a.y2, 8); break;
    case ActionKind::Letters:
    case ActionKind::Chinese: desk.Type(a.text); break;
    case ActionKind::Key: {
        std::string key = a.text;
        bool control = false, shift = false;
        for (bool more = true; more;) {
            more = false;
            if (key.rfind("ctrl+", 0) == 0) control = more = true, key = key.substr(5);
            if (key.rfind("shift+", 0) == 0) shift = more = true, key = key.substr(6);
        }
        desk.Key(key, control, shift);
        break;
    }
    case ActionKind::LogIn:
        desk.MoveTo(a.x, a.y);
        desk.Click(1, 1);
        SleepMs(300);
        desk.Key("a", true);
        desk.Type("admin");
        desk.MoveTo(a.x2, a.y2);
        desk.Click(1, 1);
        SleepMs(300);
        desk.Key("a", true);
        desk.Type("Admin@123");
        desk.Key("Return");
        break;
    }
    desk.Flush();
}

// By the kit's role and the caption: many dialogs and the loading window share a title.
std::string Describe(const XWin& w) {
    std::string text = (w.role.empty() ? "" : w.role + " ") + "\"" + w.title + "\" " + w.wmClass;
    if (!w.type.empty()) text += " " + w.type;
    if (w.popup) text += " pop-up";
    return text;
}

class Run {
public:
    Run(const Options& o, XDesk& desk, fixtures::DevServer& emulator, ProgramWatch& watch,
        const MachineShare& machine, const std::vector<SkinWindow>& windows)
        : o_(o), desk_(desk), emulator_(emulator), watch_(watch), machine_(machine),
          coverage_(windows, std::vector<std::string>(std::begin(kTabNames), std::end(kTabNames))),
          chooser_(o.seed, TabsFor(desk), [&desk](const XWin& w) { return desk.Ink(w, 12); }),
          faults_(emulator, chooser_), recipes_(chooser_), mapDir_(o.out + "/clickmap") {
        recipes_.Only(o.recipe);
    }

    void Go() {
        const long long deadline = NowMs() + o_.seconds * 1000LL;
        while (NowMs() < deadline && watch_.Findings().empty()) {
            // Every copy starts in a fresh world: the last one may have logged out or changed
            // the demo data, and no fault stays from before.
            faults_.Clear();
            emulator_.Reset();
            Note("start " + std::to_string(watch_.Starts() + 1));
            if (!watch_.Start() || (o_.startTwice && watch_.Starts() == 1 && !watch_.Start())) {
                watch_.AddFinding("the program could not be started");
                break;
            }
            Session(deadline);
            faults_.Clear();
            if (!watch_.Findings().empty()) break;
            if (!watch_.Copies().empty()) watch_.Stop(kQuitMs);
            watch_.ExpectNoneLeft(kRestGoneMs);
        }
        if (!watch_.Findings().empty()) desk_.SaveScreen(o_.out + "/finding.png");
        faults_.Clear();
        watch_.Stop(kQuitMs);
        watch_.ExpectNoneLeft(kRestGoneMs);
        // A recipe counts in the coverage by the times it was played to its end.
        for (const Recipe& r : Recipes()) {
            const auto it = recipes_.Counts().find(r.name);
            coverage_.Recipe(r.name, it == recipes_.Counts().end() ? 0 : it->second.done);
        }
    }

    void Print() const {
        std::printf("monkey: seed %u, %d s, screen %dx%d, %d events:", o_.seed, o_.seconds, desk_.Width(),
                    desk_.Height(), events_);
        for (const auto& [kind, n] : kinds_) std::printf(" %s %d", kind.c_str(), n);
        std::printf("\nmonkey: %d starts of the program; ends:", watch_.Starts());
        for (const auto& [how, n] : watch_.Ends()) std::printf(" %s x%d", how.c_str(), n);
        std::printf("; minimised windows shown again %d (activate requests %d), windows moved back on screen %d\n",
                    restored_, restoreAsks_, movedBack_);
        std::printf("monkey: UI pauses over the limit inside the display's software GL (not counted): %d",
                    watch_.DisplayPauses());
        if (watch_.DisplayPauses()) std::printf(", the longest %lld ms", watch_.LongestDisplayPause());
        std::printf("\nmonkey: UI pauses over the limit, but not by the program's own share (the machine's load): %d",
                    watch_.LoadPauses());
        if (watch_.LoadPauses())
            std::printf(", the longest %lld ms, %lld ms of it its own", watch_.LongestLoadPause(),
                        watch_.LongestLoadPauseOwn());
        if (!machine_.ProbeAlive()) std::printf("\nmonkey: the idle probe ended during the run; it excused nothing after");
        std::printf("\nmonkey: %zu routes used; faults of the emulator:", faults_.Routes());
        for (const auto& [kind, n] : faults_.Counts()) std::printf(" %s %d", kind.c_str(), n);
        std::printf("\nmonkey: the frame's tabs shown:");
        for (int i = 0; i < 4; ++i) std::printf(" %s %s", kTabNames[i], tabShown_[i] ? "yes" : "no");
        std::printf("\nmonkey: windows reached (turns on top):\n");
        for (const auto& [what, n] : reached_) std::printf("  %5d  %s\n", n, what.c_str());
        std::printf("monkey: recipes (begun, done, given up):\n");
        for (const Recipe& r : Recipes()) {
            const auto it = recipes_.Counts().find(r.name);
            const RecipeRunner::Count n = it == recipes_.Counts().end() ? RecipeRunner::Count() : it->second;
            std::printf("  %5d %5d %5d  %s\n", n.begun, n.done, n.cut, r.name.c_str());
        }
        std::printf("%s", coverage_.Table().c_str());
        std::printf("monkey: replay: scripts/monkey --seconds %d --seed %u\n", o_.seconds, o_.seed);
    }

    // Recipes report here how often each ran (count 0 lists one not run yet).
    Coverage& Covered() { return coverage_; }
    const Coverage& Covered() const { return coverage_; }

private:
    static InputChooser::TabBar TabsFor(const XDesk& desk) {
        // The frame picks its large skin above 1366 x 800.
        InputChooser::TabBar tabs;
        if (!(desk.Width() > 1366 && desk.Height() > 800)) tabs.width = 96;
        return tabs;
    }

    std::vector<XWin> Ours() {
        const std::vector<pid_t> copies = watch_.Copies();
        std::vector<XWin> out;
        for (const XWin& w : desk_.Shown())
            // A tool tip takes no input: the window under it does.
            if ((std::find(copies.begin(), copies.end(), w.pid) != copies.end() || (w.pid == 0 && w.popup)) &&
                w.type != "tooltip")
                out.push_back(w);
        return out;
    }

    // Less than half of it shows (of what the screen could show), or the frame's tab bar is cut.
    bool OffScreen(const XWin& w) const {
        const int visibleW = std::min(w.x + w.w, desk_.Width()) - std::max(w.x, 0);
        const int visibleH = std::min(w.y + w.h, desk_.Height()) - std::max(w.y, 0);
        if (visibleW < 60 || visibleH < 40) return true;
        if (2 * visibleW < std::min(w.w, desk_.Width()) || 2 * visibleH < std::min(w.h, desk_.Height())) return true;
        if (!InputChooser::IsFrame(w)) return false;
        const InputChooser::TabBar tabs = TabsFor(desk_);
        return w.x + tabs.left < 0 || w.x + tabs.left + tabs.width * tabs.count > desk_.Width() || w.y < 0 ||
               w.y + tabs.height > desk_.Height();
    }

    // Until the window manager has moved it (or it went), the program watched meanwhile.
    // back: until it shows again; else until it is off the screen.
    void WaitMovedBack(unsigned long id, bool back) {
        const long long end = NowMs() + kMoveBackMs;
        while (NowMs() < end) {
            watch_.Poll();
            const std::vector<XWin> shown = desk_.Shown();
            const auto it = std::find_if(shown.begin(), shown.end(), [id](const XWin& w) { return w.id == id; });
            if (it == shown.end() || OffScreen(*it) != back) return;
            SleepMs(20);
        }
    }

    void NoteTabs(const std::vector<XWin>& windows) {
        for (const XWin& w : windows) {
            if (!InputChooser::IsFrame(w)) continue;
            const InputChooser::TabBar tabs = TabsFor(desk_);
            for (int i = 0; i < tabs.count; ++i)
                if (desk_.Pixel(w.x + tabs.left + tabs.width * i + 6, w.y + 10) == kSelectedTab) {
                    tabShown_[i] = true;
                    coverage_.Tab(i);
                }
        }
    }

    void Session(long long deadline) {
        const long long started = NowMs();
        recipes_.Cut();  // a recipe of the copy before does not go on in this one
        awayAt_ = 0;
        offSince_.clear();
        bool shown = false;
        long long topSince = started, lastStep = started, lastShown = started, lastShot = 0;
        unsigned long lastTop = 0;
        std::set<unsigned long> before;
        XWin clickedIn;
        int clickX = -1, clickY = -1;
        while (NowMs() < deadline) {
            watch_.Poll();
            if (!watch_.Findings().empty()) return;
            if (watch_.Copies().empty()) return;
            const std::vector<XWin> windows = Ours();
            const long long now = NowMs();
            if (windows.empty()) {
                bool raised = false;
                const std::vector<pid_t> copies = watch_.Copies();
                for (const XWin& w : desk_.Minimised())
                    if (std::find(copies.begin(), copies.end(), w.pid) != copies.end()) {
                        desk_.Activate(w.id);
                        if (!awayAt_) Note("gone from the screen: \"" + w.title + "\", activated");
                        raised = true;
                    }
                if (raised) {
                    ++restoreAsks_;
                    if (!awayAt_) awayAt_ = now;
                    if (now - awayAt_ > kNoWindowMs) {
                        watch_.AddFinding("minimised windows of the program did not come back on the window "
                                          "manager's activate request for " +
                                          std::to_string(kNoWindowMs / 1000) + " s");
                        return;
                    }
                }
                if (!shown && now - started > kFirstWindowMs) {
                    watch_.AddFinding("no window of the program " + std::to_string(kFirstWindowMs / 1000) +
                                      " s after its start");
                    return;
                }
                if (shown && !raised && now - lastShown > kNoWindowMs) {
                    watch_.AddFinding("the program runs on without a window for " +
                                      std::to_string(kNoWindowMs / 1000) + " s");
                    return;
                }
                SleepMs(raised ? 500 : 100);
                continue;
            }
            shown = true;
            lastShown = now;
            if (awayAt_) {
                ++restored_;
                Note("back on the screen after " + std::to_string(now - awayAt_) + " ms");
                awayAt_ = 0;
            }
            if (o_.shotsEverySeconds > 0 && now - lastShot >= o_.shotsEverySeconds * 1000LL) {
                desk_.SaveScreen(o_.out + "/shot-" + std::to_string(++shots_) + ".png");
                Note("picture shot-" + std::to_string(shots_) + ".png");
                lastShot = now;
            }
            // A click that opened a window is worth another one later.
            if (clickX >= 0)
                for (const XWin& w : windows)
                    if (!before.count(w.id)) {
                        chooser_.Remember(clickedIn, clickX, clickY);
                        break;
                    }
            before.clear();
            for (const XWin& w : windows) before.insert(w.id);
            NoteTabs(windows);
            const XWin& top = windows.back();
            ++reached_[Describe(top)];
            coverage_.Window(top.role, top.title);
            if (top.id != lastTop) {
                lastTop = top.id;
                topSince = now;
            }
            if (o_.offScreenOnce && !movedAway_ && events_ >= kEventsBeforeFreeze && InputChooser::IsFrame(top)) {
                movedAway_ = top.id;
                Note("moved off the screen: " + Describe(top));
                desk_.MoveWindow(top.id, desk_.Width() - 30, desk_.Height() - 30);
                WaitMovedBack(top.id, false);
                continue;
            }
            // A window dragged off the screen comes back, or the input would go nowhere; one
            // that stays away (whether on top or under a dialog) is a finding.
            const XWin* away = nullptr;
            std::map<unsigned long, long long> offSince;
            for (const XWin& w : windows) {
                if (w.popup || !OffScreen(w)) continue;
                const auto it = offSince_.find(w.id);
                offSince[w.id] = it == offSince_.end() ? now : it->second;
                if (now - offSince[w.id] > kOffScreenMs) {
                    watch_.AddFinding("the window " + Describe(w) + " has stayed off the screen for " +
                                      std::to_string((now - offSince[w.id]) / 1000) + " s (at " +
                                      std::to_string(w.x) + "," + std::to_string(w.y) + ", " + std::to_string(w.w) +
                                      "x" + std::to_string(w.h) + ")");
                    return;
                }
                if (w.id != movedAway_) away = &w;
            }
            offSince_ = std::move(offSince);
            if (away) {
                desk_.MoveWindow(away->id, 0, 0);
                ++movedBack_;
                WaitMovedBack(away->id, true);
                continue;
            }
            faults_.Step((now - lastStep) / 1000.0, now);
            lastStep = now;
            const std::vector<MapWindow> map = ReadClickMap(mapDir_, top.pid);
            static const MapWindow kNoMap;
            const MapWindow* mapped = FindMapWindow(map, top.id);
            const bool inRecipe = recipes_.Running();
            std::vector<Action> planned =
                recipes_.Next(mapped ? *mapped : kNoMap, top.title, chooser_.Chance(kRecipeChance));
            if (recipes_.Running() && !inRecipe) Note("recipe \"" + recipes_.CurrentName() + "\" begins");
            if (inRecipe && !recipes_.Running() && planned.empty()) Note("recipe given up");
            if (planned.empty() && recipes_.Running() &&
                (recipes_.Waited() < kQuietWaitTurns || !chooser_.Chance(kWhileWaitingChance))) {
                // Its next control has not shown yet.
                SleepMs(150);
                continue;
            }
            const bool fromRecipe = !planned.empty();
            if (planned.empty()) {
                Action a;
                if (!mapped || !chooser_.Chance(kAimAtMapChance) || !AimAtControl(*mapped, chooser_, a))
                    a = chooser_.Next(top, now - topSince > kStuckMs);
                planned.push_back(a);
            }
            Action a;
            for (size_t i = 0; i < planned.size(); ++i) {
                a = planned[i];
                a.x = std::clamp(a.x, 0, desk_.Width() - 1);
                a.y = std::clamp(a.y, 0, desk_.Height() - 1);
                Note(std::string(KindName(a.kind)) + " " + std::to_string(a.x) + "," +
                     std::to_string(a.y) + (a.text.empty() ? "" : " \"" + a.text + "\"") +
                     (a.kind == ActionKind::Resize
                          ? " to " + std::to_string(a.x2) + "x" + std::to_string(a.y2)
                          : "") +
                     " on " + Describe(top) + (fromRecipe ? " (recipe)" : ""));
                Perform(desk_, a);
                if (i + 1 == planned.size()) break;
                ++events_;
                ++kinds_[KindName(a.kind)];
                SleepMs(120);
            }
            if (o_.freezeOnceMs > 0 && !frozen_ && ++eventsShown_ >= kEventsBeforeFreeze) {
                frozen_ = true;
                const pid_t pid = top.pid ? top.pid : watch_.Copies().front();
                Note("freeze " + std::to_string(pid) + " for " + std::to_string(o_.freezeOnceMs) + " ms");
                watch_.Freeze(pid, o_.freezeOnceMs);
            }
            ++events_;
            ++kinds_[KindName(a.kind)];
            const bool click = a.kind == ActionKind::Click || a.kind == ActionKind::DoubleClick ||
                               a.kind == ActionKind::RightClick ||
                               a.kind == ActionKind::ControlClick;
            clickX = click ? a.x : -1;
            clickY = a.y;
            clickedIn = top;
            SleepMs(chooser_.Chance(0.05) ? chooser_.Between(800, 2500) : chooser_.Between(30, 350));
        }
    }

    const Options& o_;
    XDesk& desk_;
    fixtures::DevServer& emulator_;
    ProgramWatch& watch_;
    const MachineShare& machine_;
    Coverage coverage_;
    InputChooser chooser_;
    Faults faults_;
    RecipeRunner recipes_;
    const std::string mapDir_;  // where the copies write their maps of what can be clicked
    int events_ = 0, restored_ = 0, restoreAsks_ = 0, movedBack_ = 0, shots_ = 0;
    long long awayAt_ = 0;  // when every window of the program had gone off the screen
    std::map<unsigned long, long long> offSince_;  // windows off the screen, since when
    unsigned long movedAway_ = 0;  // the one --off-screen-once moved away, left there
    bool frozen_ = false;
    int eventsShown_ = 0;
    std::map<std::string, int> kinds_;
    std::map<std::string, int> reached_;
    bool tabShown_[4] = {false, false, false, false};
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: pelimor-monkey --bin DIR --out DIR [--seconds N] [--seed S] [--gap-limit-ms N] "
                     "[--shots-every SECONDS] [--freeze-once MS] [--leave-child 1] [--hang-at-stop 1] [--start-twice 1] "
                     "[--off-screen-once 1] [--skin DIR] [--require-coverage 1] [--recipe NAME] [--emulator-seed FILE]... "
                     "[--files DIR]\n");
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!o.recipe.empty() && std::none_of(Recipes().begin(), Recipes().end(),
                                          [&o](const Recipe& r) { return r.name == o.recipe; })) {
        std::fprintf(stderr, "monkey: no recipe named \"%s\"\n", o.recipe.c_str());
        return 2;
    }
    XDesk desk;
    if (!desk.Open()) {
        std::fprintf(stderr, "monkey: no X display with the XTest extension\n");
        return 2;
    }
    // Before the emulator starts: it inherits where the sanitizers write their reports.
    // Not the program's: the emulator, and the sanitizers' own symbolizer, which a copy's
    // leak check starts at its end (once seen still there 10 s after that copy had ended).
    MachineShare machine;
    // The copies write their maps of what can be clicked here (kit/qt/ClickMap.h).
    const std::string mapDir = o.out + "/clickmap";
    if (mkdir(mapDir.c_str(), 0700) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "monkey: cannot make %s\n", mapDir.c_str());
        return 2;
    }
    setenv("PELIMOR_CLICK_MAP", mapDir.c_str(), 1);
    const char* home = std::getenv("PELIMOR_HOME");
    ProgramWatch watch({o.bin + "/pelimor", "", o.out, o.gapLimitMs,
                        {"pelimor-devserv", "llvm-symbolizer", "pelimor-probe"}, &machine,
                        home ? std::string(home) + "/logs" : std::string(), o.leaveChild, o.hangAtStop});
    if (!machine.Start(o.bin + "/pelimor-probe", o.out + "/probe", kProbeStartMs)) {
        std::fprintf(stderr, "monkey: the idle probe gave no beat (%s/probe/probe.log)\n", o.out.c_str());
        return 2;
    }
    setenv("PELIMOR_BIN_DIR", o.bin.c_str(), 1);
    SkinWindows skins;
    if (!o.skin.empty()) {
        skins = ReadSkinWindows(o.skin);
        if (skins.windows.empty()) {
            std::fprintf(stderr, "monkey: no window read from the skins in %s: %s\n", o.skin.c_str(), skins.error.c_str());
            return 2;
        }
        if (!skins.error.empty()) std::printf("monkey: skins not read: %s\n", skins.error.c_str());
    }
    std::vector<std::string> emulatorOptions;
    if (!o.files.empty()) emulatorOptions = {"--files", o.files};
    fixtures::DevServer emulator(o.emulatorSeeds, {}, emulatorOptions);
    if (!emulator.Started()) {
        std::fprintf(stderr, "monkey: the emulator did not start from %s\n", o.bin.c_str());
        return 2;
    }
    watch.SetLink("pelimor://tk-admin-0001$" + emulator.HostPort());
    std::printf("monkey: seed %u, %d s, emulator on %s, output in %s\n", o.seed, o.seconds,
                emulator.HostPort().c_str(), o.out.c_str());
    g_events = std::fopen((o.out + "/events.log").c_str(), "w");
    Run run(o, desk, emulator, watch, machine, skins.windows);
    run.Go();
    run.Print();
    if (watch.Findings().empty()) {
        std::printf("monkey: nothing found\n");
        const std::vector<std::string> missing = run.Covered().Missing();
        if (!o.requireCoverage || (missing.empty() && skins.error.empty())) return 0;
        std::printf("monkey: coverage required, not reached: %zu%s\n", missing.size(),
                    skins.error.empty() ? "" : " (and skins not read)");
        for (const std::string& m : missing) std::printf("  %s\n", m.c_str());
        return 1;
    }
    std::printf("monkey: FOUND:\n");
    for (const std::string& f : watch.Findings()) std::printf("  %s\n", f.c_str());
    const std::string reports = watch.Reports();
    if (!reports.empty()) std::printf("%s", reports.c_str());
    std::printf("monkey: the end of the program's output:\n%s\n", watch.LastOutput(4000).c_str());
    std::printf("monkey: a picture of the screen at the finding: %s/finding.png\n", o.out.c_str());
    return 1;
}
