#include "Recipes.h"

namespace monkey {
namespace {

// Turns a step waits for its control before the recipe is given up (a waiting turn is a
// little over 0.15 s; a list may load for a few seconds, longer under a slow server).
constexpr int kWaitTurns = 80;

Step C(const char* control) { return {StepKind::Click, control, "", false}; }
Step R(const char* control) { return {StepKind::RightClick, control, "", false}; }
Step F(const char* control, const char* text = "") { return {StepKind::Fill, control, text, false}; }
Step K(const char* key) { return {StepKind::Key, key, "", false}; }
Step O(const char* control) { return {StepKind::Click, control, "", true}; }  // if it is there
const Step kEach{StepKind::FillEach, "", "", false};

bool Matches(const std::string& names, const std::string& name) {
    size_t from = 0;
    while (from <= names.size()) {
        const size_t bar = names.find('|', from);
        const std::string one = names.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
        if (!one.empty() && one.back() == '*' ? name.rfind(one.substr(0, one.size() - 1), 0) == 0 : one == name)
            return true;
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    return false;
}

std::vector<const MapControl*> Usable(const MapWindow& top, const std::string& names, const char* cls = nullptr) {
    std::vector<const MapControl*> out;
    for (const MapControl& c : top.controls)
        if (c.Usable() && (cls ? c.cls == cls : Matches(names, c.name))) out.push_back(&c);
    return out;
}

bool CanAct(const MapWindow& top, const Step& step) {
    switch (step.kind) {
    case StepKind::Key: return true;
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

}  // namespace

const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> table = {
        // Any dialog with fields and an OK: each field filled, then OK.
        {"fields and OK", {kEach, C("btnOk|btnAdd")}, "btnOk|btnAdd"},
        {"platform address", {F("QBBaseAddrEdit"), C("btnOk")}, ""},
        // The editor through its three pages to a save, a file and a terminal ticked.
        // (a valid name, a time and a day: the first page refuses to go on without them).
        {"editor to a save",
         {C("tabBroadcastMonitor"), C("optBroadcastMonitor"), C("btnAddBroad"), F("editBroadName", "早读广播"),
          C("btnAddTime"), C("btnEditTimeOK"), O("ckWeek1"), O("ckWeek3"), C("btnSecondStep"), C("optUseFile"),
          C("comboFileType"), K("Escape"), C("cbFile*"), C("btnThirdStep"), C("cbAllOneAreaTerminal*|btnSelectAll"),
          C("btnComplete"), C("btnOk|btnCancel")}, ""},
        {"editor's background music", {C("btnAddBroad"), C("btnSecondStep"), C("btnScan"), F("editSearchFile"), C("btnClose|btnCancel")}, ""},
        {"editor's time rows", {C("btnAddBroad"), C("btnAddTime"), C("btnStartHoursUp"), C("btnEndMinutesDown"), C("btnEditTimeOK"),
                                C("btnCancel|btnClose")}, ""},
        {"notice", {C("btnAddNotify"), kEach, C("btnSecondStep|btnCancel")}, ""},
        // Each card's buttons and menus.
        {"broadcast card detail", {C("optBroadcastMonitor"), C("btnDetail"), C("btnClose")}, ""},
        {"broadcast card edit", {C("optBroadcastMonitor"), C("btnEdit"), C("btnSecondStep"), C("btnThirdStep"), C("btnComplete")}, ""},
        {"broadcast card delete", {C("optBroadcastMonitor"), C("btnDelete"), C("btnOk|btnCancel")}, ""},
        {"broadcast card switches", {C("optBroadcastMonitor"), C("cbOnOff*|cbStart*|cbStop*"), C("btnOk|btnCancel")}, ""},
        {"today's queue", {C("optTerminalMonitor"), C("btnQueue"), C("btnCancel|btnClose")}, ""},
        {"broadcast card more", {C("optBroadcastMonitor"), C("btnMoreOperation"), C("menuMore_*"),
                                 C("btnCancel|btnClose|btnOk")}, ""},
        {"terminal card more", {C("optTerminalMonitor"), C("btnMoreOperation"), C("menuMore_*"), kEach, C("btnOk|btnCancel")}, ""},
        {"terminal card menu", {C("optTerminalMonitor"), R("cbSelectTerminal*"), K("Escape")}, ""},
        {"terminals ticked and shut", {C("optTerminalMonitor"), C("cbAllTerminal"), C("btnShutDown|btnShoot"), C("btnOk|btnCancel")}, ""},
        {"running terminals", {C("tabSystemSetting"), C("optAreaManager"), C("btnTerminalNum"), C("btnCancel|btnClose")}, ""},
        // Each settings tab's add, edit and delete.
        {"basic settings save", {C("tabSystemSetting"), C("optBasicSetting"), F("editAddr"), F("editStreamName"), C("btnSaveSet")}, ""},
        {"area add", {C("tabSystemSetting"), C("optAreaManager"), C("btnAddArea"), kEach, C("btnOk")}, ""},
        {"area edit", {C("tabSystemSetting"), C("optAreaManager"), C("btnEditArea"), kEach, C("btnOk")}, ""},
        {"area delete", {C("tabSystemSetting"), C("optAreaManager"), C("btnDeleteArea"), C("btnOk|btnCancel")}, ""},
        {"terminal edit", {C("tabSystemSetting"), C("optTerminalManager"), C("btnEditTerminal"), kEach, C("btnOk")}, ""},
        {"terminal deploy", {C("tabSystemSetting"), C("optTerminalManager"), C("btnDeployOrDelete"), kEach, C("btnOk|btnCancel")}, ""},
        {"terminal delete", {C("tabSystemSetting"), C("optTerminalManager"), C("btnDeleteTerminal|btnTerminalDelete"), C("btnOk|btnCancel")}, ""},
        {"stream settings", {C("btn_setting"), kEach, C("btnOk|btnCancel")}, ""},
        {"deployment", {C("tabSystemSetting"), C("btnDeploy"), C("btnClose")}, ""},
        {"rights add", {C("tabSystemSetting"), C("optRightManager"), C("btnAddUser"), C("combo_UserType"), K("Escape"), C("cbAll"),
                        C("btnOk")}, ""},
        {"rights edit", {C("tabSystemSetting"), C("optRightManager"), C("btnEditUserAuth"), C("btnClearAll"), C("btnOk")}, ""},
        {"rights delete", {C("tabSystemSetting"), C("optRightManager"), C("btnDeleteUserAuth"), C("btnOk|btnCancel")}, ""},
        // The library's upload, rename, download and delete.
        {"library upload", {C("tabLibraryManage"), C("btnUpLoadFile"), kEach, C("btnAdd|btnCancel")}, ""},
        {"library new folder", {C("tabLibraryManage"), C("btnNewFile"), F("editNewFileName"), C("btnAdd")}, ""},
        {"library folder rename", {C("tabLibraryManage"), C("btnEditFolder"), kEach, C("btnOk|btnAdd")}, ""},
        {"library folder delete", {C("tabLibraryManage"), C("btnDeleteFolder"), C("btnOk|btnCancel")}, ""},
        {"library file rename", {C("tabLibraryManage"), C("optFileAll"), C("btnEdit"), F("editRename"), C("btnOk")}, ""},
        {"library download", {C("tabLibraryManage"), C("btnDownLoad"), F("editFileName"), C("btnOk")}, ""},
        {"library delete", {C("tabLibraryManage"), C("btnDelete|btnRemoveFile"), C("btnOk|btnCancel")}, ""},
        {"library preview", {C("tabLibraryManage"), C("btnPreview"), K("Escape")}, ""},
        // The live page's source dialog, picker and a start and stop.
        {"live source", {C("tabLive"), C("optLocal"), C("btnAddLiving"), C("comboLivingType"), K("Escape"), kEach,
                         C("btnOk|btnCancel")}, ""},
        {"live picker", {C("tabLive"), C("btnSettingLiving"), C("cbAll"), C("btnOk")}, ""},
        {"live stream settings", {C("tabLive"), C("btnOtherLive"), C("btnClose")}, ""},
        {"live start and stop", {C("tabLive"), C("optLocal"), C("btnStartLiving"), C("btnOk"), C("btnStartLiving"),
                                 C("btnOk")}, ""},
        {"live relay", {C("tabLive"), C("optElse"), F("editURL"), C("btnStartLiving"), C("btnStartLiving"), C("btnOk")}, ""},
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
    const std::string& text = !given.empty() ? given : texts[chooser_.Between(0, static_cast<int>(texts.size()) - 1)];
    out.push_back(At(ActionKind::Click, field));
    out.push_back(Keys(ActionKind::Key, "ctrl+a"));
    out.push_back(text.empty() ? Keys(ActionKind::Key, "BackSpace") : Keys(ActionKind::Letters, text));
}

std::vector<Action> RecipeRunner::Play(const MapWindow& top, const Step& step) {
    std::vector<Action> out;
    if (step.kind == StepKind::Key) {
        out.push_back(Keys(ActionKind::Key, step.control));
    } else if (step.kind == StepKind::FillEach) {
        for (const MapControl* field : Usable(top, "", "Edit")) FillInto(*field, "", out);
    } else {
        const std::vector<const MapControl*> found = Usable(top, step.control);
        const MapControl& c = *found[chooser_.Between(0, static_cast<int>(found.size()) - 1)];
        if (step.kind == StepKind::Fill) FillInto(c, step.text, out);
        else out.push_back(At(step.kind == StepKind::RightClick ? ActionKind::RightClick : ActionKind::Click, c));
    }
    return out;
}

std::vector<Action> RecipeRunner::Next(const MapWindow& top, bool begin) {
    const std::vector<Recipe>& table = Recipes();
    if (current_ < 0) {
        if (!begin) return {};
        std::vector<int> ready;
        for (size_t i = 0; i < table.size(); ++i)
            if (CanAct(top, table[i].steps.front()) && (table[i].needs.empty() || !Usable(top, table[i].needs).empty()))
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
        step_ = 0;
        waited_ = 0;
        ++counts_[table[current_].name].begun;
    }
    const Recipe& recipe = table[current_];
    while (recipe.steps[step_].optional && !CanAct(top, recipe.steps[step_]) && step_ + 1 < recipe.steps.size())
        ++step_;
    const Step& step = recipe.steps[step_];
    if (!CanAct(top, step)) {
        if (++waited_ > kWaitTurns) Cut();
        return {};
    }
    std::vector<Action> actions = Play(top, step);
    waited_ = 0;
    if (++step_ == recipe.steps.size()) {
        ++counts_[recipe.name].done;
        current_ = -1;
    }
    return actions;
}

}  // namespace monkey
