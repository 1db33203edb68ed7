/*
 * Runs the two conversions between UTF-8 and wide text over tables of input and expected output,
 * then over the whole range of code points. Broken input does not fail: it turns into the
 * replacement character U+FFFD, and the tables fix how many of those come out. Wide strings here
 * hold one whole code point per wchar_t, which needs the 32-bit wchar_t of Linux.
 */
#include <gtest/gtest.h>
#include <string>

#include "platform/strings/Utf8Wide.h"

using platform::Utf8ToWide;
using platform::WideToUtf8;

namespace {

struct DecodeCase {
    const char* what;
    std::string utf8;
    std::wstring wide;
};

TEST(Utf8Wide, DecodeTable) {
    const std::wstring R = L"\xFFFD";
    // A sequence cut short counts as one mark, so E4 B8 at the end gives one. Bytes that cannot
    // belong together give one each: 80 may not follow E0, so E0 80 AF gives three. Literals are
    // split after a hex escape where the next letter would be read as another hex digit.
    const DecodeCase cases[] = {
        {"empty", "", L""},
        {"ASCII", "abc", L"abc"},
        {"NUL inside", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"two, three and four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
         L"\x00E9\x4E2D\x1F600"},
        {"largest code point", "\xF4\x8F\xBF\xBF", L"\x10FFFF"},
        {"stray continuation byte",
         "a\x80"
         "b",
         L"a" + R + L"b"},
        {"two stray bytes are two marks", "\x80\xBF", R + R},
        {"cut at the end", "a\xE4\xB8", L"a" + R},
        {"cut before ASCII keeps the ASCII",
         "\xE4\xB8"
         "a",
         R + L"a"},
        {"cut before a good character keeps it", "\xE4\xC3\xA9", R + L"\x00E9"},
        {"overlong slash", "\xC0\xAF", R + R},
        {"overlong NUL", "\xC0\x80", R + R},
        {"overlong three bytes", "\xE0\x80\xAF", R + R + R},
        {"encoded surrogate", "\xED\xA0\x80", R + R + R},
        {"past U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"bytes that never start a character", "\xF5\xFE\xFF", R + R + R},
        {"GBK text is not UTF-8", "\xD6\xD0\xCE\xC4", R + R + R + R},
    };
    for (const DecodeCase& c : cases) EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.what;
}

struct EncodeCase {
    const char* what;
    std::wstring wide;
    std::string utf8;
};

TEST(Utf8Wide, EncodeTable) {
    const std::string R = "\xEF\xBF\xBD";
    // The row of each length holds the first and last code points around every change of size: 7F
    // takes one byte, 80 and 7FF two, 800 and FFFF three, 10000 and 10FFFF four.
    const EncodeCase cases[] = {
        {"empty", L"", ""},
        {"NUL inside", std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
        {"each length", L"\x7F\x80\x7FF\x800\xFFFF\x10000\x10FFFF",
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        {"Chinese path", L"/home/u/节目单.txt", "/home/u/\xE8\x8A\x82\xE7\x9B\xAE\xE5\x8D\x95.txt"},
        {"lone surrogate", std::wstring(1, static_cast<wchar_t>(0xD800)) + L"x", R + "x"},
        {"past U+10FFFF", std::wstring(1, static_cast<wchar_t>(0x110000)), R},
    };
    for (const EncodeCase& c : cases) EXPECT_EQ(WideToUtf8(c.wide), c.utf8) << c.what;
}

TEST(Utf8Wide, EveryCodePointRoundTrips) {
    std::wstring all;
    // Surrogates are left out because they encode as the replacement character and could not come
    // back. The other 1,112,064 code points, zero included, go through as one string.
    for (uint32_t c = 0; c <= 0x10FFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF) all += static_cast<wchar_t>(c);
    EXPECT_EQ(Utf8ToWide(WideToUtf8(all)), all);
}

}  // namespace
