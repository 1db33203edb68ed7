/*
 * Draws the next random input for the window on top: Next picks a kind of action by weight, then
 * gives it a text, a size or a place. AimAt finds the place in one of four ways, among them the
 * spots that Remember stored for windows of the same title. Every draw comes from one seeded
 * generator, so a run repeats only while the windows, ink and remembered spots are the same too.
 * Adding or dropping a draw changes all that follows it.
 */
#include "InputChooser.h"

#include <algorithm>

namespace monkey {
namespace {

// Characters typed as "letters": what a user puts into names, addresses and searches.
const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_.@/:";
// Characters for Chinese text, three bytes each in UTF-8.
const char kChinese[] = "广播测试音频视频图片文件夹新建终端区域名称任务直播录制中文校园铃声通知紧急教室操场";
// Picked evenly, so an entry listed twice is twice as likely: Return comes up 2 times in 17.
const char* const kKeys[] = {"Return", "Return",    "Escape", "Tab", "Tab",   "shift+Tab",
                             "space",  "BackSpace", "Delete", "Up",  "Down",  "Left",
                             "Right",  "Page_Down", "Home",   "End", "ctrl+a"};
// Of the window manager's closes that would end the program (its frame, its login window): the
// share let through. The run starts a copy that ended again, but each start costs a while.
constexpr double kCloseMainChance = 0.2;

struct Weighted {
    ActionKind kind;
    int weight;
};
// The weights are shares of their sum, now 105, so a click is about one in three. The sum is
// computed in Next and needn't be a round number.
const Weighted kKinds[] = {
    {ActionKind::Move, 12},        {ActionKind::Click, 34},  {ActionKind::DoubleClick, 7},
    {ActionKind::RightClick, 5},   {ActionKind::Wheel, 9},   {ActionKind::Drag, 5},
    {ActionKind::Letters, 8},      {ActionKind::Chinese, 5}, {ActionKind::Key, 15},
    {ActionKind::ControlClick, 3}, {ActionKind::Resize, 1},  {ActionKind::Close, 1},
};

}  // namespace

const char* KindName(ActionKind kind) {
    switch (kind) {
    case ActionKind::Move: return "move";
    case ActionKind::Click: return "click";
    case ActionKind::DoubleClick: return "double-click";
    case ActionKind::RightClick: return "right-click";
    case ActionKind::ControlClick: return "ctrl-click";
    case ActionKind::Resize: return "wm-resize";
    case ActionKind::Close: return "wm-close";
    case ActionKind::Wheel: return "wheel";
    case ActionKind::Drag: return "drag";
    case ActionKind::Letters: return "letters";
    case ActionKind::Chinese: return "chinese";
    case ActionKind::Key: return "key";
    case ActionKind::LogIn: return "log-in";
    }
    // The switch has no default, so a compiler can warn when a new kind lacks its name.
    return "?";
}

InputChooser::InputChooser(unsigned seed, TabBar tabs, InkOf ink)
    : random_(seed), tabs_(tabs), ink_(std::move(ink)) {}

// Both ends are included. An empty range, as in a very small window, gives low without a draw:
// Between(2, 1) is 2. The distribution itself must not be given such a range.
int InputChooser::Between(int low, int high) {
    if (high < low) return low;
    return std::uniform_int_distribution<int>(low, high)(random_);
}

double InputChooser::Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
}

// The role decides when there is one. Without it the title isn't enough, and a narrower window
// called "Pelimor" isn't taken for the frame.
bool InputChooser::IsFrame(const XWin& w) {
    return w.role.empty() ? w.title == "Pelimor" && w.w >= 1000 : w.role == "CMainFrameWnd";
}

bool InputChooser::IsLogin(const XWin& w) { return w.title == "登录Pelimor"; }

Action InputChooser::Next(const XWin& top, bool stuck) {
    Action a;
    if (IsLogin(top) && Chance(0.3)) {
        // The demo account into its fields (216 and 282 pixels down), then Return.
        a.kind = ActionKind::LogIn;
        // Both fields share one x: 220 in from the left, or the middle of a window narrower than
        // 440.
        a.x = a.x2 = top.x + std::min(220, top.w / 2);
        a.y = top.y + 216;
        a.y2 = top.y + 282;
        return a;
    }
    // A quarter of the turns in a stuck window try Escape; the rest go on as usual, with more aims
    // at the close box.
    if (stuck && Chance(0.25)) {
        a.kind = ActionKind::Key;
        a.text = "Escape";
        return a;
    }
    int total = 0;
    for (const Weighted& k : kKinds) total += k.weight;
    // Weights are taken off until nothing is left. A pick of 50 goes to 38 after Move, 4 after
    // Click and -3 at DoubleClick, which is chosen.
    int pick = Between(1, total);
    for (const Weighted& k : kKinds) {
        pick -= k.weight;
        if (pick <= 0) {
            a.kind = k.kind;
            break;
        }
    }
    // Has to come before the switch, so that a close turned into a click still gets its place
    // there.
    if (a.kind == ActionKind::Close && (IsFrame(top) || IsLogin(top)) && !Chance(kCloseMainChance))
        a.kind = ActionKind::Click;
    switch (a.kind) {
    case ActionKind::Resize:
        // Smaller or larger, now and then moved too; the window manager keeps to the size
        // hints and the program to what it gets.
        a.window = top.id;
        a.x = Chance(0.3) ? top.x + Between(-100, 100) : top.x;
        a.y = Chance(0.3) ? top.y + Between(-100, 100) : top.y;
        // Here x2 and y2 are a size, not a point: a width of 1000 becomes 400 to just under 1500,
        // and nothing goes below 50.
        a.x2 = std::max(50, static_cast<int>(top.w * Uniform(0.4, 1.5)));
        a.y2 = std::max(50, static_cast<int>(top.h * Uniform(0.4, 1.5)));
        break;
    case ActionKind::Close:
        a.window = top.id;
        a.x = top.x + top.w / 2;
        a.y = top.y + top.h / 2;
        break;
    case ActionKind::Letters: a.text = Letters(); break;
    case ActionKind::Chinese: a.text = Chinese(); break;
    case ActionKind::Key: a.text = kKeys[Between(0, static_cast<int>(std::size(kKeys)) - 1)]; break;
    case ActionKind::Wheel:
        a.up = Chance(0.4);
        a.count = Between(1, 6);
        AimAt(top, stuck, a);
        break;
    case ActionKind::Drag:
        AimAt(top, stuck, a);
        // The end is counted from the start, so AimAt must run first. It is kept within the
        // window.
        a.x2 = std::clamp(a.x + Between(-300, 300), top.x, top.x + top.w - 1);
        a.y2 = std::clamp(a.y + Between(-200, 200), top.y, top.y + top.h - 1);
        break;
    default: AimAt(top, stuck, a); break;
    }
    return a;
}

// Spots are kept relative to the window's corner, so they still fit after it has moved. A known
// spot isn't stored twice, which would make it likelier. From 40 on a new one replaces one at
// random.
void InputChooser::Remember(const XWin& top, int x, int y) {
    std::vector<std::pair<int, int>>& spots = spots_[top.title];
    const std::pair<int, int> spot{x - top.x, y - top.y};
    if (std::find(spots.begin(), spots.end(), spot) != spots.end()) return;
    if (spots.size() < 40)
        spots.push_back(spot);
    else
        spots[static_cast<size_t>(Between(0, 39))] = spot;
}

// One draw splits the ways: a quarter anywhere, 35% on ink, 25% at a likely place, 15% on a
// remembered spot. With no ink or no spots for this title, the likely place steps in.
void InputChooser::AimAt(const XWin& w, bool stuck, Action& a) {
    const double r = Uniform(0.0, 1.0);
    const auto spots = spots_.find(w.title);
    std::vector<std::pair<int, int>> ink;
    // Asked only when the draw falls in its share, and only when a function was given.
    if (r >= 0.25 && r < 0.6 && ink_) ink = ink_(w);
    if (r < 0.25) {
        a.x = w.x + Between(2, w.w - 3);
        a.y = w.y + Between(2, w.h - 3);
    } else if (!ink.empty()) {
        const auto& [x, y] = ink[static_cast<size_t>(Between(0, static_cast<int>(ink.size()) - 1))];
        // Ink points are screen positions already, unlike the remembered offsets below, so the
        // window's corner isn't added.
        a.x = x + Between(-3, 3);
        a.y = y + Between(-3, 3);
    } else if (r < 0.85 || spots == spots_.end()) {
        LikelyPlace(w, stuck, a);
    } else {
        // Remember puts a spot into each list it makes, so a list found here isn't empty.
        const auto& [dx, dy] = spots->second[static_cast<size_t>(Between(0, static_cast<int>(spots->second.size()) - 1))];
        a.x = w.x + dx;
        a.y = w.y + dy;
    }
    // The frame's close, minimise and logout buttons end the program or hide it.
    if (IsFrame(w) && a.x - w.x > w.w - 130 && a.y - w.y < 60 && Chance(0.85)) {
        // Most aims at that corner are drawn again below the top 60 pixels. The 15% left over
        // still reach the buttons.
        a.x = w.x + Between(2, w.w - 3);
        a.y = w.y + Between(60, w.h - 3);
    }
    // Comes last because the jitter and the fixed offsets above can leave a small window. The
    // window must be at least 3 pixels each way, as clamp needs its low end no higher than its
    // high end.
    a.x = std::clamp(a.x, w.x + 1, w.x + w.w - 2);
    a.y = std::clamp(a.y, w.y + 1, w.y + w.h - 2);
}

void InputChooser::LikelyPlace(const XWin& w, bool stuck, Action& a) {
    const double r = Uniform(0.0, 1.0);
    if (IsFrame(w)) {
        if (r < 0.4) {  // a tab
            // With left 100 and width 80, tab 2 has its middle at 100 + 160 + 40 = 300, and the
            // aim is up to 10 pixels off it.
            a.tab = Between(0, tabs_.count - 1);
            a.x = w.x + tabs_.left + tabs_.width * a.tab + tabs_.width / 2 + Between(-10, 10);
            a.y = w.y + tabs_.height / 2 + Between(-8, 8);
        } else if (r < 0.65) {  // the page's own tabs and tool bar below the frame's
            a.x = w.x + Between(10, w.w - 10);
            a.y = w.y + Between(66, 150);
        } else if (r < 0.8) {  // lists and trees down the left
            a.x = w.x + Between(10, 260);
            a.y = w.y + Between(110, w.h - 10);
        } else {  // buttons along the bottom
            a.x = w.x + Between(10, w.w - 10);
            a.y = w.y + Between(w.h - 70, w.h - 10);
        }
        return;
    }
    // The later bounds build on corner, so a stuck window takes its extra aims at the close box
    // from the form fields, which drop from 33% to 5%.
    const double corner = stuck ? 0.4 : 0.12;
    if (r < corner) {  // the close box
        a.x = w.x + w.w - Between(8, 40);
        a.y = w.y + Between(6, 36);
    } else if (r < corner + 0.4) {  // the row of buttons at the bottom
        a.x = w.x + Between(w.w / 5, w.w * 4 / 5);
        a.y = w.y + w.h - Between(15, 70);
    } else if (r < corner + 0.55) {  // tabs and options under the caption
        a.x = w.x + Between(5, w.w - 5);
        a.y = w.y + Between(40, 110);
    } else {  // the fields of a form
        a.x = w.x + Between(w.w / 4, w.w * 4 / 5);
        // The max keeps the range valid in a low window; one 400 high gives 50 to 320.
        a.y = w.y + Between(50, std::max(51, w.h - 80));
    }
}

std::string InputChooser::Letters() {
    std::string out;
    const int n = Between(1, 12);
    // sizeof counts the closing zero, so the last character is at sizeof - 2.
    for (int i = 0; i < n; ++i) out += kLetters[Between(0, static_cast<int>(sizeof kLetters) - 2)];
    return out;
}

std::string InputChooser::Chinese() {
    std::string out;
    // Counts characters, not bytes, without the closing zero. Whole groups of three are copied, so
    // a character of another length in kChinese would shift the cuts and give broken UTF-8.
    const int count = static_cast<int>((sizeof kChinese - 1) / 3);
    const int n = Between(1, 6);
    for (int i = 0; i < n; ++i) out.append(kChinese + 3 * Between(0, count - 1), 3);
    if (Chance(0.2)) out += std::to_string(Between(1, 99));
    return out;
}

}  // namespace monkey
