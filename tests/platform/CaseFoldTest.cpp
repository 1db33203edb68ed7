// The one case-blind match: which searches find which names, across scripts.

#include <gtest/gtest.h>

#include "platform/strings/CaseFold.h"
#include "platform/strings/Utf8Wide.h"

namespace {

struct Case {
    const wchar_t* text;
    const wchar_t* search;
    bool found;
};

}  // namespace

TEST(CaseFold, SearchesFindNamesWhateverTheirLetterCase) {
    const Case cases[] = {
        // ASCII, both ways, and what case does not mend.
        {L"Morning Bell.MP3", L"bell.mp3", true},
        {L"morning bell.mp3", L"BELL", true},
        {L"Morning Bell.MP3", L"bells", false},
        {L"Room 101", L"room 101", true},
        // Latin letters with accents.
        {L"ÄRGER.mp3", L"ärger", true},
        {L"ärger.mp3", L"ÄR", true},
        {L"Señor", L"SEÑOR", true},
        {L"Élève", L"élÈVE", true},
        {L"Łódź", L"ŁÓDŹ", true},
        {L"Ärger", L"arger", false},  // an accent is a different letter, not a case
        // Greek, final sigma included, and Cyrillic.
        {L"ΣΟΦΙΑ", L"σοφια", true},
        {L"ΟΔΟΣ", L"οδος", true},
        {L"Οδός", L"ΟΔΌΣ", true},
        {L"Школа №5", L"школа", true},
        {L"ёлка", L"ЁЛКА", true},
        // CJK has no case: found as written, never by another character.
        {L"校歌 2026.mp3", L"校歌", true},
        {L"一号楼终端", L"号楼", true},
        {L"一号楼终端", L"二号楼", false},
        {L"操场A区", L"操场a", true},
        // Full-width letters fold among themselves, not into ASCII.
        {L"ＡＢＣ广播", L"ａｂｃ", true},
        {L"ＡＢＣ广播", L"abc", false},
        // Outside the first plane, and the empty search.
        {L"\U00010400", L"\U00010428", true},
        {L"任何名字", L"", true},
        {L"", L"a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.text) + " / " + platform::WideToUtf8(c.search));
        EXPECT_EQ(platform::ContainsCaseBlind(c.text, c.search), c.found);
    }
}

TEST(CaseFold, FoldsLettersAndKeepsEverythingElse) {
    EXPECT_EQ(platform::FoldCase(L"ABC Äß ΣΣς ДЖ ＡＺ 校歌 1-2_3.MP3"),
              L"abc äß σσσ дж ａｚ 校歌 1-2_3.mp3");
    // Folding twice changes nothing more.
    const std::wstring once = platform::FoldCase(L"ÅNGSTRÖM Ωmega ſ");
    EXPECT_EQ(platform::FoldCase(once), once);
    EXPECT_EQ(once, L"ångström ωmega s");
}

TEST(CaseFold, WholeTextsMatchLetterCaseAside) {
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    } cases[] = {
        {L"GetUserInfo", L"getuserinfo", true},
        {L"Zhang.San", L"ZHANG.SAN", true},
        {L"Élève", L"élÈVE", true},
        {L"ΟΔΟΣ", L"οδος", true},
        {L"admin", L"admin1", false},
        {L"admin", L"", false},
        {L"一号楼", L"一号楼", true},
        {L"ＡＢＣ", L"abc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.a) + " / " + platform::WideToUtf8(c.b));
        EXPECT_EQ(platform::SameCaseBlind(c.a, c.b), c.same);
    }
}

// The machine's own names: only ASCII letters fold; the bytes of other characters never do,
// so a GBK or UTF-8 name is never read as another.
TEST(CaseFold, AsciiNamesFoldOnlyAsciiLetters) {
    EXPECT_EQ(platform::LowerAscii("HTTP://Host:8080/Ä"), "http://host:8080/Ä");
    EXPECT_EQ(platform::UpperAscii("ab-12_cd\xb9\xe3"), "AB-12_CD\xb9\xe3");
    EXPECT_TRUE(platform::SameAsciiCaseBlind("[Setting]", "[SETTING]"));
    EXPECT_FALSE(platform::SameAsciiCaseBlind("\xc3\x84", "\xc3\xa4"));  // Ä and ä in UTF-8
    EXPECT_FALSE(platform::SameAsciiCaseBlind("key", "keys"));
}
