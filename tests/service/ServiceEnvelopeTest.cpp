// Request bodies, header lines, query encoding and the shared reply reading.

#include <functional>
#include <gtest/gtest.h>

#include "CommonTools/CodePage.h"
#include "service/LoginGlobals.h"
#include "service/PlatformService.h"
#include "service/ReplyReader.h"
#include "service/ServiceEnvelope.h"
#include "service/ServiceJson.h"
#include "service/UrlEncode.h"
#include "tests/service/ServiceTestSupport.h"

namespace {

using servicetest::GlobalsGuard;

// Source literals are UTF-8, so text that has to be GBK passes through here first; the log tag
// does too, because the error log is GBK.
std::string Gbk(const char* utf8) { return CommonTools::Utf8ToGbk(utf8); }
// The NUL is added as a single char, so the string keeps its full length; a literal with a NUL
// inside, read as a C string, would end there.
std::string WithNul(const std::string& a, const std::string& b) { return a + '\0' + b; }

// build is called in the loop, not while the table is filled, so the body reads the login globals
// as the test has set them.
struct BodyCase {
    const char* name;
    std::function<std::string()> build;
    std::string expected;
};

TEST(ServiceBodies, ExactBytesOfEveryWrittenForm) {
    GlobalsGuard guard;
    // The builders below take neither value as an argument: the token and the UserID in the
    // expected text come from these globals.
    g_strToken = "tk-7f3a";
    g_strRMLoginClusterUserID = "liqiang";
    const BodyCase cases[] = {
        {"envelope orders members whatever order they were set in",
         [] {
             // Set as UserID, State, ID but expected as ID, State, UserID: Json::Value keeps
             // object members sorted by key, which also puts data before token.
             Json::Value data;
             data["UserID"] = "7";
             data["State"] = 0;
             data["ID"] = 5;
             return TokenDataEnvelope(data);
         },
         "{\"data\":{\"ID\":5,\"State\":0,\"UserID\":\"7\"},\"token\":\"tk-7f3a\"}\n"},
        {"empty data object", [] { return TokenDataEnvelope(Json::Value(Json::objectValue)); },
         "{\"data\":{},\"token\":\"tk-7f3a\"}\n"},
        {"converted GBK text goes out as lower-case escapes",
         [] {
             Json::Value data;
             // 广 is U+5E7F and 播 is U+64AD, so the GBK bytes have to become Unicode again before
             // they are escaped.
             data["Name"] = ConvertedText(Gbk("广播"));
             return FlatBody(data);
         },
         "{\"Name\":\"\\u5e7f\\u64ad\"}\n"},
        {"two-character escapes and control characters",
         [] {
             Json::Value data;
             data["T"] = std::string("q\"b\\s\b\f\n\r\t\x01\x1f");
             return FlatBody(data);
         },
         "{\"T\":\"q\\\"b\\\\s\\b\\f\\n\\r\\t\\u0001\\u001f\"}\n"},
        {"character beyond U+FFFF as a surrogate pair",
         [] {
             Json::Value data;
             // These four bytes are U+1F600. Less 0x10000 that leaves 0xF600: its upper ten bits,
             // 0x3D, give D83D and its lower ten, 0x200, give DE00.
             data["E"] = std::string("\xF0\x9F\x98\x80");
             return FlatBody(data);
         },
         "{\"E\":\"\\ud83d\\ude00\"}\n"},
        {"booleans, a member never given a value, negative numbers",
         [] {
             Json::Value data;
             data["b"] = false;
             data["a"] = true;
             // operator[] alone creates the member with a null value, so it is written as null and
             // not left out.
             data["c"];
             data["d"] = -3;
             return FlatBody(data);
         },
         "{\"a\":true,\"b\":false,\"c\":null,\"d\":-3}\n"},
        {"keys in byte order: capitals before small letters",
         [] {
             Json::Value data;
             data["userID"] = 1;
             data["UserID"] = 2;
             data["ID"] = 3;
             return FlatBody(data);
         },
         "{\"ID\":3,\"UserID\":2,\"userID\":1}\n"},
        {"identity validation: the one styled body",
         [] { return BuildValidateIdentityBody("IC0102", "K47001"); },
         "{\n\t\"IdentityCode\" : \"IC0102\",\n\t\"ModuleID\" : \"K47001\",\n\t\"UserID\" : "
         "\"liqiang\"\n}\n"},
    };
    for (const BodyCase& c : cases) EXPECT_EQ(c.build(), c.expected) << c.name;
}

TEST(ServiceHeaders, XTokenLinesAndNoLineBreakFromTheToken) {
    GlobalsGuard guard;
    g_strToken = "tk-1";
    EXPECT_EQ(XTokenHeader(XTokenContent::Form),
              "Content-Type: application/x-www-form-urlencoded\r\nAuthorization: X-Token=tk-1");
    EXPECT_EQ(XTokenHeader(XTokenContent::Json),
              "Content-Type: application/json\r\nAuthorization: X-Token=tk-1");
    // Only the CR and LF are dropped; the rest of the token stays on the Authorization line, so it
    // cannot begin a header line of its own.
    g_strToken = "tk-1\r\nX-Admin: yes";
    EXPECT_EQ(XTokenHeader(XTokenContent::Json),
              "Content-Type: application/json\r\nAuthorization: X-Token=tk-1X-Admin: yes");
}

TEST(ServiceUrls, QueryValuesArePercentEncodedAsUtf8) {
    // Letters, digits and the marks - . _ ~ pass unchanged. A space becomes %20, not a plus sign,
    // and GBK input is encoded from its UTF-8 bytes: 广 gives three of them, E5 B9 BF.
    const std::pair<std::string, std::string> cases[] = {
        {"tk-AZaz09._~", "tk-AZaz09._~"},
        {"a b&c=d+e/f?g#h%", "a%20b%26c%3Dd%2Be%2Ff%3Fg%23h%25"},
        {Gbk("广"), "%E5%B9%BF"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlEncodeValue(c.first), c.second) << c.first;
    EXPECT_EQ(ServerUrl("http://10.1.2.3:8080/", "api/broadcast/statechange"),
              "http://10.1.2.3:8080/api/broadcast/statechange");
}

// expected is what ParseResult returns; logged says whether the call adds exactly one error
// record, which tells a refusal from an unreadable reply, since both return false.
struct ResultCase {
    const char* name;
    std::string reply;
    bool expected;
    bool logged;
};

TEST(ServiceReplies, ParseResultTableAndItsErrorRecords) {
    servicetest::UsePrivateHome();
    // A missing or null member reads as false without a record, and the number 1 reads as true. A
    // text is not converted, not even "true". Reading stops at a NUL: after a complete reply that
    // does no harm, inside one it leaves cut-off JSON.
    const ResultCase cases[] = {
        {"success", "{\"data\":{\"Success\":true}}", true, false},
        {"refused", "{\"data\":{\"Success\":false}}", false, false},
        {"empty data", "{\"data\":{}}", false, false},
        {"empty object", "{}", false, false},
        {"null", "null", false, false},
        {"number as success", "{\"data\":{\"Success\":1}}", true, false},
        // A reply of the wrong shape is logged under the tag like one that is not JSON.
        {"text where a boolean is read", "{\"data\":{\"Success\":\"true\"}}", false, true},
        {"data is a number", "{\"data\":5}", false, true},
        {"top level is an array", "[1,2]", false, true},
        {"top level is a text", "\"ok\"", false, true},
        {"success with content", "{\"data\":{\"Success\":true,\"Content\":12}}", true, false},
        {"NUL after a complete reply", WithNul("{\"data\":{\"Success\":true}}", "xx"), true, false},
        {"NUL inside the reply", WithNul("{\"data\":{\"Suc", "cess\":true}}"), false, true},
        // The default reader takes the leading number and stops: no reader error, but a
        // number where an object is read.
        {"text after a number", "404 Not Found", false, true},
        {"not JSON", "Not Found", false, true},
        {"HTML page", "<html><body>500</body></html>", false, true},
        {"empty reply", "", false, true},
        {"deep nesting", std::string(5000, '['), false, true},
    };
    const std::string tag = Gbk(ServiceLogTag::ParseResult);
    for (const ResultCase& c : cases) {
        // The log keeps the records of earlier cases, so the difference between two counts is
        // checked, not the total.
        const size_t before = servicetest::Count(servicetest::ErrorLogText(), tag);
        EXPECT_EQ(ParseResult(c.reply), c.expected) << c.name;
        const size_t after = servicetest::Count(servicetest::ErrorLogText(), tag);
        EXPECT_EQ(after - before, c.logged ? 1u : 0u) << c.name;
    }
    // The record is the tag, the fixed words and the reader's text, nothing between.
    const std::string log = servicetest::ErrorLogText();
    // This finds the first record. The assertion must stop the test on npos, because adding the
    // tag's length to it would wrap round to a small offset.
    const size_t at = log.find(tag);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(Gbk("[ParseResult]出错，错误信息为："), tag);
    EXPECT_NE(log.substr(at + tag.size(), 1), "\n");
}

TEST(ServiceReplies, SharedShapes) {
    Json::Value root;
    std::string error;
    ASSERT_TRUE(
        ServiceJson::ReadDocument("{\"data\":{\"Success\":true,\"Content\":7}}", root, error));
    SuccessReply success;
    ASSERT_TRUE(ReadSuccessReply(root, success));
    EXPECT_TRUE(success.Success);
    EXPECT_EQ(success.Content, 7);

    ASSERT_TRUE(ServiceJson::ReadDocument("{\"StatusCode\":200,\"Data\":[1]}", root, error));
    StatusCodeReply status;
    ASSERT_TRUE(ReadStatusCodeReply(root, status));
    EXPECT_EQ(status.StatusCode, 200u);
    EXPECT_TRUE(status.Data.isArray());

    // The JSON itself is valid, so ReadDocument succeeds; the reading fails because -1 has no
    // unsigned value.
    ASSERT_TRUE(ServiceJson::ReadDocument("{\"StatusCode\":-1}", root, error));
    EXPECT_FALSE(ReadStatusCodeReply(root, status));
    ASSERT_TRUE(ServiceJson::ReadDocument("[]", root, error));
    DataReply data;
    EXPECT_FALSE(ReadDataReply(root, data));
    // Unlike the array above, a null document is accepted and leaves data null.
    ASSERT_TRUE(ServiceJson::ReadDocument("null", root, error));
    EXPECT_TRUE(ReadDataReply(root, data));
    EXPECT_TRUE(data.data.isNull());
}

struct IntCase {
    const char* json;  // the value of member "v"
    bool readable;
    int value;
};

// The member accessors of every parser: a value they cannot convert throws Json::Exception
// (which the parser's guard turns into its failure value), nothing else.
TEST(ServiceJsonReading, MemberConversionsThrowOnlyJsonExceptions) {
    using namespace ReplyReader;
    // Fractions are cut towards zero, so -12.7 gives -12. A quoted number is not converted, and
    // 3e10 and 4294967295 lie above the int maximum of 2147483647. Where readable is false, value
    // is not looked at.
    const IntCase ints[] = {
        {"12", true, 12},  {"-12.7", true, -12}, {"12.7", true, 12}, {"true", true, 1},
        {"null", true, 0}, {"\"12\"", false, 0}, {"3e10", false, 0}, {"4294967295", false, 0},
        {"{}", false, 0},  {"[1]", false, 0},
    };
    for (const IntCase& c : ints) {
        Json::Value root;
        std::string error;
        // The text is pasted in unquoted, so the table decides the JSON type. Asserting the parse
        // first makes sure that a later throw comes from the conversion.
        ASSERT_TRUE(ServiceJson::ReadDocument(std::string("{\"v\":") + c.json + "}", root, error));
        if (c.readable) {
            EXPECT_EQ(Int(root, "v"), c.value) << c.json;
        } else {
            EXPECT_THROW(Int(root, "v"), Json::Exception) << c.json;
        }
    }

    const std::pair<const char*, const char*> texts[] = {
        {"12", "12"},
        {"true", "true"},
        {"null", ""},
        {"\"abc\"", "abc"},
    };
    for (const auto& t : texts) {
        Json::Value root;
        std::string error;
        ASSERT_TRUE(ServiceJson::ReadDocument(std::string("{\"v\":") + t.first + "}", root, error));
        EXPECT_EQ(Text(root, "v"), t.second) << t.first;
    }
    Json::Value root;
    std::string error;
    ASSERT_TRUE(ServiceJson::ReadDocument("{\"v\":{\"a\":1},\"w\":[1],\"s\":\"x\"}", root, error));
    EXPECT_THROW(Text(root, "v"), Json::Exception);
    EXPECT_THROW(Text(root, "w"), Json::Exception);
    EXPECT_THROW(Bool(root, "s"), Json::Exception);
    EXPECT_THROW(UInt(root["s"], "x"), Json::Exception) << "member of a text";
    // An absent member counts as an empty array; a member that is present with another type
    // throws.
    EXPECT_EQ(Array(root, "missing").size(), 0u);
    EXPECT_THROW(Array(root, "v"), Json::Exception);
    EXPECT_THROW(Object(root, "w"), Json::Exception);

    // A guard turns the throw into the failure value and logs nothing without a tag.
    EXPECT_EQ(Guarded(nullptr, -1, [&] { return Int(root, "v"); }), -1);
    // Nothing throws here, so the callback's own value comes back. The cast gives it the same type
    // as the failure value, int.
    EXPECT_EQ(Guarded(nullptr, -1, [&] { return static_cast<int>(Array(root, "w").size()); }), 1);

    EXPECT_EQ(ServiceJson::DecimalToInt("42"), 42);
    EXPECT_EQ(ServiceJson::DecimalToInt(" -7x"), -7);
    EXPECT_EQ(ServiceJson::DecimalToInt("abc"), 0);
    // Out of int range gives 0, not the nearest limit, so the result looks the same as for text
    // without digits.
    EXPECT_EQ(ServiceJson::DecimalToInt("99999999999"), 0);
    EXPECT_EQ(ServiceJson::DecimalToInt(""), 0);
}

}  // namespace
