/*
 * Runs tables of inputs through the text conversions, Base64 and the program folder functions.
 * Many cases concern input that cannot be converted, because functions with similar names treat it
 * differently: some stop, some put in a replacement and some skip it. The Base64 tests also fix
 * what a failed call leaves in its output. The folder test changes PELIMOR_HOME for the process
 * and puts a value it found back at the end.
 */
#include <cstdlib>
#include <gtest/gtest.h>

#include "CommonTools/AppDirectory.h"
#include "CommonTools/Base64.h"
#include "CommonTools/CodePage.h"
#include "CommonTools/StringConvert.h"

using namespace CommonTools;

namespace {

// "中文" in GBK.
const std::string kGbkChinese = "\xD6\xD0\xCE\xC4";

// GBK has no code for U+1F600, so "a\U0001F600b" gives "a" from one function and "a?b" from the
// other.
TEST(TextConversion, WideAndGbk) {
    struct Case {
        std::wstring wide;
        std::string toString;  // WStringToString: stops at what GBK cannot hold
        std::string cstring;   // CStringToString: "?" in its place
    } cases[] = {
        {L"", "", ""},
        {L"abc", "abc", "abc"},
        {L"中文", kGbkChinese, kGbkChinese},
        {L"a\U0001F600b", "a", "a?b"},
        {L"中\U0001F600文", "\xD6\xD0", "\xD6\xD0?\xCE\xC4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WStringToString(c.wide), c.toString);
        EXPECT_EQ(CStringToString(CStringW(c.wide)), c.cstring);
    }
}

// The literals are split after \xFF and \xFFFD because the "c" and "d" that follow would be read
// as more hex digits. The last input is five bytes long with a zero inside, and both functions end
// at that zero.
TEST(TextConversion, GbkToWide) {
    struct Case {
        std::string gbk;
        std::wstring toWString;  // StringToWString: stops at the first bad sequence
        std::wstring cstring;    // StringToCString: U+FFFD in its place
    } cases[] = {
        {"", L"", L""},
        {kGbkChinese, L"中文", L"中文"},
        {"ab\xFF"
         "cd",
         L"ab",
         L"ab\xFFFD"
         "cd"},
        {std::string("ab\0cd", 5), L"ab", L"ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringToWString(c.gbk), c.toWString);
        EXPECT_EQ(StringToCString(c.gbk), c.cstring);
    }
}

TEST(TextConversion, Utf8AndGbkSkipWhatCannotConvert) {
    EXPECT_EQ(GbkToUtf8(kGbkChinese), "中文");
    EXPECT_EQ(Utf8ToGbk("中文"), kGbkChinese);
    // The emoji's four bytes vanish as a whole, without a "?".
    EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80"
                        "b中"),
              "ab\xD6\xD0");
    // \xC3 opens a two-byte sequence that "(" cannot complete, so just that byte is dropped and
    // "(" is kept.
    EXPECT_EQ(Utf8ToGbk("a\xC3(b"), "a(b");
    EXPECT_EQ(GbkToUtf8(""), "");
}

TEST(TextConversion, IntToCString) {
    EXPECT_EQ(IntToCString(0), L"0");
    EXPECT_EQ(IntToCString(-42), L"-42");
    EXPECT_EQ(IntToCString(2147483647), L"2147483647");
}

// The output carries no "=" padding: "f" becomes "Zg", not "Zg==". Zero bytes count as data: FF FE
// 00 splits into the six-bit values 63, 63, 56 and 0, which are "//4A".
TEST(Base64, Encode) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"f", "Zg"},
        {"fo", "Zm8"},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg"},
        {std::string("\xFF\xFE\x00", 3), "//4A"},
        {kGbkChinese, "1tDOxA"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_TRUE(Base64Encode(out, c.in));
        EXPECT_EQ(out, c.out);
        std::string back;
        EXPECT_TRUE(Base64Decode(back, out));
        EXPECT_EQ(back, c.in);
    }
    // An empty result replaces the output all the same: no old text is left to be taken for it.
    std::string emptied = "keep";
    EXPECT_FALSE(Base64Encode(emptied, ""));
    EXPECT_EQ(emptied, "");
}

// Each character adds six bits and each full eight give a byte: "Zg" is 25 and 32, or 011001
// 100000, so 01100110 is "f" and the four bits left over are dropped.
TEST(Base64, Decode) {
    struct Case {
        std::string in;
        bool ok;
        std::string out;
    } cases[] = {
        {"Zg==", true, std::string("f\0\0", 3)},  // one zero byte per "="
        {"Zm8=", true, std::string("fo\0", 3)},
        {"Zm9v", true, "foo"},
        {"Zm9 v", false, "keep"},
        {"Zm9v\n", false, "keep"},
        {"Zm9v!", false, "keep"},
        {"Zm9v=!", false, "keep"},  // a bad character leaves the output alone
        {"", false, ""},            // nothing decoded: the output is emptied
        {"Z", false, ""},           // fewer than 8 bits decode to nothing
        {"=", false, ""},
        {"Zg", true, "f"},
    };
    for (const Case& c : cases) {
        // The old text shows which kind of failure occurred: it survives a bad character but not
        // an input that decodes to nothing.
        std::string out = "keep";
        EXPECT_EQ(Base64Decode(out, c.in), c.ok) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(AppDirectory, HomeOverridesExecutableFolder) {
    const char* saved = std::getenv("PELIMOR_HOME");
    // Copied because the pointer from getenv may no longer be valid after setenv changes the
    // variable.
    std::string keep = saved ? saved : "";
    setenv("PELIMOR_HOME", "/tmp/pelimor-home/", 1);
    EXPECT_EQ(GetExeDirectory(), L"/tmp/pelimor-home");
    EXPECT_EQ(GetAppDirectory(), L"/tmp/pelimor-home");
    EXPECT_EQ(AppPath(L"BasicSet.ini"), L"/tmp/pelimor-home/BasicSet.ini");
    // The closing slash is removed here too, which leaves nothing of the root folder's name.
    setenv("PELIMOR_HOME", "/", 1);
    EXPECT_EQ(GetExeDirectory(), L"");
    // With the variable gone, the folder comes from the executable, again without a closing slash.
    unsetenv("PELIMOR_HOME");
    std::wstring exe = GetExeDirectory();
    EXPECT_FALSE(exe.empty());
    EXPECT_NE(exe.back(), L'/');
    if (saved) setenv("PELIMOR_HOME", keep.c_str(), 1);
}

}  // namespace
