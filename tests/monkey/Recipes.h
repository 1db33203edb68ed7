#pragma once
// Short sequences the random-input run plays beside its random events, each a row of the
// table in Recipes.cpp: a name and steps by control name, found in the program's map of what
// can be clicked (ClickMap.h) of the window on top. A recipe begins where its first step (and
// what it needs) can act on the top window; each turn of the run then plays one step, waiting
// a while for its control to show (a dialog opening, a list loading) and given up when it
// does not. A control shown only under the pointer (a card's buttons) is waited for with the
// pointer held over what shows it. Texts typed into fields are valid, edge and hostile by turns.

#include <map>
#include <string>
#include <vector>

#include "ClickMap.h"
#include "InputChooser.h"

namespace monkey {

enum class StepKind {
    Click,        // one of the named controls
    DoubleClick,  // the same, twice
    RightClick,   // the same, with the right button
    Hover,        // the pointer held over it
    Fill,      // the named field: its text replaced by the step's, or else one of the texts below
    FillEach,  // every field of the top window, so
    Key,       // a key by its X name, wherever the focus is
    Type,      // the step's text typed wherever the focus is
    Pause,     // nothing for some turns (a live connecting), the random input going on
};

struct Step {
    StepKind kind = StepKind::Click;
    // Names apart by '|'; one ending in '*' is a prefix (names built from data), one starting
    // with '@' a class (the program's own controls, cards among them, are named by their data).
    std::string control;
    // What Fill or Type types, where a valid text is needed to go on; "$NAME": the value of
    // that environment variable (a path the run's world made).
    std::string text;
    bool optional = false;  // passed over when its control is not there (a mode's own rows)
    // Controls (named as above) that show the step's control while the pointer is over them.
    std::string hover;
    // The title or the kit's class of the top window the step waits for (a Key or Type into a
    // dialog that is not the kit's, such as the file chooser, has no control to wait for).
    std::string window;
    int turns = 0;  // of a pause
};

struct Recipe {
    std::string name;
    std::vector<Step> steps;
    // Controls that must be usable in the top window besides the first step's, to begin.
    std::string needs;
};

const std::vector<Recipe>& Recipes();
// What goes into a field: valid, empty, spaces, 200 characters, Chinese, emoji, markup.
const std::vector<std::string>& FieldTexts();

class RecipeRunner {
public:
    struct Count {
        int begun = 0, done = 0, cut = 0;
    };

    explicit RecipeRunner(InputChooser& chooser) : chooser_(chooser) {}

    // The actions of the next step on the top window (title: its X title); none while a step
    // waits for its control, or when no recipe runs and none may or can begin (begin: one may
    // begin now). A step waiting with the pointer over what shows its control moves it there.
    std::vector<Action> Next(const MapWindow& top, const std::string& title, bool begin);
    bool Running() const { return current_ >= 0; }
    // Turns the running step has waited for its control.
    int Waited() const { return waited_; }
    std::string CurrentName() const;
    // Ends the one that runs (the copy ended, or the top window has no map), as cut.
    void Cut();
    // Only the recipe of that name begins from now on (a look at one recipe); empty: any.
    void Only(const std::string& name) { only_ = name; }
    const std::map<std::string, Count>& Counts() const { return counts_; }

private:
    std::vector<Action> Play(const MapWindow& top, const Step& step);
    void FillInto(const MapControl& field, const std::string& given, std::vector<Action>& out);
    bool Hovering(const MapWindow& top, const Step& step, std::vector<Action>& out);

    InputChooser& chooser_;
    int current_ = -1;
    size_t step_ = 0;
    int waited_ = 0;
    int hoverX_ = -1, hoverY_ = -1;  // where the waiting step holds the pointer
    // The recipe begun last, on which window, and how many times in a row there.
    int last_ = -1;
    unsigned long lastWindow_ = 0;
    int repeats_ = 0;
    std::map<std::string, Count> counts_;
    std::string only_;
};

}  // namespace monkey
