// The one masking of log records: secrets go, every other byte stays.
#include <gtest/gtest.h>

#include <string>

#include "platform/strings/MaskSecrets.h"

namespace {

using platform::MaskSecrets;
using platform::TextEncoding;

TEST(MaskSecrets, JsonMembersKeepEveryOtherByte) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"{\"data\":{\"ID\":1},\"token\":\"abc\"}\n", "{\"data\":{\"ID\":1},\"token\":\"***\"}\n"},
        {"{\"token\" :\t\"a\\\"b\\\\\", \"x\":1}", "{\"token\" :\t\"***\", \"x\":1}"},
        {"{\"z\":2,\"data\":{\"token\":\"inner\"},\"a\":\"\xD6\xD0\"}",
         "{\"z\":2,\"data\":{\"token\":\"***\"},\"a\":\"\xD6\xD0\"}"},
        // A GBK character whose second byte is a backslash does not hide the closing quote.
        {"{\"token\":\"\x95\\\",\"n\":\"\xD6\xD0\"}", "{\"token\":\"***\",\"n\":\"\xD6\xD0\"}"},
        // Numbers are no secret; a longer name is another member; case does not matter.
        {"{\"token\":5,\"tokens\":\"x\",\"Token\":\"y\"}",
         "{\"token\":5,\"tokens\":\"x\",\"Token\":\"***\"}"},
        {"{\"Password\":\"p w\",\"pwd\":\"q\",\"user\":\"admin\"}",
         "{\"Password\":\"***\",\"pwd\":\"***\",\"user\":\"admin\"}"},
        {"{\"token\":\"cut off", "{\"token\":\"***"},
        {"not json \"token\"", "not json \"token\""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskSecrets(c.in, TextEncoding::Gbk), c.out) << c.in;
}

TEST(MaskSecrets, AddressesHeadersAndLinks) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"[kit] web page did not load: http://h:1/editor/liveSetting.html?userId=admin&qb_tk="
         "f1a0c9",
         "[kit] web page did not load: http://h:1/editor/liveSetting.html?userId=admin&qb_tk=***"},
        {"GET /a?Token=t1&x=1#frag", "GET /a?Token=***&x=1#frag"},
        {"/Login.ashx?method=TokenCheck&DataType=string&params=K47&token=tk%2B1&rnd=3",
         "/Login.ashx?method=TokenCheck&DataType=string&params=K47&token=***&rnd=3"},
        {"?appid=K01&access_token=PAT-9 next", "?appid=K01&access_token=*** next"},
        {"Content-Type: a\r\nAuthorization: X-Token=tk-1\r\n",
         "Content-Type: a\r\nAuthorization: X-Token=***\r\n"},
        {"X-Token: tk-2\r\nToken:tk-3 Host: h", "X-Token: ***\r\nToken:*** Host: h"},
        // The password hash of the component's login, and nothing else of the list.
        {"method=Login&DataType=string&params=admin|0f1e2d|K47|2|127.0.0.1|AA-BB|Linux&rnd=1",
         "method=Login&DataType=string&params=admin|***|K47|2|127.0.0.1|AA-BB|Linux&rnd=1"},
        {"strCmdLine=pelimor://tk-secret$127.0.0.1:8$IC1", "strCmdLine=pelimor://***$127.0.0.1:8$IC1"},
        {"\"tevrin://tk-a$h$2\" pelimor://&name$h", "\"tevrin://***$h$2\" pelimor://&name$h"},
        // Already masked, a name that merely ends in a secret's name, a value-less name.
        {"token=*** mytoken=abc token= x", "token=*** mytoken=abc token= x"},
        {"no secret here: a=b, c=\"d\"", "no secret here: a=b, c=\"d\""},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskSecrets(c.in), c.out) << c.in;
}

TEST(MaskSecrets, GbkCharactersAreSteppedWhole) {
    // "中" is D6 D0; 0xB5 0x74 is one character whose second byte is "t".
    EXPECT_EQ(MaskSecrets("\xD6\xD0?qb_tk=ab\xD6\xD0&x=1", TextEncoding::Gbk),
              "\xD6\xD0?qb_tk=***&x=1");
    EXPECT_EQ(MaskSecrets("\xB5token=abc", TextEncoding::Gbk), "\xB5token=abc");
    EXPECT_EQ(MaskSecrets("\xE4\xB8\xAD token=abc"), "\xE4\xB8\xAD token=***");
}

}  // namespace
