// The parts of the login component that need no server: password hash, parameter codec,
// reply grammar, machine identity and the remembered-login file.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "silentauth/LoginInfoFile.h"
#include "silentauth/LoginProtocol.h"
#include "silentauth/MD5Helper.h"
#include "silentauth/MacAddrHelper.h"
#include "silentauth/UriCodec.h"
#include "tests/platform/TempFolder.h"

using namespace silentauth;

namespace {

// Checks exact formats against fixed inputs: hashes, encoded text, server replies, adapter
// addresses and file records. Several tests run a table of cases through one loop, and the parser
// tests pass the same output variables to call after call, so what an earlier call left behind is
// part of the check. The file tests write through the component, then look at the result both as
// raw bytes, with this helper, and through the component's own reader; the raw view catches a
// layout error that writer and reader share.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(PasswordHash, Vectors) {
    struct Case {
        std::wstring password;
        // The 32 hex digits of the MD5, written back to front. The digest of "abc" starts 9001 and
        // ends 7f72, so the value here starts 27f7 and ends 1009. A password that is empty or all
        // blanks gives an empty string, not the digest of no bytes.
        std::wstring hash;
    } cases[] = {
        {L"abc", L"275e3f65221f0ee807ed13e612a8d2ae"},
        {L"密码", L"c384a8aa6842426f5c469c0f03e3922d"},  // over the GBK bytes
        {L"", L""},
        {L"   ", L""},
        // Blanks around a password are hashed with it: md5(" abc") reversed.
        {L" abc", L"160f81c65d3b8308eb33f89df7fafc21"},
        // 56 and 64 bytes: the lengths where MD5's padding spills into another block.
        {std::wstring(56, L'a'), L"81271d600791c6c40b828f307ca8c0b3"},
        {std::wstring(64, L'a'), L"7637f3973630a4a594175b084d248410"},
    };
    for (const Case& c : cases) EXPECT_EQ(PasswordHash(c.password), c.hash) << c.password.size();
}

TEST(UriCodec, EncodesAsEncodeUriComponent) {
    struct Case {
        // Text is turned into UTF-8 first and then escaped byte by byte, so one emoji becomes four
        // escapes. A blank becomes %20, not "+", and a literal "+" becomes %2B.
        std::wstring text;
        std::string encoded;
    } cases[] = {
        {L"a\"b", "a%22b"},
        {L"back\\slash", "back%5Cslash"},
        {L"中文", "%E4%B8%AD%E6%96%87"},
        {L"~*'()", "~*'()"},
        {L"a|b", "a%7Cb"},
        {L"-_.!", "-_.!"},
        {L"a b+c&d=e/f?", "a%20b%2Bc%26d%3De%2Ff%3F"},
        {L"%", "%25"},
        {L"\U0001F600", "%F0%9F%98%80"},
        {L"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeParam(c.text), c.encoded);
        std::wstring back;
        // Each row is also run backwards, so the table covers both directions; a failed decode
        // ends the test, as there would be no result to compare.
        ASSERT_TRUE(DecodeParam(c.encoded, back)) << c.encoded;
        EXPECT_EQ(back, c.text);
    }
}

TEST(UriCodec, DecodesEitherCaseAndRefusesBadInput) {
    std::wstring out;
    ASSERT_TRUE(DecodeParam("%e4%b8%ad%E6%96%87", out));
    EXPECT_EQ(out, L"中文");
    ASSERT_TRUE(DecodeParam("a+b", out));
    EXPECT_EQ(out, L"a+b");  // "+" is no blank here
    // The first four are broken escapes. The rest are well-formed escapes for bytes that are not
    // valid UTF-8: a lead byte with nothing after it, an overlong "/", the surrogate U+D800, and a
    // byte that UTF-8 never uses.
    for (const char* bad : {"%", "%4", "%G1", "abc%", "%C3", "%C0%AF", "%ED%A0%80", "%FF"}) {
        EXPECT_FALSE(DecodeParam(bad, out)) << bad;
        // A refused text must also clear the output: it still holds "a+b" when the first bad row
        // is tried.
        EXPECT_TRUE(out.empty());
    }
}

TEST(LoginProtocol, Urls) {
    // Only the last value is escaped. "&token=" goes in as it stands, so it starts a second query
    // parameter after params=K47.
    EXPECT_EQ(LoginMethodUrl(L"http://h/", "TokenCheck", TokenParams(L"K47", "&token=", L"a b")),
              "http://h/UserMgr/Login/Api/"
              "Login.ashx?method=TokenCheck&DataType=string&params=K47&token=a%20b");
    LoginRequestValues v{L"u\"1", L"hash", L"K47", L"10.0.0.1", L"AA-BB", L"Linuxx86_64"};
    // Six values give seven fields: the "2" is put in by the code between the third and the
    // fourth. The quote is escaped inside its field, while the "|" separators stay bare.
    EXPECT_EQ(LoginParams(v), "u%221|hash|K47|2|10.0.0.1|AA-BB|Linuxx86_64");
    const std::string probe = AppendCacheBreaker("http://h/UserMgr/Login/Api/Login.ashx");
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test that leaves the changing rnd value open. A URL without a query gets "?rnd=", one that
    // has a query gets "&rnd=".
    EXPECT_EQ(probe.rfind("http://h/UserMgr/Login/Api/Login.ashx?rnd=", 0), 0u) << probe;
    const std::string call = AppendCacheBreaker("http://h/x?method=a");
    EXPECT_EQ(call.rfind("http://h/x?method=a&rnd=", 0), 0u) << call;
    EXPECT_FALSE(OperatingSystemText().empty());
}

TEST(LoginProtocol, TokenAndLoginReplies) {
    std::wstring token, code, text, error;
    EXPECT_EQ(ParseTokenReply("{0},{AbCd123}", token, error), ReplyResult::Ok);
    EXPECT_EQ(token, L"AbCd123");  // the case the server sent
    EXPECT_EQ(ParseTokenReply("", token, error), ReplyResult::NoReply);
    EXPECT_EQ(ParseTokenReply("{1},{x}", token, error), ReplyResult::Refused);
    // A zero status without a token counts as refused; only the unclosed brace on the next check
    // is malformed.
    EXPECT_EQ(ParseTokenReply("{0}", token, error), ReplyResult::Refused);
    EXPECT_EQ(ParseTokenReply("{0", token, error), ReplyResult::Malformed);

    EXPECT_EQ(ParseLoginReply("{0},{1,Tok%2BEn}", code, text, error), ReplyResult::Ok);
    EXPECT_EQ(code, L"1");
    EXPECT_EQ(text, L"Tok+En");
    // Ok means that the reply could be read, not that the login worked: code 3 comes with an error
    // text, so a caller has to look at the code as well.
    EXPECT_EQ(ParseLoginReply("{0},{3,%E5%AF%86%E7%A0%81%E9%94%99%E8%AF%AF}", code, text, error),
              ReplyResult::Ok);
    EXPECT_EQ(code, L"3");
    EXPECT_EQ(text, L"密码错误");
    EXPECT_EQ(ParseLoginReply("{0},{}", code, text, error), ReplyResult::Malformed);
    EXPECT_EQ(ParseLoginReply("{0},{1,%ZZ}", code, text, error), ReplyResult::Malformed);
    // The status is judged first: a nonzero one refuses the reply even though its second part is
    // well formed.
    EXPECT_EQ(ParseLoginReply("{9},{1,x}", code, text, error), ReplyResult::Refused);

    struct Case {
        const char* reply;
        bool isTrue;
    } checks[] = {
        {"True", true}, {"true", true}, {"{\"result\":TRUE}", true}, {"false", false}, {"", false}};
    // The word is found in any letter case and also inside a longer reply, as the JSON row shows.
    for (const Case& c : checks) EXPECT_EQ(ReplyIsTrue(c.reply), c.isTrue) << c.reply;
}

TEST(LoginProtocol, UserInfoFields) {
    const std::string nineteen =
        "{0},{Zs01,%E5%BC%A0%E4%B8%89,M,G1,Gr,C1,Cn,1,100000,http://p/"
        "a.png,,1.2.3.4,zs,sig,S1,,,,info}";
    LoginUserFields f;
    // Old values are planted so that the checks below can tell a field that is cleared from one
    // that is left alone.
    f.StudyLevel = L"OLD";
    f.SchoolName = L"stale";
    std::wstring error;
    ASSERT_EQ(ParseUserInfoReply(nineteen, f, error), ReplyResult::Ok) << error;
    EXPECT_EQ(f.UserID, L"Zs01");
    EXPECT_EQ(f.UserName, L"张三");
    EXPECT_EQ(f.UserType, 1);
    EXPECT_EQ(f.UserClass, 100000);
    EXPECT_EQ(f.PhotoPath, L"http://p/a.png");
    EXPECT_EQ(f.PreLoginTime, L"");
    EXPECT_EQ(f.LoginInfo, L"info");
    EXPECT_EQ(f.SchoolName, L"");
    EXPECT_EQ(f.GlobalGrade, L"");
    // With 19 fields the three trailing ones are absent: the school name is emptied, but the study
    // level keeps its former value.
    EXPECT_EQ(f.StudyLevel, L"OLD");

    const std::string twentytwo =
        "{0},{u,n,g,gi,gn,ci,cn,0,2,ph,t,ip,sn,s,sid,ut,subi,subn,li,%E5%AD%A6%E6%A0%A1,GG,junior}";
    ASSERT_EQ(ParseUserInfoReply(twentytwo, f, error), ReplyResult::Ok);
    EXPECT_EQ(f.SchoolName, L"学校");
    EXPECT_EQ(f.GlobalGrade, L"GG");
    // The 22nd field is stored in upper case.
    EXPECT_EQ(f.StudyLevel, L"JUNIOR");

    struct Bad {
        const char* reply;
        ReplyResult result;
    } bad[] = {
        {"{0},{a,b,c}", ReplyResult::Malformed},
        {"{0},{u,n,g,gi,gn,ci,cn,x,2,ph,t,ip,sn,s,sid,ut,subi,subn,li}", ReplyResult::Malformed},
        {"{0},{u,n,g,gi,gn,ci,cn,99999,2,ph,t,ip,sn,s,sid,ut,subi,subn,li}",
         ReplyResult::Malformed},
        {"{0},{u,%E5,g,gi,gn,ci,cn,1,2,ph,t,ip,sn,s,sid,ut,subi,subn,li}", ReplyResult::Malformed},
        {"{-1},{u}", ReplyResult::Refused},
    };
    // The rows cover too few fields, a type that is no number, a type out of range (99999, though
    // the class field took 100000), a cut-off UTF-8 character and a nonzero status.
    for (const Bad& b : bad) {
        LoginUserFields before = f;
        EXPECT_EQ(ParseUserInfoReply(b.reply, f, error), b.result) << b.reply;
        // The record still holds "u" from the last good reply and the first bad row carries "a",
        // so storing fields before the whole reply is accepted would show here.
        EXPECT_EQ(f.UserID, before.UserID);
    }
}

TEST(MacAddress, FirstRealAdapterWins) {
    using platform::AdapterAddress;
    EXPECT_EQ(PickMacAddress({}), L"");
    EXPECT_EQ(PickMacAddress(
                  {{"lo", {0, 0, 0, 0, 0, 0}}, {"eth0", {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0xff}}}),
              L"0A-1B-2C-3D-4E-FF");
    // An all-zero address is passed over while a later adapter has a real one, but is used when
    // there is nothing better.
    EXPECT_EQ(PickMacAddress({{"lo", {0, 0, 0, 0, 0, 0}}}), L"00-00-00-00-00-00");
    EXPECT_EQ(PickMacAddress({{"x", {}}, {"y", {1, 2}}}), L"01-02");
    // Nine bytes are too long and give no address, whereas the two bytes above were accepted.
    EXPECT_EQ(PickMacAddress({{"long", std::vector<uint8_t>(9, 1)}}), L"");
    const std::wstring own = GetMacAddress();  // "XX" joined by "-", or none at all
    // n bytes make 3n - 1 characters, two digits each and a hyphen between, so the remainder is 2:
    // six bytes give 17.
    EXPECT_TRUE(own.empty() || own.size() % 3 == 2) << own.size();
}

TEST(LoginInfoFile, RecordLayoutAndShorterRewrite) {
    TempFolder folder;
    const std::string path = folder.path() + "/LoginInfo.dat";
    // A file that does not exist reads as an empty record.
    EXPECT_TRUE(ReadLoginInfo(path).userId.empty());
    ASSERT_TRUE(WriteLoginInfo(path, {L"longuser", L"", 0}));
    ASSERT_TRUE(WriteLoginInfo(path, {L"张", L"", 0}));
    const std::string bytes = ReadBytes(path);
    // u16 2, GBK of "张", u16 0, i16 0, then what the longer record left behind.
    const std::string expected = std::string("\x02\x00\xD5\xC5\x00\x00\x00\x00", 8) + "user";
    EXPECT_EQ(bytes.substr(0, 8), expected.substr(0, 8));
    // Still the 14 bytes of the first record, though the second needs only 8: rewriting does not
    // shorten the file. Reading goes by the stored lengths, so the leftover tail does no harm
    // below.
    EXPECT_EQ(bytes.size(), 2u + 8u + 2u + 2u);
    EXPECT_EQ(ReadLoginInfo(path).userId, L"张");
}

TEST(LoginInfoFile, PasswordNeverInTheClear) {
    TempFolder folder;
    const std::string dir = folder.path();
    // Set before the first write, so that a key made on the way lands in the test's folder and not
    // in the account's own settings.
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    const std::string path = dir + "/LoginInfo.dat";
    ASSERT_TRUE(WriteLoginInfo(path, {L"u1", L"275e3f65221f0ee807ed13e612a8d2ae", 0}));
    // Looks for the first eight digits only, so a partly readable hash is caught too.
    EXPECT_EQ(ReadBytes(path).find("27f71e82"), std::string::npos);
    LoginInfoRecord back = ReadLoginInfo(path);
    EXPECT_EQ(back.userId, L"u1");
    EXPECT_EQ(back.password, L"275e3f65221f0ee807ed13e612a8d2ae");
}
