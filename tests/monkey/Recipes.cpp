#include "Recipes.h"

#include <cstdlib>

namespace monkey {
namespace {

// Turns a step waits for its control before the recipe is given up (a waiting turn is a
// little over 0.15 s; a list may load for a few seconds, longer under a slow server or with
// hundreds of cards).
constexpr int kWaitTurns = 120;
// Turns the pointer stays over one card before another is tried: a closed terminal, or one
// the user may not change, shows no buttons.
constexpr int kHoverTurns = 8;
// Times one recipe begins in a row on one window: a dialog that refuses what it is given stays,
// and the same recipe there would hold the run on it.
constexpr int kRepeatsOnAWindow = 2;

Step C(const char* control) { return {StepKind::Click, control, "", false, "", ""}; }
Step D(const char* control) { return {StepKind::DoubleClick, control, "", false, "", ""}; }
Step R(const char* control) { return {StepKind::RightClick, control, "", false, "", ""}; }
Step F(const char* control, const char* text = "") {
    return {StepKind::Fill, control, text, false, "", ""};
}
Step K(const char* key, const char* window = "") {
    return {StepKind::Key, key, "", false, "", window};
}
Step T(const char* text, const char* window) {
    return {StepKind::Type, "", text, false, "", window};
}
// A click if its control is there.
Step O(const char* control) { return {StepKind::Click, control, "", true, "", ""}; }
// A click on a control that shows while the pointer is over one of under.
Step HC(const char* under, const char* control) {
    return {StepKind::Click, control, "", false, under, ""};
}
// The pointer held over a control of that window: waits for the window to come.
Step H(const char* control, const char* window) {
    return {StepKind::Hover, control, "", false, "", window};
}
Step P(int turns) { return {StepKind::Pause, "", "", false, "", "", turns}; }
const Step kEach{StepKind::FillEach, "", "", false, "", ""};

bool Matches(const std::string& names, const MapControl& c) {
    size_t from = 0;
    while (from <= names.size()) {
        const size_t bar = names.find('|', from);
        const std::string one = names.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
        if (!one.empty() && one.front() == '@') {
            if (one.substr(1) == c.cls) return true;
        } else if (!one.empty() && one.back() == '*'
                       ? c.name.rfind(one.substr(0, one.size() - 1), 0) == 0
                       : one == c.name) {
            return true;
        }
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    return false;
}

std::vector<const MapControl*> Usable(const MapWindow& top, const std::string& names, const char* cls = nullptr) {
    std::vector<const MapControl*> out;
    for (const MapControl& c : top.controls)
        if (c.Usable() && (cls ? c.cls == cls : Matches(names, c))) out.push_back(&c);
    return out;
}

bool CanAct(const MapWindow& top, const std::string& title, const Step& step) {
    if (!step.window.empty() && step.window != title && step.window != top.role) return false;
    switch (step.kind) {
    case StepKind::Key:
    case StepKind::Type:
    case StepKind::Pause: return true;
    case StepKind::FillEach: return !Usable(top, "", "Edit").empty();
    default: return !Usable(top, step.control).empty();
    }
}

Action At(ActionKind kind, const MapControl& c) {
    Action a;
    a.kind = kind;
    a.x = c.x + c.w / 2;
    a.y = c.y + c.h / 2;
    return a;
}

Action Keys(ActionKind kind, const std::string& text) {
    Action a;
    a.kind = kind;
    a.text = text;
    return a;
}

std::string TextOf(const std::string& given) {
    if (given.empty() || given.front() != '$') return given;
    const char* value = std::getenv(given.c_str() + 1);
    return value ? value : "";
}

// The editor's first page as it lets one go on: a name, a slot that ends after it starts, a
// day of the week ticked.
std::vector<Step> ToSecondPage(std::vector<Step> before) {
    for (const Step& s : {F("editBroadName", "早读广播"), C("btnAddTime"), C("btnEndHoursUp"),
                          C("btnEditTimeOK"), O("ckWeek1"), O("ckWeek3"), C("btnSecondStep")})
        before.push_back(s);
    return before;
}

std::vector<Step> Then(std::vector<Step> before, const std::vector<Step>& after) {
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

}  // namespace

const std::vector<Recipe>& Recipes() {
    // Cards show their buttons under the pointer only.
    static const char* const kFileCard = "@FilePanelUI";
    static const char* const kFolderCard = "@FolderPanelUI";
    static const std::vector<Recipe> table = {
        // Any dialog with fields and an OK: each field filled, then OK.
        {"fields and OK", {kEach, C("btnOk|btnAdd")}, "btnOk|btnAdd"},
        {"platform address", {F("QBBaseAddrEdit"), C("btnOk")}, ""},
        // The editor through its three pages to a save: a file of the list chosen, every
        // terminal ticked and taken.
        {"editor to a save",
         Then(ToSecondPage({C("tabBroadcastMonitor"), C("optBroadcastMonitor"), C("btnAddBroad")}),
              {C("optUseFile"), C("comboFileType"), K("Escape"), C("cbFile"), C("btnSelFile"),
               C("btnThirdStep"), C("btnSelectAll|cbAllOneAreaTerminal"), O("btnSelTerminal"),
               C("btnComplete")}),
         ""},
        {"editor's background music",
         Then(ToSecondPage({C("tabBroadcastMonitor"), C("optBroadcastMonitor"), C("btnAddBroad")}),
              {C("btnScan"), F("editSearchFile"), C("btnCancel|btnClose")}),
         ""},
        {"editor's time rows",
         {C("tabBroadcastMonitor"), C("optBroadcastMonitor"), C("btnAddBroad"), C("btnAddTime"),
          C("btnStartHoursUp"), C("btnEndMinutesDown"), C("btnEditTimeOK"),
          C("btnCancel|btnClose")},
         ""},
        {"notice",
         {C("tabBroadcastMonitor"), C("optBroadcastMonitor"), C("btnAddNotify"), kEach,
          C("btnSecondStep|btnCancel")},
         ""},
        // Each card's buttons and menus.
        {"broadcast card detail",
         {C("tabBroadcastMonitor"), C("optBroadcastMonitor"), C("btnDetail"), C("btnClose")},
         ""},
        {"broadcast card edit",
         {C("tabBroadcastMonitor"), C("optBroadcastMonitor"), C("editBroadcast"),
          C("btnSecondStep"), C("btnThirdStep"), C("btnComplete")},
         ""},
        {"broadcast card delete",
         {C("tabBroadcastMonitor"), C("optBroadcastMonitor"), C("deleteBroadcast"),
          C("btnOk|btnCancel")},
         ""},
        {"broadcast card switches",
         {C("tabBroadcastMonitor"), C("optBroadcastMonitor"), C("cbOnOff*|cbStart*|cbStop*"),
          C("btnOk|btnCancel")},
         ""},
        {"today's queue",
         {C("tabBroadcastMonitor"), C("optTerminalMonitor"), HC("@TerminalPanelUI2", "btnQueue"),
          C("btnCancel|btnClose")},
         ""},
        {"broadcast card more",
         {C("tabBroadcastMonitor"), C("optBroadcastMonitor"), C("btnMoreOperation"),
          C("menuMore_*"), C("btnCancel|btnClose|btnOk")},
         ""},
        {"terminal card more",
         {C("tabBroadcastMonitor"), C("optTerminalMonitor"), C("btnMoreOperation"), C("menuMore_*"),
          kEach, C("btnOk|btnCancel")},
         ""},
        {"terminal card menu",
         {C("tabBroadcastMonitor"), C("optTerminalMonitor"), R("cbSelectTerminal*"), K("Escape")},
         ""},
        {"terminals ticked and shut",
         {C("tabBroadcastMonitor"), C("optTerminalMonitor"), C("cbAllTerminal"),
          C("btnShutDown|btnShoot"), C("btnOk|btnCancel")},
         ""},
        {"running terminals",
         {C("tabSystemSetting"), C("optAreaManager"), C("btnTerminalNum"), C("btnCancel|btnClose")},
         ""},
        // Each settings tab's add, edit and delete.
        {"basic settings save",
         {C("tabSystemSetting"), C("optBasicSetting"), F("editAddr"), F("editStreamName"),
          C("btnSaveSet")},
         ""},
        {"area add",
         {C("tabSystemSetting"), C("optAreaManager"), C("btnAddArea"), kEach, C("btnOk")},
         ""},
        {"area edit",
         {C("tabSystemSetting"), C("optAreaManager"), HC("@AreaManagePanelUI", "btnEditArea"),
          kEach, C("btnOk")},
         ""},
        {"area delete",
         {C("tabSystemSetting"), C("optAreaManager"), HC("@AreaManagePanelUI", "btnDeleteArea"),
          C("btnOk|btnCancel")},
         ""},
        {"terminal edit",
         {C("tabSystemSetting"), C("optTerminalManager"),
          HC("@TerminalManagePanelUI", "btnEditTerminal"), kEach, C("btnOk")},
         ""},
        // The devices the network offers, one deployed (or, when it already is, taken back).
        {"terminal deploy",
         {C("tabSystemSetting"), C("btnDeploy"), C("btnDeployOrDelete"), kEach,
          C("btnOk|btnCancel")},
         ""},
        {"terminal delete",
         {C("tabSystemSetting"), C("optTerminalManager"),
          HC("@TerminalManagePanelUI", "btnDeleteTerminal"), C("btnOk|btnCancel")},
         ""},
        {"stream settings", {C("btn_setting"), kEach, C("btnOk|btnCancel")}, ""},
        {"deployment", {C("tabSystemSetting"), C("btnDeploy"), C("btnClose")}, ""},
        {"rights add",
         {C("tabSystemSetting"), C("optRightManager"), C("btnAddUser"), C("combo_UserType"),
          K("Escape"), C("cbAll"), C("btnOk")},
         ""},
        {"rights edit",
         {C("tabSystemSetting"), C("optRightManager"), C("btnEditUserAuth"), C("btnClearAll"),
          C("btnOk")},
         ""},
        {"rights delete",
         {C("tabSystemSetting"), C("optRightManager"), C("btnDeleteUserAuth"),
          C("btnOk|btnCancel")},
         ""},
        // The library's upload (a file the world made, chosen by its path in the file chooser,
        // then its progress window), rename, download and delete; a file's buttons are those
        // of a card in a folder.
        {"library upload",
         {C("tabLibraryManage"), C("btnUpLoadFile"), C("btnSelectFile"),
          T("$MONKEY_UPLOAD_FILE", "选择文件1"), K("Return", "选择文件1"), C("btnAdd"),
          H("btnCancel|btnOk", "UploadWndUI")},
         ""},
        {"library new folder",
         {C("tabLibraryManage"), C("btnNewFile"), F("editNewFileName"), C("btnAdd")},
         ""},
        {"library folder rename",
         {C("tabLibraryManage"), HC(kFolderCard, "btnEditFolder"), kEach, C("btnOk|btnAdd")},
         ""},
        {"library folder delete",
         {C("tabLibraryManage"), HC(kFolderCard, "btnDeleteFolder"), C("btnOk|btnCancel")},
         ""},
        {"library file rename",
         {C("tabLibraryManage"), D(kFolderCard), HC(kFileCard, "btnEdit"), F("editRename"),
          C("btnOk")},
         ""},
        {"library download",
         {C("tabLibraryManage"), D(kFolderCard), HC(kFileCard, "btnDownLoad"), F("editFileName"),
          C("btnOk")},
         ""},
        {"library delete",
         {C("tabLibraryManage"), D(kFolderCard), HC(kFileCard, "btnDelete"), C("btnOk|btnCancel")},
         ""},
        {"library preview",
         {C("tabLibraryManage"), D(kFolderCard), HC(kFileCard, "btnPreview"), K("Escape")},
         ""},
        // The live page's source dialog, picker and a start and stop.
        {"live source",
         {C("tabLive"), C("optLocal"), C("btnAddLiving"), C("comboLivingType"), K("Escape"), kEach,
          C("btnOk|btnCancel")},
         ""},
        // The picker's tree loads after it opens: an area's own box shows it has.
        {"live picker",
         {C("tabLive"), C("btnSettingLiving"), C("cbAllOneAreaTerminal"), C("cbAll"), C("btnOk")},
         ""},
        {"live stream settings", {C("tabLive"), C("btnOtherLive"), C("btnClose")}, ""},
        // A live needs its terminals chosen first (once the picker's tree has loaded); it is
        // stopped once it has connected (the button is off while it connects), and its
        // recording's note is closed.
        {"live start and stop",
         {C("tabLive"), C("optLocal"), C("btnSettingLiving"), C("cbAllOneAreaTerminal"), C("cbAll"),
          C("btnOk"), C("btnStartLiving"), P(40), C("btnStartLiving"), C("btnOk")},
         ""},
        {"live relay",
         {C("tabLive"), C("optElse"), F("editURL"), C("btnStartLiving"), C("btnStartLiving"),
          C("btnOk")},
         ""},
    };
    return table;
}

const std::vector<std::string>& FieldTexts() {
    static const std::vector<std::string> texts = {
        "广播测试1", "", "   ", std::string(200, 'a'), std::string(100, 'x') + std::string("长名称", 9) + std::string(91, 'y'),
        "教学楼三层东侧", "😀🎉📢", "<b>粗</b>&amp;\"'%s\\n{}", "127.0.0.1:1"};
    return texts;
}

std::string RecipeRunner::CurrentName() const { return current_ >= 0 ? Recipes()[current_].name : std::string(); }

void RecipeRunner::Cut() {
    if (current_ < 0) return;
    ++counts_[Recipes()[current_].name].cut;
    current_ = -1;
}

void RecipeRunner::FillInto(const MapControl& field, const std::string& given, std::vector<Action>& out) {
    const std::vector<std::string>& texts = FieldTexts();
    const std::string text = !given.empty()
                                 ? TextOf(given)
                                 : texts[chooser_.Between(0, static_cast<int>(texts.size()) - 1)];
    out.push_back(At(ActionKind::Click, field));
    out.push_back(Keys(ActionKind::Key, "ctrl+a"));
    out.push_back(text.empty() ? Keys(ActionKind::Key, "BackSpace") : Keys(ActionKind::Letters, text));
}

std::vector<Action> RecipeRunner::Play(const MapWindow& top, const Step& step) {
    std::vector<Action> out;
    if (step.kind == StepKind::Key) {
        out.push_back(Keys(ActionKind::Key, step.control));
    } else if (step.kind == StepKind::Type) {
        // An unset variable types nothing: the file chooser then stays, as a user's would.
        out.push_back(Keys(ActionKind::Letters, TextOf(step.text)));
    } else if (step.kind == StepKind::FillEach) {
        for (const MapControl* field : Usable(top, "", "Edit")) FillInto(*field, "", out);
    } else {
        const std::vector<const MapControl*> found = Usable(top, step.control);
        const MapControl& c = *found[chooser_.Between(0, static_cast<int>(found.size()) - 1)];
        switch (step.kind) {
        case StepKind::Fill: FillInto(c, step.text, out); break;
        case StepKind::Hover: out.push_back(At(ActionKind::Move, c)); break;
        case StepKind::DoubleClick: out.push_back(At(ActionKind::DoubleClick, c)); break;
        case StepKind::RightClick: out.push_back(At(ActionKind::RightClick, c)); break;
        default: out.push_back(At(ActionKind::Click, c)); break;
        }
    }
    return out;
}

// While the step's control does not show: the pointer over one of the controls that show it,
// the same one while it is there, for a few turns.
bool RecipeRunner::Hovering(const MapWindow& top, const Step& step, std::vector<Action>& out) {
    if (step.hover.empty()) return false;
    const std::vector<const MapControl*> under = Usable(top, step.hover);
    if (under.empty()) return false;
    const MapControl* held = nullptr;
    if (waited_ % kHoverTurns != 0)
        for (const MapControl* c : under)
            if (hoverX_ >= c->x && hoverX_ < c->x + c->w && hoverY_ >= c->y &&
                hoverY_ < c->y + c->h)
                held = c;
    if (!held) {
        held = under[chooser_.Between(0, static_cast<int>(under.size()) - 1)];
        hoverX_ = held->x + held->w / 2;
        hoverY_ = held->y + held->h / 2;
    }
    Action a;
    a.kind = ActionKind::Move;
    a.x = hoverX_;
    a.y = hoverY_;
    out.push_back(a);
    return true;
}

std::vector<Action> RecipeRunner::Next(const MapWindow& top, const std::string& title, bool begin) {
    const std::vector<Recipe>& table = Recipes();
    if (current_ < 0) {
        if (!begin) return {};
        std::vector<int> ready;
        for (size_t i = 0; i < table.size(); ++i)
            if (CanAct(top, title, table[i].steps.front()) &&
                (table[i].needs.empty() || !Usable(top, table[i].needs).empty()) &&
                (only_.empty() || table[i].name == only_) &&
                !(static_cast<int>(i) == last_ && top.id == lastWindow_ &&
                  repeats_ >= kRepeatsOnAWindow))
                ready.push_back(static_cast<int>(i));
        if (ready.empty()) return {};
        // The one begun least often: a dialog that refuses its fields stays on top, and the
        // same recipe there again and again would leave the others unplayed.
        int fewest = -1;
        for (int i : ready) {
            const auto it = counts_.find(table[i].name);
            const int n = it == counts_.end() ? 0 : it->second.begun;
            if (fewest < 0 || n < fewest) fewest = n;
        }
        std::vector<int> least;
        for (int i : ready) {
            const auto it = counts_.find(table[i].name);
            if ((it == counts_.end() ? 0 : it->second.begun) == fewest) least.push_back(i);
        }
        current_ = least[chooser_.Between(0, static_cast<int>(least.size()) - 1)];
        repeats_ = current_ == last_ && top.id == lastWindow_ ? repeats_ + 1 : 1;
        last_ = current_;
        lastWindow_ = top.id;
        step_ = 0;
        waited_ = 0;
        hoverX_ = hoverY_ = -1;
        ++counts_[table[current_].name].begun;
    }
    const Recipe& recipe = table[current_];
    // A pause is over once its turns have passed (one never ends a recipe).
    for (;;) {
        const Step& at = recipe.steps[step_];
        if (at.kind == StepKind::Pause && waited_ < at.turns) {
            ++waited_;
            return {};
        }
        if (at.kind == StepKind::Pause && step_ + 1 < recipe.steps.size()) {
            ++step_;
            waited_ = 0;
        } else if (at.optional && !CanAct(top, title, at) && step_ + 1 < recipe.steps.size()) {
            ++step_;
        } else {
            break;
        }
    }
    const Step& step = recipe.steps[step_];
    if (!CanAct(top, title, step)) {
        std::vector<Action> hover;
        if (++waited_ > kWaitTurns) Cut();
        else
            Hovering(top, step, hover);
        return hover;
    }
    std::vector<Action> actions = Play(top, step);
    waited_ = 0;
    hoverX_ = hoverY_ = -1;
    if (++step_ == recipe.steps.size()) {
        ++counts_[recipe.name].done;
        current_ = -1;
    }
    return actions;
}

}  // namespace monkey
