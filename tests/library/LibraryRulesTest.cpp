// The library's rules without a window: the card grid by screen width, file kinds, card
// pictures, state looks, size texts, name splits, safe local names and free targets.

#include <gtest/gtest.h>
#include <set>
#include <string>

#include "CommonTools/CodePage.h"
#include "library/CUploadFileWndUI.h"
#include "library/FileKind.h"
#include "library/FileNames.h"
#include "library/LibraryCardGrid.h"
#include "platform/strings/Utf8Wide.h"

namespace {

// Turns a wide name into UTF-8 so failure messages can stream it as text. The long-name case also
// uses it to count bytes instead of wide characters.
std::string Narrow(const std::wstring& w) { return platform::WideToUtf8(w); }

// Where the cards stand is the shared grid's (tests/shell_tables); here the tile height.
TEST(CardGrid, TileHeightFollowsTheScreenWidth) {
    // One row takes 154 + 10 = 164, as for 8 cards; 10 cards need a second row and a gap: 2 * 154
    // + 40 + 10 = 358.
    EXPECT_EQ(TileHeight(10, 1920), 358);
    EXPECT_EQ(TileHeight(8, 1920), 164);
    // No cards means no height at all, not even the 10 a row adds.
    EXPECT_EQ(TileHeight(0, 1920), 0);
    // The gap grows with the spare width, in integer division: 986 / 4 = 246, less 180 leaves 66,
    // so the total is 384.
    EXPECT_EQ(TileHeight(6, 1366), 2 * 154 + (986 / 4 - 180) + 10);
    // Narrow screens keep one column without dividing by zero.
    for (int width : {589, 400, 395, 200, 0, -50})
        EXPECT_GE(TileHeight(3, width), 3 * kLibraryCards.cardHeight) << width;
}

// Case is ignored and just the part after the last dot counts, so "a.b.jpeg" is a picture and
// ".wav" is a sound. Kind 0 has two pictures: one for names without a dot, another for a dot
// followed by an unknown or empty extension.
TEST(FileKinds, ByExtensionPictureAndState) {
    struct Case {
        const wchar_t* name;
        int kind;
        const wchar_t* icon;
    } cases[] = {
        {L"Song.MP3", 3, L"web/音频.png"},      {L"clip.mov", 4, L"web/视频.png"},
        {L"notes", 0, L"web/未知文件背景.png"}, {L"archive.zip", 0, L"web/非法文件.png"},
        {L"ends.", 0, L"web/非法文件.png"},     {L"report.PDF", 1, L"web/文本.png"},
        {L"a.b.jpeg", 2, L"web/图片.png"},      {L"slides.pptx", 1, L"web/文本.png"},
        {L"x.RMVB", 4, L"web/视频.png"},        {L"tar.gz", 0, L"web/非法文件.png"},
        {L".wav", 3, L"web/音频.png"},          {L"", 0, L"web/未知文件背景.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileKindFromExtension(c.name), c.kind) << Narrow(c.name);
        EXPECT_EQ(FileIconFor(c.name), c.icon) << Narrow(c.name);
    }
}

// A state outside the known ones keeps its own text in white, and so does an empty one. Sizes
// divide by 1048576: 1536000 bytes give 1.4648, shown as 1.46.
TEST(FileKinds, StateLooksAndSizes) {
    struct State {
        const wchar_t* state;
        const wchar_t* text;
        DWORD color;
    } states[] = {
        {L"已转码", L"已转码", 0x828C8D},
        {L"转码失败", L"转码失败", 0xC31111},
        {L"文件不存在", L"文件不存在", 0xC31111},
        {L"转码中", L"正在转码...", 0x05E6BF},
        {L"", L"", 0xFFFFFF},
        {L"排队", L"排队", 0xFFFFFF},
    };
    for (const State& s : states) {
        const StateLook look = LookOfState(s.state);
        EXPECT_EQ(look.text, s.text) << Narrow(s.state);
        EXPECT_EQ(look.color, s.color) << Narrow(s.state);
    }
    struct Size {
        float bytes;
        const wchar_t* text;
    } sizes[] = {{1048576.0f, L"1.00Mb"},
                 {1536000.0f, L"1.46Mb"},
                 {0.0f, L"0.00Mb"},
                 {209715200.0f, L"200.00Mb"}};
    for (const Size& s : sizes) EXPECT_EQ(FormatSizeMb(s.bytes), s.text) << s.bytes;
}

// The dot stays with the suffix, so stem plus suffix gives the name back, even for ".hidden"
// (empty stem) and "ends." (suffix ".").
TEST(FileNames, SplitAtTheLastDot) {
    struct Case {
        const wchar_t *name, *stem, *suffix;
    } cases[] = {
        {L"report.pdf", L"report", L".pdf"}, {L"archive.tar.gz", L"archive.tar", L".gz"},
        {L"readme", L"readme", L""},         {L"term.2", L"term", L".2"},
        {L".hidden", L"", L".hidden"},       {L"ends.", L"ends", L"."},
    };
    for (const Case& c : cases) {
        const NameParts parts = SplitAtLastDot(c.name);
        EXPECT_EQ(parts.stem, c.stem) << Narrow(c.name);
        EXPECT_EQ(parts.suffix, c.suffix) << Narrow(c.name);
    }
}

// Both slash kinds separate folders and the last part is kept. When that part is empty or "..",
// the name becomes "download"; control characters are dropped from within a name.
TEST(FileNames, ServerNamesBecomeSafeBaseNames) {
    struct Case {
        std::wstring name, safe;
    } cases[] = {
        {L"../x", L"x"},
        {L"a/b", L"b"},
        {L"..\\..\\evil.mp3", L"evil.mp3"},
        {L"/etc/passwd", L"passwd"},
        {L"CON", L"CON"},
        {L"", L"download"},
        {L"..", L"download"},
        {L"a/..", L"download"},
        {L"dir/", L"download"},
        {std::wstring(L"bad\x01\x1fname\x7f.mp3"), L"badname.mp3"},
        {L"上课铃.mp3", L"上课铃.mp3"},
    };
    for (const Case& c : cases) EXPECT_EQ(SafeBaseName(c.name), c.safe) << Narrow(c.name);

    // 广 takes three bytes in UTF-8, so this name has 200 * 3 + 4 = 604 bytes, while Linux file
    // systems commonly allow 255 per name.
    const std::wstring longName = std::wstring(200, L'广') + L".mp3";
    const std::wstring cut = SafeBaseName(longName);
    EXPECT_LE(Narrow(cut).size(), 255u);
    // The cut must come out of the stem: losing the extension would change the file's kind.
    EXPECT_EQ(cut.substr(cut.size() - 4), L".mp3");
}

TEST(FileNames, UniqueTargetCountsUp) {
    const std::set<std::wstring> taken = {L"/d/song.mp3", L"/d/song(1).mp3", L"/d/readme"};
    // The lookup is passed in, so a set stands for the disk and no file is touched.
    auto exists = [&](const std::wstring& p) { return taken.count(p) > 0; };
    EXPECT_EQ(UniqueTarget(L"/d", L"song", L".mp3", exists), L"/d/song(2).mp3");
    // A folder that already ends in a slash must not get a second one.
    EXPECT_EQ(UniqueTarget(L"/d/", L"song", L".mp3", exists), L"/d/song(2).mp3");
    EXPECT_EQ(UniqueTarget(L"/d", L"readme", L"", exists), L"/d/readme(1)");
    EXPECT_EQ(UniqueTarget(L"/d", L"new", L".txt", exists), L"/d/new.txt");
}

// Sizes are summed in KB and turn to whole MB from 1024 on, rounding down: 1536 / 1024 gives 1.
// The space before the bracket comes from the name list, so an empty list has none.
TEST(UploadChoice, NamesAndSizeSum) {
    EXPECT_EQ(UploadChoiceText(L"a.mp3 b.mp3 c.mp3 ", 300 + 500 + 100),
              L"a.mp3 b.mp3 c.mp3 (900KB)");
    EXPECT_EQ(UploadChoiceText(L"x ", 2048), L"x (2MB)");
    EXPECT_EQ(UploadChoiceText(L"x ", 1536), L"x (1MB)");
    EXPECT_EQ(UploadChoiceText(L"", 0), L"(0KB)");
    EXPECT_EQ(UploadChoiceText(L"y ", 1023), L"y (1023KB)");
}

}  // namespace
