/*
 * Counts how often windows, tabs and recipes were reached, all in one list of rows. The
 * constructor lays out the window rows and then the tab rows; Recipe appends its own behind them.
 * Matches and tabs find their rows by index, so rows may be added at the end but not moved or
 * removed. Missing and Table only read the counts.
 */
#include "Coverage.h"

#include <algorithm>
#include <cstdio>

namespace monkey {
namespace {

// Windows the program titles itself (the heading is then not the X title), or whose heading
// another window shares: the X role the kit gives them and the titles they show.
struct ProgramName {
    const char* skin;
    const char* role;
    std::vector<std::string> titles;
};
// Empty titles keep the skin's heading as the title and set just the role.
const ProgramName kProgramNames[] = {
    {"MainFrameWnd.xml", "CMainFrameWnd", {"Pelimor"}},
    {"MainFrameWnd-Small.xml", "CMainFrameWnd", {"Pelimor"}},
    {"LoginWndUI.xml", "LoginWnd", {"登录Pelimor"}},
    {"MyMessageBox.xml", "MyMessageBoxWnd", {"Pelimor提示框"}},
    {"OtherLiveWnd.xml", "COtherLiveWnd", {"Pelimor-第三方直播"}},
    {"AddBroadcast.xml", "AddBroadcastWnd", {"新建广播", "发布紧急通知", "新建上下课铃声", "编辑广播"}},
    // Adding and editing an area.
    {"AddArea.xml", "AddAreaWndUI", {"添加区域", "编辑区域"}},
    // The upload's progress window, titled by the library page.
    {"UploadWnd.xml", "UploadWndUI", {"上传文件窗口"}},
    {"UploadFileWnd.xml", "NewFileWndUI", {}},
};

}  // namespace

Coverage::Coverage(const std::vector<SkinWindow>& windows, const std::vector<std::string>& tabs) {
    // One row per distinct window: skins that show as the same window (the frame's two
    // sizes) share it.
    std::vector<std::pair<Match, std::string>> found;
    for (const SkinWindow& w : windows)
        for (const std::string& skin : w.skins) {
            // Without an entry in kProgramNames a window is known by its heading alone, under any
            // role.
            Match m{"", {w.caption}, 0};
            for (const ProgramName& p : kProgramNames)
                if (skin == p.skin) {
                    m.role = p.role;
                    if (!p.titles.empty()) m.titles = p.titles;
                }
            auto same = std::find_if(matches_.begin(), matches_.end(), [&m](const Match& other) {
                return other.role == m.role && other.titles == m.titles;
            });
            // A skin with the same role and titles joins the existing row, which keeps the first
            // skin's heading.
            if (same != matches_.end()) {
                rows_[same->row].name += ", " + skin;
                continue;
            }
            // Taken before the push, so it is the index of the row added next.
            m.row = rows_.size();
            rows_.push_back({"window", w.caption + " (" + (m.role.empty() ? "" : m.role + ", ") + skin, 0});
            matches_.push_back(std::move(m));
        }
    // The bracket stays open while skins can still join a row. It is closed before the tabs are
    // added, so they don't get one.
    for (CoverageRow& r : rows_) r.name += ")";
    firstTab_ = rows_.size();
    tabs_ = tabs.size();
    for (const std::string& t : tabs) rows_.push_back({"tab", t, 0});
}

// Titles must be equal in full. The search goes on after a hit, so each row that fits is counted.
void Coverage::Window(const std::string& role, const std::string& title) {
    for (const Match& m : matches_)
        if ((m.role.empty() || m.role == role) &&
            std::find(m.titles.begin(), m.titles.end(), title) != m.titles.end())
            ++rows_[m.row].count;
}

void Coverage::Tab(int index) {
    if (index >= 0 && static_cast<size_t>(index) < tabs_) ++rows_[firstTab_ + index].count;
}

void Coverage::Recipe(const std::string& name, int count) {
    for (CoverageRow& r : rows_)
        if (r.kind == "recipe" && r.name == name) {
            r.count += count;
            return;
        }
    rows_.push_back({"recipe", name, count});
}

std::vector<std::string> Coverage::Missing() const {
    std::vector<std::string> out;
    for (const CoverageRow& r : rows_)
        if (r.count == 0) out.push_back(r.kind + " " + r.name);
    return out;
}

std::string Coverage::Table() const {
    std::string out;
    for (const char* kind : {"window", "tab", "recipe"}) {
        int all = 0, reached = 0;
        for (const CoverageRow& r : rows_)
            if (r.kind == kind) {
                ++all;
                reached += r.count > 0;
            }
        char line[96];
        // The summary is still empty for the first kind, which decides the comma; that is why the
        // heading is put before it only after the loop.
        std::snprintf(line, sizeof line, "%s%ss %d of %d", out.empty() ? "" : ", ", kind, reached, all);
        out += line;
    }
    out = "monkey: coverage, reached: " + out + "\n";
    for (const CoverageRow& r : rows_) {
        char line[64];
        std::snprintf(line, sizeof line, "  %-6s %-3s %6d  ", r.kind.c_str(), r.count > 0 ? "yes" : "NO", r.count);
        // The name is added outside the fixed buffer, so a long list of skins isn't cut.
        out += line + r.name + "\n";
    }
    return out;
}

}  // namespace monkey
