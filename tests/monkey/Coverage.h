#pragma once
// What a run reached of what the program can show: its top-level windows (from the skins,
// SkinWindows.h), the frame's tabs and the recipes run beside the random input, each with
// how often. Printed at the end of every run; a run may be asked to reach all of it.

#include <string>
#include <vector>

#include "SkinWindows.h"

namespace monkey {

struct CoverageRow {
    std::string kind;  // "window", "tab" or "recipe"
    std::string name;  // shown in the table
    int count = 0;     // turns on top, or runs; a tab counts its turns shown
};

class Coverage {
public:
    // One row per window the program can open; the titles and X roles the program gives a
    // window instead of its heading decide which reached window is which.
    explicit Coverage(const std::vector<SkinWindow>& windows, const std::vector<std::string>& tabs);

    // A top window of the program, by its X role and title, once per turn on top.
    void Window(const std::string& role, const std::string& title);
    void Tab(int index);
    // Count 0 lists a recipe that has not run yet.
    void Recipe(const std::string& name, int count);

    const std::vector<CoverageRow>& Rows() const { return rows_; }
    std::vector<std::string> Missing() const;  // "kind name" of each row never reached
    std::string Table() const;

private:
    struct Match {
        std::string role;                 // empty: any
        std::vector<std::string> titles;  // of the X window
        size_t row;
    };
    std::vector<CoverageRow> rows_;
    std::vector<Match> matches_;
    size_t firstTab_ = 0, tabs_ = 0;
};

}  // namespace monkey
