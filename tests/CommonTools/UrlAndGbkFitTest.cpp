// Names inside addresses, and whether a typed text survives GBK.
#include <gtest/gtest.h>

#include "CommonTools/GbkFit.h"
#include "CommonTools/UrlText.h"

using namespace CommonTools;

namespace {

// The two encoders part ways at the slash: PercentEncode takes the text as one name and turns it
// into %2F, while PercentEncodePath keeps it as a separator. Both work on UTF-8 bytes, so 校
// becomes %E6%A0%A1, and both turn a plain % into %25, so text that is already escaped must not be
// passed in again.
TEST(UrlText, NamesAndPathsAreEncodedOnce) {
    struct Case {
        const char* text;
        const char* name;  // PercentEncode
        const char* path;  // PercentEncodePath
    } cases[] = {
        {"a#b.mp3", "a%23b.mp3", "a%23b.mp3"},
        {"what?.mp3", "what%3F.mp3", "what%3F.mp3"},
        {"50%.mp3", "50%25.mp3", "50%25.mp3"},
        {"a b&c.mp3", "a%20b%26c.mp3", "a%20b%26c.mp3"},
        {"x+y=z", "x%2By%3Dz", "x%2By%3Dz"},
        {"校歌 2026.mp3", "%E6%A0%A1%E6%AD%8C%202026.mp3", "%E6%A0%A1%E6%AD%8C%202026.mp3"},
        {"Resource/Files/7/a#b.mp3", "Resource%2FFiles%2F7%2Fa%23b.mp3",
         "Resource/Files/7/a%23b.mp3"},
        {"/lead//double/", "%2Flead%2F%2Fdouble%2F", "/lead//double/"},
        {"Müller ñ🎵", "M%C3%BCller%20%C3%B1%F0%9F%8E%B5", "M%C3%BCller%20%C3%B1%F0%9F%8E%B5"},
        {"-._~AZaz09", "-._~AZaz09", "-._~AZaz09"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PercentEncode(c.text), c.name) << c.text;
        EXPECT_EQ(PercentEncodePath(c.text), c.path) << c.text;
    }
}

// Slashes on both sides of the joint collapse into one, however many there are. A sub-path in the
// base and a query in the path come through as they are.
TEST(UrlText, AddressesJoinWithOneSlash) {
    struct Case {
        const char* base;
        const char* path;
        const char* url;
    } cases[] = {
        {"http://s:8/", "editor/liveSetting.html", "http://s:8/editor/liveSetting.html"},
        {"http://s:8/", "/editor/liveSetting.html", "http://s:8/editor/liveSetting.html"},
        {"http://s:8", "editor/x.html", "http://s:8/editor/x.html"},
        {"http://s:8//", "//api/x", "http://s:8/api/x"},
        {"http://s:8/sub/", "api/x?a=1", "http://s:8/sub/api/x?a=1"},
    };
    for (const Case& c : cases) EXPECT_EQ(JoinUrl(c.base, c.path), c.url) << c.base << c.path;
}

// A % followed by two hex digits counts as an escape and stays. In "a%2" one digit follows, so the
// % itself is escaped and the result is "a%252".
TEST(UrlText, AWholeAddressKeepsItsShapeAndEscapes) {
    struct Case {
        const char* url;
        const char* escaped;
    } cases[] = {
        {"http://p/photos/7.png?v=2&x=%20", "http://p/photos/7.png?v=2&x=%20"},
        {"http://p/照片 1.png", "http://p/%E7%85%A7%E7%89%87%201.png"},
        {"http://p/100%.png", "http://p/100%25.png"},
        {"http://p/a%2", "http://p/a%252"},
        {"http://p/a\tb", "http://p/a%09b"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeAddress(c.url), c.escaped) << c.url;
}

// An emoji takes two units where wchar_t has 16 bits, so the expected answer is the whole pair,
// not its first half.
TEST(GbkFit, TheFirstCharacterGbkCannotHoldIsNamed) {
    struct Case {
        const wchar_t* text;
        const wchar_t* outside;
    } cases[] = {
        {L"", L""},           {L"晨读音乐 Ab12", L""}, {L"Müller é", L""},  // GBK holds both
        {L"晨读🎵音乐", L"🎵"}, {L"🎉运动会🏃", L"🎉"},     {L"新楼😀Ab", L"😀"},
        {L"Señor", L"ñ"},     {L"Ørsted", L"Ø"},       {L"𠀀字", L"𠀀"},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstCharOutsideGbk(c.text), c.outside);
    EXPECT_EQ(OutsideGbkRefusal({{L"名称", L"晨读🎵音乐"}}), L"名称中的“🎵”无法保存，请修改后重试。");
    // The fields are tried in order: 新楼 passes, so the label and the character come from the
    // second pair.
    EXPECT_EQ(OutsideGbkRefusal({{L"区域名称", L"新楼"}, {L"区域地址", L"一层😀"}}),
              L"区域地址中的“😀”无法保存，请修改后重试。");
    EXPECT_EQ(OutsideGbkRefusal({{L"名称", L"新楼"}}), L"");
}

// The UTF-8 text wins when there is one, since the GBK bytes beside it have lost the emoji. An
// empty UTF-8 text falls back to GBK.
TEST(GbkFit, AServerTextShowsAsTheServerSentIt) {
    EXPECT_EQ(
        ShownServerText("Emoji\xE7\xBB\x88\xE7\xAB\xAF\xF0\x9F\x98\x80", "Emoji\xD6\xD5\xB6\xCB"),
        L"Emoji终端😀");
    EXPECT_EQ(ShownServerText("", "\xD6\xD0\xCE\xC4"), L"中文");
}

}  // namespace
