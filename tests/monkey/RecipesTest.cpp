// The recipes' runner on maps made here: each recipe's steps played in order on windows that
// show their controls, a card's button waited for with the pointer over the card, a pause, and
// the counts kept as each recipe begins, ends or is given up.

#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Recipes.h"

namespace monkey {
namespace {

MapControl Control(const std::string& name, const std::string& cls, int x, int y,
                   bool visible = true) {
    MapControl c;
    c.name = name;
    c.cls = cls;
    c.x = x;
    c.y = y;
    c.w = 40;
    c.h = 20;
    c.enabled = true;
    c.visible = visible;
    return c;
}

const Recipe& Named(const std::string& name) {
    for (const Recipe& r : Recipes())
        if (r.name == name) return r;
    ADD_FAILURE() << "no recipe " << name;
    static const Recipe none;
    return none;
}

// Only that recipe can begin: a window with its first step's control alone.
MapWindow WindowFor(const std::string& control) {
    MapWindow w;
    w.id = 7;
    w.controls.push_back(Control(control, "Button", 10, 10));
    return w;
}

// Begins that recipe on a window with only its first step's control (others that begin there
// are begun and cut until it comes), and plays its first step.
std::vector<Action> Begin(RecipeRunner& runner, const std::string& name,
                          const std::string& control) {
    for (int turn = 0; turn < 500; ++turn) {
        std::vector<Action> a = runner.Next(WindowFor(control), "Pelimor", true);
        if (runner.CurrentName() == name) return a;
        runner.Cut();
    }
    ADD_FAILURE() << name << " did not begin";
    return {};
}

InputChooser::InkOf NoInk() {
    return [](const XWin&) { return std::vector<std::pair<int, int>>(); };
}

TEST(RecipesTest, NamesAreUniqueAndEveryRecipeCanBegin) {
    std::set<std::string> names;
    for (const Recipe& r : Recipes()) {
        EXPECT_TRUE(names.insert(r.name).second) << r.name;
        ASSERT_FALSE(r.steps.empty()) << r.name;
        EXPECT_NE(r.steps.back().kind, StepKind::Pause) << r.name;
    }
}

TEST(RecipesTest, ACardsButtonIsWaitedForWithThePointerHeldOverTheCard) {
    InputChooser chooser(1, {}, NoInk());
    RecipeRunner runner(chooser);
    const Recipe& terminalEdit = Named("terminal edit");
    ASSERT_EQ(terminalEdit.steps.size(), 5u);
    // The settings tab, then the terminals' tab.
    ASSERT_EQ(Begin(runner, "terminal edit", "tabSystemSetting").size(), 1u);
    const std::vector<Action> tab = runner.Next(WindowFor("optTerminalManager"), "Pelimor", true);
    ASSERT_EQ(tab.size(), 1u);
    EXPECT_EQ(tab[0].kind, ActionKind::Click);
    // Two cards, their buttons hidden: the pointer goes over one and stays there.
    MapWindow cards;
    cards.id = 7;
    cards.controls = {Control("12_0", "TerminalManagePanelUI", 100, 100),
                      Control("13_0", "TerminalManagePanelUI", 300, 100),
                      Control("btnEditTerminal", "Button", 0, 0, false)};
    std::vector<Action> first = runner.Next(cards, "Pelimor", true);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].kind, ActionKind::Move);
    for (int turn = 0; turn < 5; ++turn) {
        const std::vector<Action> again = runner.Next(cards, "Pelimor", true);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].x, first[0].x);
        EXPECT_EQ(again[0].y, first[0].y);
    }
    // The card under the pointer shows its button: clicked.
    cards.controls.back() = Control("btnEditTerminal", "Button", first[0].x - 5, first[0].y + 20);
    const std::vector<Action> click = runner.Next(cards, "Pelimor", true);
    ASSERT_EQ(click.size(), 1u);
    EXPECT_EQ(click[0].kind, ActionKind::Click);
    EXPECT_EQ(click[0].x, first[0].x - 5 + 20);
    EXPECT_EQ(runner.Counts().at("terminal edit").begun, 1);
}

TEST(RecipesTest, TypingWaitsForItsWindowAndTakesTheTextFromTheEnvironment) {
    setenv("MONKEY_UPLOAD_FILE", "/tmp/上传/a.mp3", 1);
    InputChooser chooser(2, {}, NoInk());
    RecipeRunner runner(chooser);
    MapWindow upload;
    upload.id = 9;
    upload.controls = {Control("btnSelectFile", "Button", 10, 10)};
    ASSERT_EQ(Begin(runner, "library upload", "tabLibraryManage").size(), 1u);
    ASSERT_EQ(runner.Next(WindowFor("btnUpLoadFile"), "Pelimor", true).size(), 1u);
    ASSERT_EQ(runner.Next(upload, "上传文件", true).size(), 1u);
    // The chooser is no kit window: no map, only its title.
    EXPECT_TRUE(runner.Next(MapWindow(), "上传文件", true).empty());
    const std::vector<Action> typed = runner.Next(MapWindow(), "选择文件1", true);
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].kind, ActionKind::Letters);
    EXPECT_EQ(typed[0].text, "/tmp/上传/a.mp3");
    const std::vector<Action> enter = runner.Next(MapWindow(), "选择文件1", true);
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(enter[0].text, "Return");
    unsetenv("MONKEY_UPLOAD_FILE");
}

// Random windows of the recipes' controls, begun, played, left waiting and cut: each recipe
// ends (done or given up) at most as often as it began, and a copy's end cuts the one running.
TEST(RecipesTest, NoRecipeEndsMoreOftenThanItBegan) {
    std::vector<std::string> names;
    for (const Recipe& r : Recipes())
        for (const Step& s : r.steps)
            if (!s.control.empty()) names.push_back(s.control.substr(0, s.control.find('|')));
    std::mt19937 random(5);
    InputChooser chooser(3, {}, NoInk());
    RecipeRunner runner(chooser);
    for (int turn = 0; turn < 20000; ++turn) {
        MapWindow w;
        w.id = 1;
        const int count = std::uniform_int_distribution<int>(0, 6)(random);
        for (int i = 0; i < count; ++i) {
            std::string name =
                names[std::uniform_int_distribution<size_t>(0, names.size() - 1)(random)];
            std::string cls = "Button";
            if (name.front() == '@') cls = name.substr(1), name = "7_0";
            if (name.back() == '*') name.back() = '3';
            w.controls.push_back(Control(name, cls, 10 * i, 10, random() % 4 != 0));
        }
        if (random() % 3 == 0) w.controls.push_back(Control("field", "Edit", 5, 5));
        runner.Next(w, random() % 10 == 0 ? "选择文件1" : "Pelimor", random() % 4 == 0);
        if (random() % 500 == 0) runner.Cut();
    }
    int begun = 0;
    for (const auto& [name, n] : runner.Counts()) {
        EXPECT_LE(n.done + n.cut, n.begun) << name;
        EXPECT_GE(n.done + n.cut + 1, n.begun) << name;
        begun += n.begun;
    }
    EXPECT_GT(begun, 100);
}

}  // namespace
}  // namespace monkey
