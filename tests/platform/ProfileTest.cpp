/*
 * Checks reading, writing and removing keys of ini files by comparing whole files byte for byte. A
 * test puts raw bytes into a temporary folder, calls the profile functions with a wide path, and
 * then reads a value back or compares the file's full content. The first group covers lookup,
 * layout, file modes and writers in several processes; the second covers text encodings and
 * quotes. Expected contents are exact, so a change in line ends, key spelling or the place of a
 * new key makes a test fail.
 */
#include <sys/stat.h>

#include <fstream>
#include <gtest/gtest.h>

#include "platform/profile/Profile.h"
#include "tests/platform/FileText.h"
#include "tests/platform/ProcessRace.h"
#include "tests/platform/TempFolder.h"

using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

namespace {

// Widens byte by byte, which is right for ASCII alone: a path with multi-byte characters would
// turn into other characters.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Binary mode keeps the given line ends. The stream is a temporary, so the file is written and
// closed when the statement ends, before a test reads it.
void Put(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Covers lookup: names match without regard to case, blanks around section names, keys and values
// are dropped, and of two sections with the same name only the first is read. A key that is
// present but empty gives an empty value and not the fallback.
TEST(Profile, ReadTable) {
    TempFolder folder;
    std::string file = folder.path() + "/BasicSet.ini";
    // Longer than the 998 characters that a size of 999 lets through, so the "Long" case has to be
    // cut.
    std::string longValue(1200, 'x');
    Put(file,
        "\xEF\xBB\xBF; settings\r\n"
        "[Setting]\r\n"
        "  StreamName = user-12  \r\n"
        "DownLoadPath=/home/u/DownLoad\r\n"
        "Empty=\r\n"
        "Long=" +
            longValue +
            "\r\n"
            "Thirty=0123456789012345678901234567890123456789\r\n"
            "no equals sign here\r\n"
            "[ Other ]\r\n"
            "streamname=other\r\n"
            "[\xE4\xB8\xAD\xE6\x96\x87]\r\n"
            "\xE9\x94\xAE=\xE5\x80\xBC\r\n"
            "[Setting]\r\n"
            "Late=second section of the same name is not read\r\n"
            "[Last]\n"
            "NoLineEnd=yes");
    struct Case {
        std::wstring section, key, fallback;
        // Counts characters with one place kept for a terminator: 4 turns "user-12" into "use", 32
        // gives 31 digits, and both 1 and 0 give nothing. The fallback is cut in the same way,
        // "fallback" to "fal".
        size_t size;
        std::wstring expected;
    } cases[] = {
        {L"Setting", L"StreamName", L"", 999, L"user-12"},
        {L"setting", L"STREAMNAME", L"", 999, L"user-12"},
        {L"SETTING", L"downloadpath", L"", 999, L"/home/u/DownLoad"},
        {L"Other", L"StreamName", L"", 999, L"other"},
        {L"Setting", L"Empty", L"fallback", 999, L""},
        {L"Setting", L"Missing", L"fallback", 999, L"fallback"},
        {L"Nowhere", L"StreamName", L"fallback", 999, L"fallback"},
        {L"Setting", L"Late", L"", 999, L""},
        {L"Setting", L"StreamName", L"", 4, L"use"},
        {L"Setting", L"StreamName", L"", 1, L""},
        {L"Setting", L"StreamName", L"", 0, L""},
        {L"Setting", L"Missing", L"fallback", 4, L"fal"},
        {L"Setting", L"Long", L"", 999, std::wstring(998, L'x')},
        {L"Setting", L"Thirty", L"", 32, L"0123456789012345678901234567890"},
        {L"中文", L"键", L"", 999, L"值"},
        {L"Last", L"NoLineEnd", L"", 999, L"yes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.fallback, c.size, Wide(file)),
                  c.expected)
            << std::string(c.key.begin(), c.key.end()) << " size " << c.size;
    }
}

TEST(Profile, MissingFileReadsFallbackAndIsNotCreated) {
    TempFolder folder;
    std::string file = folder.path() + "/BasicSet.ini";
    EXPECT_EQ(GetPrivateProfileString(L"Setting", L"DownLoadPath", L"", 999, Wide(file)), L"");
    EXPECT_EQ(GetPrivateProfileString(L"Setting", L"DownLoadPath", L"d", 999, Wide(file)), L"d");
    EXPECT_FALSE(Exists(file));
    // A read leaves no lock file beside the missing file either.
    EXPECT_FALSE(Exists(file + ".lock"));
}

// Covers the layout after a write. A new file gets CRLF, an existing one keeps its own line ends.
// A replaced line keeps the key's spelling but loses the blanks around "=". A new key goes behind
// the section's last filled line, so "A=1", blank line, "[Address]" becomes "A=1", "C=3", blank
// line, "[Address]".
TEST(Profile, WriteTable) {
    struct Case {
        const char* name;
        std::string before;  // "-" for no file
        std::wstring section, key, value;
        // False for names and values with a line break. Written out, the value "x\n[Evil]" would
        // start a section of its own, so the write is refused and the file stays as it was.
        bool ok;
        std::string after;  // "-" for no file
    } cases[] = {
        {"new file", "-", L"Setting", L"StreamName", L"u-1", true,
         "[Setting]\r\nStreamName=u-1\r\n"},
        {"replace, keep spelling and other lines",
         "; top\r\n[Setting]\r\nstreamNAME = old\r\nOther=1\r\n\r\n[Address]\r\nQBBaseAddr=a\r\n",
         L"SETTING", L"StreamName", L"new", true,
         "; top\r\n[Setting]\r\nstreamNAME=new\r\nOther=1\r\n\r\n[Address]\r\nQBBaseAddr=a\r\n"},
        {"new key after the section's last line", "[Setting]\nA=1\n\n[Address]\nB=2\n", L"Setting",
         L"C", L"3", true, "[Setting]\nA=1\nC=3\n\n[Address]\nB=2\n"},
        {"new key in the last section, no final line end", "[Setting]\nA=1", L"Setting", L"B", L"2",
         true, "[Setting]\nA=1\nB=2\n"},
        {"new section at the end", "[Setting]\r\nA=1\r\n", L"Address", L"QBServerIp", L"h", true,
         "[Setting]\r\nA=1\r\n[Address]\r\nQBServerIp=h\r\n"},
        {"BOM kept", "\xEF\xBB\xBF[Setting]\nA=1\n", L"Setting", L"A", L"2", true,
         "\xEF\xBB\xBF[Setting]\nA=2\n"},
        {"UTF-8 text", "-", L"设置", L"路径", L"/数据", true,
         "[\xE8\xAE\xBE\xE7\xBD\xAE]\r\n\xE8\xB7\xAF\xE5\xBE\x84=/\xE6\x95\xB0\xE6\x8D\xAE\r\n"},
        {"line feed in a value", "[Setting]\nA=1\n", L"Setting", L"A", L"x\n[Evil]", false,
         "[Setting]\nA=1\n"},
        {"carriage return in a key", "[Setting]\nA=1\n", L"Setting", L"B\r", L"2", false,
         "[Setting]\nA=1\n"},
        {"line feed in a section", "-", L"Set\nting", L"A", L"2", false, "-"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::string file = folder.path() + "/x.ini";
        if (c.before != "-") Put(file, c.before);
        EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, Wide(file)), c.ok) << c.name;
        // A refused write must not leave an empty new file behind.
        if (std::string(c.after) == "-")
            EXPECT_FALSE(Exists(file)) << c.name;
        else
            EXPECT_EQ(FileText(file), c.after) << c.name;
    }
}

TEST(Profile, WrittenValueReadsBack) {
    TempFolder folder;
    std::wstring file = Wide(folder.path() + "/x.ini");
    ASSERT_TRUE(WritePrivateProfileString(L"Login", L"Secret_ID", L"abc", file));
    ASSERT_TRUE(WritePrivateProfileString(L"LoginCluster", L"Secret_ID", L"def", file));
    // Differs from the first write only in case, so it replaces "abc" in the same section.
    // [LoginCluster] merely starts with the same letters and keeps "def".
    ASSERT_TRUE(WritePrivateProfileString(L"login", L"SECRET_ID", L"ghi", file));
    EXPECT_EQ(GetPrivateProfileString(L"Login", L"Secret_ID", L"", 999, file), L"ghi");
    EXPECT_EQ(GetPrivateProfileString(L"LoginCluster", L"Secret_ID", L"", 999, file), L"def");
}

// The writer does not make folders: the missing "none" has to exist before the call.
TEST(Profile, WriteIntoMissingFolderFails) {
    TempFolder folder;
    EXPECT_FALSE(WritePrivateProfileString(L"S", L"K", L"V", Wide(folder.path() + "/none/x.ini")));
}

TEST(Profile, ReplacedFileKeepsItsMode) {
    TempFolder folder;
    std::string file = folder.path() + "/x.ini";
    Put(file, "[S]\nK=1\n");
    // Set explicitly, since the mode of a file made by a stream depends on the umask. The write
    // below passes no ProfileMode, and the file must still be 0600 afterwards.
    chmod(file.c_str(), 0600);
    ASSERT_TRUE(WritePrivateProfileString(L"S", L"K", L"2", Wide(file)));
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A file of secrets ends 0600 whatever it was, by a write as by a removal.
TEST(Profile, OwnerOnlyWritesAndRemovalsMendTheMode) {
    struct Case {
        const char* name;
        const char* before;  // "-": no file
        int modeBefore;
        // Chooses the call: true removes key K, false writes K=v. A removal takes out every K in
        // every [S], whatever the case, but leaves the emptied section headers in place.
        bool remove;
        const char* after;  // "-": no file
    } cases[] = {
        {"new file", "-", 0, false, "[S]\r\nK=v\r\n"},
        {"0644 file", "[S]\nK=1\n", 0644, false, "[S]\nK=v\n"},
        {"0666 file, key removed", "[S]\nK=1\nL=2\n", 0666, true, "[S]\nL=2\n"},
        {"every copy of the key, in every such section",
         "[S]\nK=1\n[T]\nK=3\n[s]\nk=2\n", 0644, true, "[S]\n[T]\nK=3\n[s]\n"},
        {"no such key", "[S]\nL=2\n", 0644, true, "[S]\nL=2\n"},
        {"removal from no file", "-", 0, true, "-"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::string file = folder.path() + "/x.ini";
        if (std::string(c.before) != "-") {
            Put(file, c.before);
            chmod(file.c_str(), static_cast<mode_t>(c.modeBefore));
        }
        const bool ok =
            c.remove ? platform::DeletePrivateProfileKey(L"S", L"K", Wide(file),
                                                         platform::ProfileMode::OwnerOnly)
                     : WritePrivateProfileString(L"S", L"K", L"v", Wide(file),
                                                 platform::ProfileMode::OwnerOnly);
        // Removing a key that is not there, or from a file that is not there, counts as success
        // too.
        EXPECT_TRUE(ok) << c.name;
        if (std::string(c.after) == "-") {
            EXPECT_FALSE(Exists(file)) << c.name;
            continue;
        }
        EXPECT_EQ(FileText(file), c.after) << c.name;
        struct stat info;
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        // Holds for the "no such key" case as well: the content stays the same, yet the mode goes
        // from 0644 to 0600.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << c.name;
    }
}

// Four children write 40 keys each into one file. A writer that stored content it had read before
// another's write would drop that other key, so the 160 keys survive only if the writes take
// turns.
TEST(Profile, TwoProcessesWritingDifferentKeysLoseNeither) {
    TempFolder folder;
    std::wstring file = Wide(folder.path() + "/x.ini");
    const int kKeys = 40;
    ASSERT_TRUE(RunInChildren(4, [&](int child) {
        for (int i = 0; i < kKeys; ++i) {
            std::wstring key = L"K" + std::to_wstring(child) + L"_" + std::to_wstring(i);
            // A failed write ends the child's work, and RunInChildren then returns false in the
            // parent.
            if (!WritePrivateProfileString(L"Setting", key, std::to_wstring(i), file)) return false;
        }
        return true;
    }));
    for (int child = 0; child < 4; ++child)
        for (int i = 0; i < kKeys; ++i) {
            std::wstring key = L"K" + std::to_wstring(child) + L"_" + std::to_wstring(i);
            // A lost key reads as the empty fallback, which equals none of the numbers written.
            EXPECT_EQ(GetPrivateProfileString(L"Setting", key, L"", 999, file), std::to_wstring(i));
        }
}

}  // namespace

namespace {

// The file as the Windows program, an editor or this system may have written it.
enum class Form { Utf8, Utf8Bom, Gbk, Utf16 };

// Starts with the byte order mark FF FE and then puts the low byte of each unit first: U+4E0B
// becomes 0B 4E.
std::string Utf16Bytes(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    for (char16_t unit : text) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

// Before: DownLoadPath=D:\下载, StreamName="u-1". After: the path set to E:\媒体 and a new key
// 新键=新值 added.
std::string Before(Form form) {
    switch (form) {
    case Form::Utf8: return u8"[Setting]\r\nDownLoadPath=D:\\下载\r\nStreamName=\"u-1\"\r\n";
    // The same text behind a byte order mark, so the two UTF-8 forms cannot drift apart.
    case Form::Utf8Bom: return "\xEF\xBB\xBF" + Before(Form::Utf8);
    case Form::Gbk:
        return "[Setting]\r\nDownLoadPath=D:\\\xCF\xC2\xD4\xD8\r\nStreamName=\"u-1\"\r\n";
    case Form::Utf16:
        return Utf16Bytes(u"[Setting]\r\nDownLoadPath=D:\\下载\r\nStreamName=\"u-1\"\r\n");
    }
    return {};
}

// Must differ from Before in the path's value and the added last line alone. The quotes around u-1
// stay in the file although reading strips them, and so does a byte order mark.
std::string After(Form form) {
    switch (form) {
    case Form::Utf8:
        return u8"[Setting]\r\nDownLoadPath=E:\\媒体\r\nStreamName=\"u-1\"\r\n新键=新值\r\n";
    case Form::Utf8Bom: return "\xEF\xBB\xBF" + After(Form::Utf8);
    case Form::Gbk:
        return "[Setting]\r\nDownLoadPath=E:\\\xC3\xBD\xCC\xE5\r\nStreamName=\"u-1\"\r\n"
               "\xD0\xC2\xBC\xFC=\xD0\xC2\xD6\xB5\r\n";
    case Form::Utf16:
        return Utf16Bytes(
            u"[Setting]\r\nDownLoadPath=E:\\媒体\r\nStreamName=\"u-1\"\r\n新键=新值\r\n");
    }
    return {};
}

TEST(ProfileEncoding, ReadWriteAndNewKeyInEachEncoding) {
    const struct {
        const char* name;
        Form form;
    } forms[] = {{"UTF-8", Form::Utf8},
                 {"UTF-8 with BOM", Form::Utf8Bom},
                 {"GBK", Form::Gbk},
                 {"UTF-16LE", Form::Utf16}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        TempFolder folder;
        const std::string file = folder.path() + "/BasicSet.ini";
        const std::wstring path = Wide(file);
        Put(file, Before(f.form));
        EXPECT_EQ(GetPrivateProfileString(L"Setting", L"DownLoadPath", L"", 999, path),
                  L"D:\\下载");
        EXPECT_EQ(GetPrivateProfileString(L"Setting", L"StreamName", L"", 999, path), L"u-1");
        // The size counts characters and not bytes in every encoding: 5 leaves room for four, and
        // the last of them takes three bytes in UTF-8 and two in GBK.
        EXPECT_EQ(GetPrivateProfileString(L"Setting", L"DownLoadPath", L"", 5, path), L"D:\\下");

        ASSERT_TRUE(WritePrivateProfileString(L"Setting", L"DownLoadPath", L"E:\\媒体", path));
        ASSERT_TRUE(WritePrivateProfileString(L"Setting", L"新键", L"新值", path));
        // Comparing all bytes after both writes shows that the file kept its encoding; reading the
        // values back alone would not.
        EXPECT_EQ(FileText(file), After(f.form));
        EXPECT_EQ(GetPrivateProfileString(L"Setting", L"DownLoadPath", L"", 999, path),
                  L"E:\\媒体");
        EXPECT_EQ(GetPrivateProfileString(L"Setting", L"新键", L"", 999, path), L"新值");
    }
}

TEST(ProfileEncoding, TextTheFileCannotCarryIsRefusedAndLosesNothing) {
    struct Case {
        const char* name;
        std::string before;
        std::wstring value;
        // Whether the file's encoding can hold the value. In the last case the value is plain
        // ASCII, and the write is refused because of the bytes already in the file.
        bool ok;
    } cases[] = {
        // GBK has no emoji: writing one would have to drop it or turn the file into a mix.
        {"emoji into GBK", Before(Form::Gbk), L"a\U0001F600", false},
        {"emoji into UTF-16LE", Before(Form::Utf16), L"a\U0001F600", true},
        {"emoji into UTF-8", Before(Form::Utf8), L"a\U0001F600", true},
        // Bytes that are neither UTF-8 nor GBK: the file is not ours to rewrite.
        {"bytes of no encoding", "[Setting]\r\nA=\xFF\xFF\x80\r\n", L"x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string file = folder.path() + "/BasicSet.ini";
        Put(file, c.before);
        EXPECT_EQ(WritePrivateProfileString(L"Setting", L"Other", c.value, Wide(file)), c.ok);
        if (c.ok)
            EXPECT_EQ(GetPrivateProfileString(L"Setting", L"Other", L"", 999, Wide(file)), c.value);
        else
            EXPECT_EQ(FileText(file), c.before);
    }
}

// Blanks are trimmed first, then one outer pair goes if both ends are the same kind of quote:
// ""e"" becomes "e" with its inner quotes. Mixed, unclosed and inner quotes stay, and so does a
// lone quote, since one character cannot be both ends of a pair.
TEST(ProfileEncoding, OnePairOfMatchingQuotesIsStripped) {
    TempFolder folder;
    const std::string file = folder.path() + "/x.ini";
    Put(file,
        "[S]\r\n"
        "Double=\"a b\"\r\n"
        "Single='c'\r\n"
        "Padded=  \"d\"  \r\n"
        "Twice=\"\"e\"\"\r\n"
        "Mixed=\"f'\r\n"
        "Open=\"g\r\n"
        "Inner=h\"i\"\r\n"
        "Lone=\"\r\n"
        "Empty=\"\"\r\n");
    const struct {
        const wchar_t* key;
        const wchar_t* value;
    } cases[] = {
        {L"Double", L"a b"},   {L"Single", L"c"},   {L"Padded", L"d"},
        {L"Twice", L"\"e\""},  {L"Mixed", L"\"f'"}, {L"Open", L"\"g"},
        {L"Inner", L"h\"i\""}, {L"Lone", L"\""},    {L"Empty", L""},
    };
    // The fallback "-" tells the empty value of the key "Empty" from a key that was not found.
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileString(L"S", c.key, L"-", 999, Wide(file)), c.value)
            << std::string(c.key, c.key + wcslen(c.key));
}

}  // namespace
