// What the skins and the code name must be there: every picture a skin file or the code names
// exists under skin/ (a missing one draws nothing, silently), and every control a window's
// Notify table dispatches on is made by some skin or by the code (a renamed control would drop
// its clicks silently). The pictures whose meaning is their label are checked for what they
// show.

#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path Source() { return fs::path(std::getenv("PELIMOR_SOURCE_DIR")); }
fs::path Skin() { return Source() / "skin"; }

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Unescape(std::string v) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"&quot;", "\""},
                                   {"&apos;", "'"},
                                   {"&lt;", "<"},
                                   {"&gt;", ">"},
                                   {"&amp;", "&"}}) {
        for (std::size_t at = v.find(from); at != std::string::npos; at = v.find(from, at))
            v.replace(at, from.size(), to), at += to.size();
    }
    return v;
}

std::vector<fs::path> FilesUnder(const fs::path& dir, const std::vector<std::string>& exts) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            for (const std::string& ext : exts)
                if (e.path().extension() == ext) out.push_back(e.path());
    return out;
}

std::vector<fs::path> Code() {
    std::vector<fs::path> out;
    for (const char* dir : {"admin", "app", "broadcast", "library", "live", "shell", "sendaway"})
        for (const fs::path& p : FilesUnder(Source() / dir, {".cpp", ".h"})) out.push_back(p);
    return out;
}

// The picture of an image attribute's value: "file='x.png' dest=…" or the bare path.
std::string PictureOf(const std::string& value) {
    static const std::regex file(R"(file='([^']*)'?)");
    std::smatch m;
    if (std::regex_search(value, m, file)) return m[1];
    std::string v = value;
    if (v.find_first_of("='\"") != std::string::npos) return std::string();
    while (!v.empty() && v.front() == ' ') v.erase(v.begin());
    while (!v.empty() && v.back() == ' ') v.pop_back();
    return v.find(' ') == std::string::npos ? v : std::string();
}

// Every picture an attribute list names (skin text, or the list a Default carries).
void PicturesOfAttributes(const std::string& text, std::set<std::string>& out) {
    static const std::regex attr(R"re(([A-Za-z]*image)="([^"]*)")re");
    static const std::regex defaults(R"re(value="([^"]*)")re");
    for (std::sregex_iterator it(text.begin(), text.end(), attr), end; it != end; ++it) {
        const std::string p = PictureOf(Unescape((*it)[2]));
        if (!p.empty()) out.insert(p);
    }
    for (std::sregex_iterator it(text.begin(), text.end(), defaults), end; it != end; ++it) {
        const std::string inner = Unescape((*it)[1]);
        if (inner.find("image=") != std::string::npos) PicturesOfAttributes(inner, out);
    }
}

// The string literals of a source text, escapes undone.
std::vector<std::string> Literals(const std::string& code) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] != '"' || (i > 0 && code[i - 1] == '\'')) continue;
        if (i >= 2 && code[i - 1] == '(' && code[i - 2] == 'R') {  // raw strings: skip
            const std::size_t end = code.find(")\"", i);
            if (end == std::string::npos) break;
            i = end + 1;
            continue;
        }
        std::string lit;
        std::size_t j = i + 1;
        for (; j < code.size() && code[j] != '"' && code[j] != '\n'; ++j) {
            if (code[j] == '\\' && j + 1 < code.size()) ++j;
            lit += code[j];
        }
        out.push_back(lit);
        i = j;
    }
    return out;
}

bool IsPictureName(const std::string& s) {
    static const std::regex picture(R"(^[^*|;:/ ][^*|; ]*\.(png|gif|jpg|bmp)$)");
    return std::regex_match(s, picture);
}

// Pictures the code names: whole paths, and the file names it joins to a folder it holds apart.
void PicturesOfCode(const std::string& code, std::set<std::string>& paths,
                    std::set<std::string>& tails) {
    static const std::regex token(R"re((?:^|[\s='"])([^\s='"]+\.(?:png|gif|jpg|bmp)))re");
    // Pictures fetched into the user's cache are no skin's.
    static const std::regex cached(R"re(CacheFile\(L"[^"]*"\))re");
    for (const std::string& lit : Literals(std::regex_replace(code, cached, "CacheFile()"))) {
        std::set<std::string> found;
        PicturesOfAttributes(lit, found);
        const std::string p = PictureOf(lit);
        if (!p.empty()) found.insert(p);
        for (std::sregex_iterator it(lit.begin(), lit.end(), token), end; it != end; ++it)
            found.insert((*it)[1]);
        for (const std::string& f : found) {
            if (!IsPictureName(f)) continue;
            (f.find('/') == std::string::npos ? tails : paths).insert(f);
        }
    }
}

std::string Names(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += "\n  " + x;
    return s;
}

}  // namespace

TEST(SkinReferences, EveryPictureASkinNamesExists) {
    std::vector<std::string> missing;
    int seen = 0;
    for (const fs::path& xml : FilesUnder(Skin(), {".xml"})) {
        std::set<std::string> pictures;
        PicturesOfAttributes(Read(xml), pictures);
        for (const std::string& p : pictures) {
            ++seen;
            if (!fs::is_regular_file(Skin() / fs::u8path(p)))
                missing.push_back(fs::relative(xml, Skin()).string() + ": " + p);
        }
    }
    EXPECT_GT(seen, 100);
    EXPECT_TRUE(missing.empty()) << "pictures missing under skin/:" << Names(missing);
}

TEST(SkinReferences, EveryPictureTheCodeNamesExists) {
    std::set<std::string> paths, tails;
    for (const fs::path& file : Code()) PicturesOfCode(Read(file), paths, tails);
    EXPECT_GT(paths.size(), 80u);
    std::vector<std::string> missing;
    for (const std::string& p : paths)
        if (!fs::is_regular_file(Skin() / fs::u8path(p))) missing.push_back(p);
    // A bare file name is joined to one of the skin's folders in code: some folder holds it.
    std::set<std::string> present;
    for (const fs::path& f : FilesUnder(Skin(), {".png", ".gif", ".jpg", ".bmp"}))
        present.insert(f.filename().u8string());
    for (const std::string& t : tails) {
        bool found = present.count(t) > 0;
        for (const std::string& have : present)
            if (!found && have.size() > t.size() &&
                have.compare(have.size() - t.size(), t.size(), t) == 0)
                found = true;  // a suffix the code adds to a stem ("原始.png")
        if (!found) missing.push_back(t + " (in any folder)");
    }
    EXPECT_TRUE(missing.empty()) << "pictures the code names, missing under skin/:"
                                 << Names(missing);
}

TEST(SkinReferences, EveryControlANotifyTableNamesIsMade) {
    // Names the skins give.
    std::set<std::string> made;
    std::vector<std::string> prefixes;
    static const std::regex skinName(R"re(\bname="([^"]+)")re");
    for (const fs::path& xml : FilesUnder(Skin(), {".xml"})) {
        const std::string text = Read(xml);
        for (std::sregex_iterator it(text.begin(), text.end(), skinName), end; it != end; ++it)
            made.insert((*it)[1]);
    }
    // Names the code gives to what it builds: {L"name", L"x"}, SetName(L"x") (or one of two by
    // a condition), name="x" in an attribute list; followed by "+", the literal is the start of names built from data.
    static const std::regex codeName(
        R"re((?:L"name",\s*|SetName\(|Add\w*\([^;\n]*?,\s*|\w*(?:Button|Box)\()L"([A-Za-z_][A-Za-z0-9_]*)"(\s*\+)?)re");
    // A name joined from a start, a part from data and an end: L"btn" + part + L"Up".
    static const std::regex joined(
        R"re(L"([A-Za-z_][A-Za-z0-9_]*)"\s*\+\s*\w+\s*\+\s*L"([A-Za-z0-9_]+)")re");
    std::vector<std::pair<std::string, std::string>> ends;
    // One of two names by a condition: SetName(shown ? L"a" : L"b").
    static const std::regex chosenName(
        R"re(SetName\([^;\n?]*\?\s*L"([A-Za-z_][A-Za-z0-9_]*)"\s*:\s*L"([A-Za-z_][A-Za-z0-9_]*)")re");
    static const std::regex listName(R"re(name=\\"([A-Za-z_][A-Za-z0-9_]*)\\")re");
    // A table of what to build, one control a row: its name first, its looks after it.
    static const std::regex specName(R"re(\{\s*L"([A-Za-z_][A-Za-z0-9_]*)",\s*L")re");
    // A name kept as a constant, whole or as the start of names built from data.
    static const std::regex constName(
        R"re(constexpr\s+const\s+wchar_t\s+k\w+\[\]\s*=\s*L"([A-Za-z_][A-Za-z0-9_]*)")re");
    struct Row {
        std::string file, name;
        bool prefix;
    };
    std::vector<Row> rows;
    static const std::regex table(R"(NotifyRow\s+\w+::\w+\[\]\s*=\s*\{([\s\S]*?)\n\};)");
    static const std::regex row(R"re(\{\s*L"([^"]+)",\s*[^,]+,\s*&[\w:]+\s*(,\s*kit::NameMatch::Prefix)?\s*\})re");
    for (const fs::path& file : Code()) {
        const std::string code = Read(file);
        for (std::sregex_iterator it(code.begin(), code.end(), codeName), end; it != end; ++it) {
            if ((*it)[2].matched)
                prefixes.push_back((*it)[1]);
            else
                made.insert((*it)[1]);
        }
        for (std::sregex_iterator it(code.begin(), code.end(), chosenName), end; it != end; ++it) {
            made.insert((*it)[1]);
            made.insert((*it)[2]);
        }
        for (const std::regex* re : {&listName, &specName})
            for (std::sregex_iterator it(code.begin(), code.end(), *re), end; it != end; ++it)
                made.insert((*it)[1]);
        for (std::sregex_iterator it(code.begin(), code.end(), constName), end; it != end; ++it)
            prefixes.push_back((*it)[1]);
        for (std::sregex_iterator it(code.begin(), code.end(), joined), end; it != end; ++it)
            ends.emplace_back((*it)[1], (*it)[2]);
        for (std::sregex_iterator t(code.begin(), code.end(), table), end; t != end; ++t) {
            const std::string body = (*t)[1];
            for (std::sregex_iterator r(body.begin(), body.end(), row); r != end; ++r)
                rows.push_back({fs::relative(file, Source()).string(), (*r)[1], (*r)[2].matched});
        }
    }
    EXPECT_GT(rows.size(), 150u) << "the tables were not read";
    // Rows for controls that only some skins give, which ours do without: the terminal card
    // switches through its "BtnOnOff" button, and the view filters terminals by its options.
    const std::set<std::string> optional = {"cbOnOff", "comboTerminalStatus"};
    std::vector<std::string> unmade;
    for (const Row& r : rows) {
        if (optional.count(r.name)) continue;
        bool found = !r.prefix && made.count(r.name);
        if (!found)
            for (const std::string& m : made)
                if (m.compare(0, r.name.size(), r.name) == 0 && (r.prefix || m == r.name))
                    found = true;
        // A start too short to tell one control from another ("btn") vouches for nothing.
        if (!found)
            for (const std::string& p : prefixes)
                if ((p.size() > 4 && r.name.compare(0, p.size(), p) == 0) ||
                    (r.prefix && p.compare(0, r.name.size(), r.name) == 0))
                    found = true;
        if (!found)
            for (const auto& [start, tail] : ends)
                if (r.name.size() > start.size() + tail.size() &&
                    r.name.compare(0, start.size(), start) == 0 &&
                    r.name.compare(r.name.size() - tail.size(), tail.size(), tail) == 0)
                    found = true;
        if (!found) unmade.push_back(r.file + ": " + r.name);
    }
    EXPECT_TRUE(unmade.empty()) << "controls a Notify table names that nothing makes:"
                                << Names(unmade);
}

namespace {

QImage Picture(const char* path) {
    return QImage(QString::fromStdString((Skin() / fs::u8path(path)).string()));
}

// Opaque strokes met along a row or a column.
int Strokes(const QImage& img, bool row, int at, bool dark) {
    int strokes = 0;
    bool in = false;
    const int n = row ? img.width() : img.height();
    for (int i = 0; i < n; ++i) {
        const QColor c = img.pixelColor(row ? i : at, row ? at : i);
        const bool ink = c.alpha() > 128 && (!dark || c.lightness() < 200);
        if (ink && !in) ++strokes;
        in = ink;
    }
    return strokes;
}

}  // namespace

// An audio terminal's card shows "web/Video.png" and a video terminal's "web/Music.png": each
// is drawn as what it stands for there, a loudspeaker and a screen.
TEST(SkinPictures, TerminalTypesShowWhatTheyLabel) {
    const QImage audio = Picture("web/Video.png");
    const QImage video = Picture("web/Music.png");
    ASSERT_FALSE(audio.isNull());
    ASSERT_FALSE(video.isNull());
    // Across its middle: the loudspeaker, then two sound waves.
    EXPECT_EQ(Strokes(audio, true, audio.height() / 2, false), 3) << "not a loudspeaker";
    // Down its left part: the screen's frame above and below its light face.
    EXPECT_EQ(Strokes(video, false, 6, true), 2) << "not a screen";
    EXPECT_EQ(Strokes(video, false, 18, true), 2) << "not a screen";
}
