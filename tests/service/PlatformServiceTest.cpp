// The user platform's request functions against the emulator: the exact request each one
// sends, what it makes of the reply, and its failure value when the platform refuses, hangs,
// or answers something else.

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "CommonTools/CodePage.h"
#include "CommonTools/HttpHelper.h"
#include "CommonTools/IniSettings.h"
#include "service/LoginGlobals.h"
#include "service/PlatformService.h"
#include "service/ServiceEnvelope.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/service/ServiceTestSupport.h"

namespace {

using fixtures::DevFault;
using fixtures::DevServer;
using fixtures::SeenRequest;

// Names in the narrow string fields are compared as GBK bytes, so expected Chinese text passes
// through here first. The wide fields of the user map are compared with wide literals instead.
std::string Gbk(const char* utf8) { return CommonTools::Utf8ToGbk(utf8); }

// The token the emulator's seed knows the program by.
const wchar_t kEmulatorProductToken[] = L"5f0c2a9e7b1d4e63a8c9f2b04d6e1a37";

// Each test starts with liqiang logged in and pointed at an emulator of its own. Members are built
// in the order declared and destroyed in reverse, so guard is there before server starts and
// outlives it.
class PlatformServiceTest : public ::testing::Test {
protected:
    // The private home comes first because the product token written at the end goes into the
    // settings file. A failed ASSERT here makes gtest skip the test body, so no test runs without
    // its emulator or its token.
    void SetUp() override {
        servicetest::UsePrivateHome();
        ASSERT_TRUE(server.Started());
        LogIn("liqiang", "tk-liqiang-0003");
        g_strSchoolID = "S-DEMO-01";
        ASSERT_TRUE(CommonTools::WriteBasicSetting(L"ProductAccessToken", kEmulatorProductToken));
    }
    // The time-out is set through a static function and would outlast the fixture. Putting it back
    // to 0 keeps the one second of HangsUntilTheTimeOut from reaching later tests, and TearDown
    // runs even after a failed assertion.
    void TearDown() override { CommonTools::HttpHelper::SetTimeoutSeconds(0); }

    // Logging in only sets the globals that the request functions read; nothing is sent. A test
    // can therefore call it again to pair one user's ID with another user's token.
    void LogIn(const std::string& user, const std::string& token) {
        g_strBasicAddr = server.Base();
        g_strRMLoginClusterUserID = user;
        g_strToken = token;
    }
    // ASSERT macros need a void function, so the count is checked with EXPECT and the empty case
    // is handled by hand: with no request recorded the caller gets a blank SeenRequest instead of
    // back() on an empty vector.
    SeenRequest OnlyRequest() {
        auto seen = server.Requests();
        EXPECT_EQ(seen.size(), 1u);
        return seen.empty() ? SeenRequest{} : seen.back();
    }

    servicetest::GlobalsGuard guard;
    DevServer server;
};

// The request line carries the whole URL, not just the path, and Host is expected without the
// port. The header checks ask for a header that is present but has no value, hence HasHeader
// beside the comparison with an empty text.
TEST_F(PlatformServiceTest, SubSystemAddressFromTheFourthChild) {
    // The argument is the bare host and port, while the result is a full address taken from the
    // reply.
    EXPECT_EQ(GetSubSystemAddress(server.HostPort()), server.Base());
    const SeenRequest r = OnlyRequest();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target,
              server.Base() +
                  "Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo?sysID=K47&subjectID=");
    EXPECT_EQ(r.Header("Host"), "127.0.0.1");
    EXPECT_TRUE(r.HasHeader("Access-Control-Request-Headers"));
    EXPECT_EQ(r.Header("Access-Control-Request-Headers"), "");
    EXPECT_EQ(r.body, "");
}

// item3 and item4 are the texts expected after the call. A row that fails to parse expects the
// starting values keep3 and keep4, which proves that nothing was written.
struct XmlCase {
    const char* name;
    std::string reply;
    bool parsed;
    std::string item3, item4;
};

// The third and fourth element children of the root count by position, whatever their names. With
// only three, parsing still succeeds and the fourth text becomes empty instead of keeping its old
// value. A child whose first node is an element also gives an empty text, even when text follows
// it.
TEST(PlatformXml, SubSystemChildPositions) {
    // The row with the NUL passes its length because a plain C string would end there: 19
    // characters, the NUL and 12 more make 32. The parser sees only the first 19, where the root
    // is never closed, and so fails.
    const XmlCase cases[] = {
        {"four children", "<A><s>1</s><s>2</s><s>three</s><s>http://b/</s></A>", true, "three",
         "http://b/"},
        {"only three children", "<A><s>1</s><s>2</s><s>three</s></A>", true, "three", ""},
        {"fifth child ignored", "<A><s/><s/><s>3</s><s>4</s><s>5</s></A>", true, "3", "4"},
        {"empty fourth child", "<A><s/><s/><s>3</s><s/></A>", true, "3", ""},
        {"fourth child holds an element first", "<A><s/><s/><s>3</s><s><b>x</b>y</s></A>", true,
         "3", ""},
        {"comments are not children", "<A><!--c--><s>1</s><s>2</s><s>3</s><!--d--><s>4</s></A>",
         true, "3", "4"},
        {"entities decoded", "<A><s/><s/><s>a&amp;b</s><s>&lt;x&gt;</s></A>", true, "a&b", "<x>"},
        {"root without children", "<A>text</A>", false, "keep3", "keep4"},
        {"no root element", "<?xml version=\"1.0\"?>", false, "keep3", "keep4"},
        {"malformed", "<A><s>1</s><s>2</A>", false, "keep3", "keep4"},
        {"not XML", "{\"a\":1}", false, "keep3", "keep4"},
        {"empty", "", false, "keep3", "keep4"},
        {"NUL cuts the text", std::string("<A><s/><s/><s>3</s>\0<s>4</s></A>", 32), false, "keep3",
         "keep4"},
    };
    for (const XmlCase& c : cases) {
        // Fresh marker texts for each row, so a value left by the row before cannot pass for a
        // result.
        std::string item3 = "keep3", item4 = "keep4";
        EXPECT_EQ(ParseGetSubSystemServerInfo(c.reply, item3, item4), c.parsed) << c.name;
        EXPECT_EQ(item3, c.item3) << c.name;
        EXPECT_EQ(item4, c.item4) << c.name;
    }
}

TEST_F(PlatformServiceTest, SubSystemWithThreeChildrenGivesNoAddress) {
    ASSERT_TRUE(server.SetFault(
        "/Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo",
        fixtures::Reply("<ArrayOfString><string>K47</string><string>b</string><string>c</string>"
                        "</ArrayOfString>")));
    // Three children are a valid reply with an empty fourth text, so the address comes out empty
    // although the request and the parsing both worked.
    EXPECT_EQ(GetSubSystemAddress(server.HostPort()), "");

    // A reply that cannot be used leaves the caller's texts alone.
    ASSERT_TRUE(server.SetFault("/Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo",
                                fixtures::Reply("<html>")));
    std::string item3 = "a", item4 = "b";
    GetSubSystemServerInfo(item3, item4, "K47", server.HostPort());
    EXPECT_EQ(item3, "a");
    EXPECT_EQ(item4, "b");
}

// A token the platform knows gives 1 and one it refuses gives 0. Both are real answers; the
// failure table further down expects -1 when there is no usable answer.
TEST_F(PlatformServiceTest, TokenCheckRequestAndAnswers) {
    EXPECT_EQ(CheckUserToken("tk-admin-0001"), 1);
    EXPECT_EQ(CheckUserToken("tk-unknown"), 0);
    EXPECT_EQ(CheckUserToken("a b&c"), 0);
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target,
              server.Base() +
                  "/UserMgr/Login/Api/Login.ashx?token=tk-admin-0001&method=TokenCheck&params=K47");
    // The space and the ampersand must be escaped, a%20b%26c here. A raw ampersand would end the
    // token after "a b" and start another parameter.
    EXPECT_EQ(seen[2].target,
              server.Base() +
                  "/UserMgr/Login/Api/Login.ashx?token=a%20b%26c&method=TokenCheck&params=K47");
}

// result is the parser's return code and valid the flag it hands back. A code of 0 means only that
// the reply was understood; the token may still be refused.
struct TokenCase {
    const char* reply;
    int result;
    bool valid;
};

// The parser has three outcomes. 0 needs an error of 0, as text or number, and a result that
// converts to a flag, so 1 counts as true. -2 is a readable reply with another, null or missing
// error, or without a result. -1 is no JSON object or a value of the wrong type, such as the text
// "yes". An error of "1" wins over a result of true.
TEST(PlatformJson, TokenCheckReplies) {
    const TokenCase cases[] = {
        {"{\"error\":\"0\",\"data\":{\"result\":true}}", 0, true},
        {"{\"error\":\"0\",\"data\":{\"result\":false}}", 0, false},
        {"{\"error\":0,\"data\":{\"result\":1}}", 0, true},
        {"{\"error\":\"1\",\"data\":{\"result\":true}}", -2, false},
        {"{\"data\":{\"result\":true}}", -2, false},
        {"{\"error\":null,\"data\":{\"result\":true}}", -2, false},
        {"{\"error\":\"0\"}", -2, false},
        {"{\"error\":\"0\",\"data\":{}}", -2, false},
        {"{\"error\":\"0\",\"data\":{\"x\":1}}", -2, false},
        {"{\"error\":\"0\",\"data\":{\"result\":\"yes\"}}", -1, false},
        {"{\"error\":{\"a\":1},\"data\":{\"result\":true}}", -1, false},
        {"{\"error\":\"0\",\"data\":7}", -1, false},
        {"[1]", -1, false},
        {"true", -1, false},
        {"<html>404</html>", -1, false},
        {"", -1, false},
    };
    for (const TokenCase& c : cases) {
        bool valid = false;
        EXPECT_EQ(ParseCheckUserToken(c.reply, valid), c.result) << c.reply;
        EXPECT_EQ(valid, c.valid) << c.reply;
    }
}

// The address is built from the root in the reply plus a fixed path. OnlyRequest shows that the
// picture itself is not fetched.
TEST_F(PlatformServiceTest, SchoolLogoFromTheResourceRoot) {
    EXPECT_EQ(GetSchoolLogoUrl(), server.Base() + "res/Base/Product/SchoolLogo.png");
    const SeenRequest r = OnlyRequest();
    EXPECT_EQ(r.target, server.Base() +
                            "/BaseApi/Global/GetBaseProductsInfo?appid=K01&access_token=" +
                            ProductAccessToken());
    // The target above is compared with ProductAccessToken() itself and would match even if that
    // were empty. The length check closes this gap: the token written in SetUp has 32 characters.
    EXPECT_EQ(ProductAccessToken().size(), 32u);
}

// The value written here replaces the one from SetUp and goes into the request unchanged. A token
// the emulator does not know is still sent, and the refusal becomes an empty address.
TEST_F(PlatformServiceTest, SchoolLogoAccessTokenIsASetting) {
    ASSERT_TRUE(
        CommonTools::WriteBasicSetting(L"ProductAccessToken", L"0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(ProductAccessToken(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(GetSchoolLogoUrl(), "") << "the emulator knows only the program's own token";
    EXPECT_EQ(OnlyRequest().target,
              server.Base() +
                  "/BaseApi/Global/GetBaseProductsInfo?appid=K01&access_token="
                  "0123456789abcdef0123456789abcdef");
}

// The program carries no token of its own: without the setting nothing is asked, and the log
// says which setting is missing.
TEST_F(PlatformServiceTest, SchoolLogoWithoutAnAccessTokenAsksNothing) {
    // The log is searched as GBK bytes, so the expected message is converted before it is counted.
    const std::string missing = CommonTools::Utf8ToGbk(
        u8"学校标志未获取：BasicSet.ini [Setting] ProductAccessToken 未设置");
    // Two ways to have no token: the key is there with an empty value, or the file has other keys
    // but not this one. Both must behave alike.
    for (bool keyPresent : {true, false}) {
        if (keyPresent) {
            ASSERT_TRUE(CommonTools::WriteBasicSetting(L"ProductAccessToken", L""));
        } else {
            // The stream is a temporary that replaces the whole file, which removes the key
            // written earlier. It closes at the end of the statement, so the text is on disk
            // before the setting is read. Binary mode keeps the line ends exactly as given.
            std::ofstream(std::string(std::getenv("PELIMOR_HOME")) + "/BasicSet.ini",
                          std::ios::binary)
                << "[Setting]\r\nStreamName=u-1\r\n";
        }
        // The log still holds the message of the first round, so the check is on the increase. The
        // two calls below must add exactly one message between them, not one each.
        const size_t before = servicetest::Count(servicetest::ErrorLogText(), missing);
        EXPECT_EQ(ProductAccessToken(), "");
        EXPECT_EQ(GetSchoolLogoUrl(), "");
        EXPECT_EQ(servicetest::Count(servicetest::ErrorLogText(), missing), before + 1);
    }
    // Checked after the loop, so it covers both rounds.
    EXPECT_TRUE(server.Requests().empty());
}

// A code of 0 does not promise a root: when Data has members but ResHttpRootUrl is missing or
// null, the caller's text stays as it was. -2 stands for an empty or null Data, -1 for text that
// is not JSON or a value of the wrong type.
TEST(PlatformJson, SchoolLogoReplies) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"{\"Data\":{\"ResHttpRootUrl\":\"http://r/\"}}", 0, "http://r/"},
        {"{\"Data\":{\"Other\":1}}", 0, "keep"},
        {"{\"Data\":{\"ResHttpRootUrl\":null}}", 0, "keep"},
        {"{\"Data\":{}}", -2, "keep"},
        {"{\"StatusCode\":401,\"Data\":null}", -2, "keep"},
        {"{\"Data\":{\"ResHttpRootUrl\":[1]}}", -1, "keep"},
        {"{\"Data\":\"x\"}", -1, "keep"},
        {"not json", -1, "keep"},
    };
    for (const auto& [reply, result, url] : cases) {
        std::string root = "keep";
        EXPECT_EQ(ParseGetSchoolLogoUrl(reply, root), result) << reply;
        EXPECT_EQ(root, url) << reply;
    }
}

TEST_F(PlatformServiceTest, IdentityListWithTheTokenHeader) {
    IdentityInfoList list;
    // ASSERT rather than EXPECT here and on the size, because front() and back() on an empty list
    // would be undefined.
    ASSERT_EQ(GetIdentityTypes(list), 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().IdentityCode, "IC0101");
    EXPECT_EQ(list.front().IdentityName, Gbk("任课教师"));
    EXPECT_EQ(list.front().IconUrl, server.Base() + "res/icon/ic0101.png");
    EXPECT_TRUE(list.front().IsPreset);
    EXPECT_EQ(list.back().IdentityCode, "IC0102");
    EXPECT_FALSE(list.back().IsPreset);

    const SeenRequest r = OnlyRequest();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, server.Base() + "/UserMgr/PowerMgr/GetIdentityTypeByUserID?UserID=liqiang");
    // The second header line arrives as a header of its own.
    EXPECT_EQ(r.Header("Access-Control-Request-Headers"),
              "Content-Type: application/x-www-form-urlencoded");
    // The token travels in this header while the user ID is in the query. The platform compares
    // the two, as the next test shows with a token of another user.
    EXPECT_EQ(r.Header("Authorization"), "X-Token=tk-liqiang-0003");
}

// A refusal is a failure with an empty list, not a list of no identities, so a caller has to look
// at the code before the list.
TEST_F(PlatformServiceTest, IdentityListRefusedForAnotherUsersToken) {
    LogIn("liqiang", "tk-wangfang-0004");
    IdentityInfoList list;
    EXPECT_EQ(GetIdentityTypes(list), -1);
    EXPECT_TRUE(list.empty());
}

TEST_F(PlatformServiceTest, PlatformWithoutIdentityServiceAdmits) {
    // The platform's own not-found page for the path.
    ASSERT_TRUE(server.SetFault(
        "/UserMgr/PowerMgr/GetIdentityTypeByUserID",
        fixtures::StatusReply(
            404, "<html><head><title>404错误</title></head><body>404错误</body></html>",
            "text/html; charset=utf-8")));
    IdentityInfoList list;
    // 1 is a third outcome beside 0 for a list and -1 for a failure: the platform does not have
    // this service. The 404 alone does not decide it, as the parser looks for the words on the
    // page.
    EXPECT_EQ(GetIdentityTypes(list), 1);
    EXPECT_TRUE(list.empty());
}

// count is the size of the list after the call, which starts with three entries in it.
struct IdentityCase {
    const char* name;
    std::string reply;
    int result;
    size_t count;
};

// StatusCode must be there and be exactly 200; a missing Data then counts as an empty list. One
// bad element spoils the whole reply: a valid entry followed by the number 3 gives -1 and no
// entries. The not-found words give 1 only outside JSON, and only before a NUL, which is why that
// row passes a length of 7 for six characters and the NUL.
TEST(PlatformJson, IdentityListReplies) {
    const std::string notFound = Gbk("404错误");
    const IdentityCase cases[] = {
        {"two identities in order",
         "{\"StatusCode\":200,\"Data\":[{\"IdentityCode\":\"A\",\"IsPreset\":true},{"
         "\"IdentityCode\":\"B\"}]}",
         0, 2},
        {"no Data", "{\"StatusCode\":200}", 0, 0},
        {"empty Data", "{\"StatusCode\":200,\"Data\":[]}", 0, 0},
        {"status 500 with a valid list", "{\"StatusCode\":500,\"Data\":[{\"IdentityCode\":\"A\"}]}",
         -1, 0},
        {"no status", "{\"Data\":[{\"IdentityCode\":\"A\"}]}", -1, 0},
        {"negative status", "{\"StatusCode\":-200,\"Data\":[]}", -1, 0},
        {"Data is an object", "{\"StatusCode\":200,\"Data\":{\"IdentityCode\":\"A\"}}", -1, 0},
        {"element is a number", "{\"StatusCode\":200,\"Data\":[{\"IdentityCode\":\"A\"},3]}", -1,
         0},
        {"IsPreset as text", "{\"StatusCode\":200,\"Data\":[{\"IsPreset\":\"true\"}]}", -1, 0},
        {"HTML not-found page", "<html><title>" + notFound + "</title></html>", 1, 0},
        {"other HTML page", "<html><title>500</title></html>", -1, 0},
        {"plain-text not-found page", notFound + " page not found", 1, 0},
        {"words after a NUL", std::string("<html>\0", 7) + notFound, -1, 0},
        // Those words inside a JSON reply are data, not the platform's error page.
        {"JSON refusal that quotes the words",
         "{\"StatusCode\":500,\"Msg\":\"" + notFound + "\",\"Data\":null}", -1, 0},
        {"identity named with the words",
         "{\"StatusCode\":200,\"Data\":[{\"IdentityCode\":\"A\",\"IdentityName\":\"" + notFound +
             "\"}]}",
         0, 1},
    };
    for (const IdentityCase& c : cases) {
        // Three blank entries go in so that every row, failing ones too, shows that the parser
        // clears the list before it fills it.
        IdentityInfoList list(3);
        EXPECT_EQ(ParseGetIdentityTypes(c.reply, list), c.result) << c.name;
        EXPECT_EQ(list.size(), c.count) << c.name;
    }
    // The loop compares only codes and counts. The first row is parsed again to check order and
    // defaults: the second identity has neither IsPreset nor a name, so it gets false and an empty
    // text.
    IdentityInfoList list;
    ASSERT_EQ(ParseGetIdentityTypes(cases[0].reply, list), 0);
    EXPECT_EQ(list.front().IdentityCode, "A");
    EXPECT_TRUE(list.front().IsPreset);
    EXPECT_EQ(list.back().IdentityCode, "B");
    EXPECT_FALSE(list.back().IsPreset);
    EXPECT_EQ(list.back().IdentityName, "");
}

// The body is compared byte for byte, with its tabs, the spaces around the colons, the order of
// the members and the final line end. UserID is not an argument; it comes from the login globals.
TEST_F(PlatformServiceTest, ValidateIdentitySendsTheStyledBody) {
    EXPECT_TRUE(ValidateIdentity("IC0102", "K47001"));
    EXPECT_FALSE(ValidateIdentity("IC0101", "K47001"));
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, server.Base() + "/UserMgr/PowerMgr/ValidateIdentity");
    EXPECT_EQ(seen[0].body,
              "{\n\t\"IdentityCode\" : \"IC0102\",\n\t\"ModuleID\" : \"K47001\",\n\t\"UserID\" : "
              "\"liqiang\"\n}\n");
    EXPECT_EQ(seen[0].Header("Access-Control-Request-Headers"), "Content-Type: application/json");
    EXPECT_EQ(seen[0].Header("Authorization"), "X-Token=tk-liqiang-0003");
}

// Unlike the token check there is no -2: every reply that cannot be used gives -1. The status must
// be a number, so "200" as text fails. A missing Data is a plain no with code 0, and the number 1
// counts as yes.
TEST(PlatformJson, ValidateIdentityReplies) {
    const std::tuple<const char*, int, bool> cases[] = {
        {"{\"StatusCode\":200,\"Data\":true}", 0, true},
        {"{\"StatusCode\":200,\"Data\":false}", 0, false},
        {"{\"StatusCode\":200,\"Data\":1}", 0, true},
        {"{\"StatusCode\":200}", 0, false},
        {"{\"StatusCode\":200,\"Data\":\"true\"}", -1, false},
        {"{\"StatusCode\":401,\"Data\":true}", -1, false},
        {"{\"StatusCode\":\"200\",\"Data\":true}", -1, false},
        {"[true]", -1, false},
        {"", -1, false},
    };
    for (const auto& [reply, result, flag] : cases) {
        // Starts as true so that the parser has to clear it itself. Otherwise a failed reply would
        // leave the caller with an identity that looks admitted.
        bool valid = true;
        EXPECT_EQ(ParseValidateIdentity(reply, valid), result) << reply;
        EXPECT_EQ(valid, flag) << reply;
    }
}

// Two requests in a row: the platform is asked for the server of K01, then the timetable is read
// from the address in the fourth child of that reply.
TEST_F(PlatformServiceTest, ScheduleHoursThroughTheBaseSubSystem) {
    // A leftover entry in the global list. The six entries expected below, not seven, show that a
    // new load replaces the old one.
    g_listScheduleHours.push_back(ScheduleHourInfo{});
    ASSERT_EQ(GetScheduleHours(), 0);
    ASSERT_EQ(g_listScheduleHours.size(), 6u);
    const ScheduleHourInfo& first = g_listScheduleHours.front();
    EXPECT_EQ(first.ClassHourID, 1);
    EXPECT_EQ(first.ClassHourName, Gbk("第一节"));
    EXPECT_EQ(first.StartTime, "08:00");
    EXPECT_EQ(first.EndTime, "08:40");
    EXPECT_EQ(first.StartStopTime, "");
    EXPECT_EQ(first.EndStopTime, "");
    EXPECT_EQ(g_listScheduleHours.back().ClassHourID, 6);

    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    // The platform's host and port, never a second scheme.
    EXPECT_EQ(seen[0].target,
              server.Base() +
                  "Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo?sysID=K01&subjectID=");
    EXPECT_EQ(seen[1].target,
              server.Base() +
                  "WebService/Mgr_Classroom_PC.asmx/WS_VKSP_GetScheduleHours?token=tk-liqiang-0003"
                  "&schoolId=S-DEMO-01");
}

// With one child there is no fourth text and so no server to ask. The result is -1 after a single
// request, and the old entry is still cleared, so no stale hours remain beside the failure.
TEST_F(PlatformServiceTest, ScheduleHoursWithoutTimetableServer) {
    ASSERT_TRUE(
        server.SetFault("/Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo",
                        fixtures::Reply("<ArrayOfString><string>K01</string></ArrayOfString>")));
    g_listScheduleHours.push_back(ScheduleHourInfo{});
    EXPECT_EQ(GetScheduleHours(), -1);
    EXPECT_TRUE(g_listScheduleHours.empty());
    EXPECT_EQ(server.Requests().size(), 1u);
}

// Entries are picked by element name, so Other is skipped although it holds a ClassHourID. A
// missing or unreadable number becomes 0 and a missing text becomes empty; neither drops the
// entry, which is why three are expected.
TEST(PlatformXml, ScheduleHoursReplies) {
    ScheduleHourInfoList list;
    EXPECT_EQ(ParseGetScheduleHours(
                  "<ArrayOfScheduleHoursInfo><ScheduleHoursInfo><ClassHourID>7</"
                  "ClassHourID><ClassHourName>n</ClassHourName>"
                  "<StartTime>08:00</StartTime><EndTime>08:45</EndTime></ScheduleHoursInfo>"
                  "<Other><ClassHourID>9</ClassHourID></Other>"
                  "<ScheduleHoursInfo><ClassHourName/><EndTime>x</EndTime></ScheduleHoursInfo>"
                  "<ScheduleHoursInfo><ClassHourID>abc</ClassHourID></ScheduleHoursInfo></"
                  "ArrayOfScheduleHoursInfo>",
                  list),
              0);
    ASSERT_EQ(list.size(), 3u);
    auto it = list.begin();
    EXPECT_EQ(it->ClassHourID, 7);
    EXPECT_EQ(it->EndTime, "08:45");
    ++it;
    EXPECT_EQ(it->ClassHourID, 0) << "missing element";
    EXPECT_EQ(it->ClassHourName, "") << "element without text";
    EXPECT_EQ(it->StartTime, "");
    EXPECT_EQ(it->EndTime, "x");
    ++it;
    EXPECT_EQ(it->ClassHourID, 0) << "not a number";

    // Empty text, an unclosed root, plain text and a declaration without a root all give -2. The
    // list element without entries, checked after the loop, is a valid empty list and gives 0.
    for (const std::string& bad : {std::string(), std::string("<R>"), std::string("plain"),
                                   std::string("<?xml version=\"1.0\"?>")}) {
        ScheduleHourInfoList none;
        EXPECT_EQ(ParseGetScheduleHours(bad, none), -2) << bad;
        EXPECT_TRUE(none.empty());
    }
    ScheduleHourInfoList empty;
    EXPECT_EQ(ParseGetScheduleHours("<ArrayOfScheduleHoursInfo/>", empty), 0);
    EXPECT_TRUE(empty.empty());
}

// An error page is well-formed markup too; read as a list it would show "no class hours" or
// "no users" where the platform failed.
TEST(PlatformXml, ErrorPagesAreNoLists) {
    // Each page goes through both list parsers. The last two hold entries with the right names
    // under a wrong root: R, and the list name in lower case. Both are refused, so the root's name
    // decides and its case matters.
    const std::string pages[] = {
        "<html><body>Server Error</body></html>",
        "<?xml version=\"1.0\"?><html><head><title>500</title></head><body><h1>Runtime "
        "Error</h1></body></html>",
        "<?xml version=\"1.0\"?><soap:Envelope "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soap:Body><soap:Fault><faultstring>Server was unable to process request.</faultstring>"
        "</soap:Fault></soap:Body></soap:Envelope>",
        "<string>error</string>",
        "<R><ScheduleHoursInfo><ClassHourID>7</ClassHourID></ScheduleHoursInfo>"
        "<anyType><UserID>u1</UserID></anyType></R>",
        "<arrayofanytype><anyType><UserID>u1</UserID></anyType></arrayofanytype>",
    };
    for (const std::string& page : pages) {
        ScheduleHourInfoList hours;
        EXPECT_EQ(ParseGetScheduleHours(page, hours), -2) << page;
        EXPECT_TRUE(hours.empty()) << page;
        PlatformUserMap users;
        EXPECT_EQ(ParseGetPlatformUsers(page, users, 1), -2) << page;
        EXPECT_TRUE(users.empty()) << page;
    }
    // The counterpart to the pages above: a declaration and a default namespace do not stop the
    // root from being recognised, and an empty list element still gives 0.
    ScheduleHourInfoList hours;
    EXPECT_EQ(ParseGetScheduleHours(
                  "<?xml version=\"1.0\"?><ArrayOfScheduleHoursInfo xmlns=\"http://tempuri.org/\">"
                  "<ScheduleHoursInfo><ClassHourID>3</ClassHourID></ScheduleHoursInfo>"
                  "</ArrayOfScheduleHoursInfo>",
                  hours),
              0);
    EXPECT_EQ(hours.size(), 1u);
    PlatformUserMap users;
    EXPECT_EQ(ParseGetPlatformUsers("<ArrayOfAnyType/>", users, 1), 0);
}

// The map is added to, not cleared, so two calls collect both kinds. Each entry keeps the kind it
// was asked for under. Kind 3 gives -1 without a request and leaves the map as it was.
TEST_F(PlatformServiceTest, AdministratorsAndTeachersCollectInOneMap) {
    PlatformUserMap users;
    ASSERT_EQ(GetPlatformUsers(users, 1), 0);
    ASSERT_EQ(GetPlatformUsers(users, 2), 0);
    EXPECT_EQ(GetPlatformUsers(users, 3), -1);
    ASSERT_EQ(users.size(), 4u);
    EXPECT_EQ(users.at(L"admin").Kind, 1);
    EXPECT_EQ(users.at(L"admin").UserClass, 2);
    EXPECT_EQ(users.at(L"zhangmin").UserName, L"张敏");
    EXPECT_EQ(users.at(L"liqiang").Kind, 2);
    EXPECT_EQ(users.at(L"wangfang").Kind, 2);

    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u) << "no request for another kind";
    // Filters that are not used are still sent, by name and with empty values. The two routes
    // differ in these names and in DataModel, which is all for administrators and base for
    // teachers.
    EXPECT_EQ(seen[0].target,
              server.Base() +
                  "UserMgr/UserInfoMgr/WS/Service_UserInfo.asmx/"
                  "WS_UserMgr_G_GetAdmin?Token=tk-liqiang-0003"
                  "&UserID=&UserName=&SchoolID=&UserType=&UpdateTime=&DataModel=all");
    EXPECT_EQ(seen[1].target,
              server.Base() +
                  "UserMgr/UserInfoMgr/WS/Service_UserInfo.asmx/"
                  "WS_UserMgr_G_GetTeacher?Token=tk-liqiang-0003"
                  "&UserID=&UserName=&GroupID=&SchoolID=&UserClass=&UpdateTime=&DataModel=base");
}

// Entries are keyed by user ID. The second u1 has no UserClass and ends with 0, not the 1 of the
// first, so an entry is replaced whole and never merged. One without an ID is kept under the empty
// key.
TEST(PlatformXml, PlatformUserReplies) {
    PlatformUserMap users;
    EXPECT_EQ(
        ParseGetPlatformUsers("<ArrayOfAnyType><anyType><UserID>u1</UserID><UserName>first</"
                              "UserName><UserClass>1</UserClass></anyType>"
                              "<string>skip</string>"
                              "<anyType><UserID>u1</UserID><UserName>second</UserName></anyType>"
                              "<anyType><UserName>nobody</UserName></anyType></ArrayOfAnyType>",
                              users, 2),
        0);
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users.at(L"u1").UserName, L"second") << "the later entry replaces the earlier";
    EXPECT_EQ(users.at(L"u1").UserClass, 0);
    EXPECT_EQ(users.at(L"").UserName, L"nobody");
    // Failed replies must leave what was collected before them untouched, hence the size check
    // after both.
    EXPECT_EQ(ParseGetPlatformUsers("<ArrayOfAnyType><anyType>", users, 1), -2);
    EXPECT_EQ(ParseGetPlatformUsers("", users, 1), -2);
    EXPECT_EQ(users.size(), 2u);

    // Keys order as UTF-16 code units: U+FF21 sorts after U+1F600's high surrogate.
    PlatformUserMap ordered;
    // U+1F600 starts with the unit D83D, which is below FF21, so it comes first. Compared as whole
    // code points it would come last, which is what the default order gives where wchar_t has 32
    // bits.
    ordered[L"\U0001F600"] = {};
    ordered[L"\uFF21"] = {};
    EXPECT_EQ(ordered.begin()->first, L"\U0001F600");
}

// ---- Failure values of every request function ----------------------------------------------

struct Call {
    // Also compared as text in Refused, where two of the functions need a different set-up, so a
    // renamed row has to be renamed there as well.
    const char* name;
    const char* path;                  // the route whose reply the case spoils
    std::function<std::string()> run;  // the function's result as text
    // The expected text when a reply arrives but cannot be used. RequestFailure derives the value
    // for a request that got no usable reply at all.
    std::string failure;
    std::string wrongShape;  // a readable reply of the wrong shape
};

// One row for each request function. The position of a row is the test parameter, so the order
// must match the names in CallName. The host and port are captured by value because the row
// outlives this function's local copy.
std::vector<Call> Calls(DevServer& server) {
    const std::string hostPort = server.HostPort();
    auto logoCall = [] { return GetSchoolLogoUrl(); };
    return {
        {"GetSubSystemAddress", "/Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo",
         [hostPort] { return GetSubSystemAddress(hostPort); }, "", "<A><s>1</s></A>"},
        {"CheckUserToken", "/UserMgr/Login/Api/Login.ashx",
         [] { return std::to_string(CheckUserToken(g_strToken)); }, "-1",
         "{\"error\":\"0\",\"data\":[]}"},
        {"GetSchoolLogoUrl", "/BaseApi/Global/GetBaseProductsInfo", logoCall, "",
         "{\"Data\":{\"ResHttpRootUrl\":{\"a\":1}}}"},
        {"GetIdentityTypes", "/UserMgr/PowerMgr/GetIdentityTypeByUserID",
         [] {
             // Code and list size are joined into one text, so "-1/0" checks both that the call
             // failed and that it left no entries.
             IdentityInfoList list;
             const int r = GetIdentityTypes(list);
             return std::to_string(r) + "/" + std::to_string(list.size());
         },
         "-1/0", "{\"StatusCode\":200,\"Data\":{\"a\":1}}"},
        {"ValidateIdentity", "/UserMgr/PowerMgr/ValidateIdentity",
         [] { return std::string(ValidateIdentity("IC0102", "K47001") ? "true" : "false"); },
         "false", "{\"StatusCode\":200,\"Data\":[true]}"},
        {"GetScheduleHours", "/WebService/Mgr_Classroom_PC.asmx/WS_VKSP_GetScheduleHours",
         [] {
             const int r = GetScheduleHours();
             return std::to_string(r) + "/" + std::to_string(g_listScheduleHours.size());
         },
         "-2/0", "{\"a\":1}"},
        {"GetPlatformUsers", "/UserMgr/UserInfoMgr/WS/Service_UserInfo.asmx/WS_UserMgr_G_GetAdmin",
         [] {
             PlatformUserMap users;
             const int r = GetPlatformUsers(users, 1);
             return std::to_string(r) + "/" + std::to_string(users.size());
         },
         "-2/0", "{\"a\":1}"},
    };
}

// Takes the login and the emulator from PlatformServiceTest and adds the row number as a
// parameter. Every test below runs once for each row.
class PlatformFailures : public PlatformServiceTest, public ::testing::WithParamInterface<int> {
protected:
    // Built anew in each test because the host and port belong to that test's emulator. at()
    // throws on a number without a row instead of reading past the end.
    Call TheCall() { return Calls(server).at(static_cast<size_t>(GetParam())); }
    // A request that failed (not a reply that failed) gives -1 for the XML lists.
    static std::string RequestFailure(const Call& c) {
        // Only the XML lists tell the two failures apart: "-2/0" for a bad reply becomes "-1/0"
        // for a failed request. The other functions have a single failure value and pass through
        // unchanged.
        return c.failure == "-2/0" ? "-1/0" : c.failure;
    }
    void Spoil(const Call& c, DevFault fault) { ASSERT_TRUE(server.SetFault(c.path, fault)); }
};

// The control for the tests below: with no fault set, each call must give something other than its
// failure value. Without it a call that failed for an unrelated reason would pass them all.
TEST_P(PlatformFailures, Succeeds) {
    const Call c = TheCall();
    EXPECT_NE(c.run(), c.failure) << c.name;
}

TEST_P(PlatformFailures, Refused) {
    const Call c = TheCall();
    const std::string closed = "127.0.0.1:" + std::to_string(servicetest::ClosedPort());
    // The timetable's own server is the one that refuses.
    if (std::string(c.name) == "GetScheduleHours") {
        // The base address stays good here, so the first request is answered and its fourth child
        // leads to the closed port. Spoil uses only the path of this Call, so the other fields
        // stay empty.
        Spoil(Call{"", "/Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo", {}, "", ""},
              fixtures::Reply("<A><s/><s/><s/><s>http://" + closed + "/</s></A>"));
    } else {
        g_strBasicAddr = "http://" + closed + "/";
    }
    // This function takes its server as an argument, and the one stored in the row is the running
    // emulator. Changing the base address would not reach it, so it is called directly with the
    // closed port.
    if (std::string(c.name) == "GetSubSystemAddress")
        EXPECT_EQ(GetSubSystemAddress(closed), "");
    else
        EXPECT_EQ(c.run(), RequestFailure(c)) << c.name;
}

TEST_P(PlatformFailures, HangsUntilTheTimeOut) {
    const Call c = TheCall();
    // Must be set before the call, or the test would wait for the usual time-out. For the
    // timetable only the second request hangs, because Spoil faults the route named in the row.
    CommonTools::HttpHelper::SetTimeoutSeconds(1);
    Spoil(c, fixtures::Hang());
    EXPECT_EQ(c.run(), RequestFailure(c)) << c.name;
}

// The route's own readable answer under an error status is no answer.
TEST_P(PlatformFailures, AnErrorStatusWithTheRoutesOwnBody) {
    // The body alone would parse, so a function that ignored the status would return its success
    // value here and fail the comparison.
    const Call c = TheCall();
    Spoil(c, fixtures::StatusOnly(500));
    EXPECT_EQ(c.run(), RequestFailure(c)) << c.name;
}

// A connection that ends without a reply counts as a failed request, so the XML lists give -1 here
// and not the -2 of an unreadable reply.
TEST_P(PlatformFailures, ClosesWithoutAnswer) {
    const Call c = TheCall();
    Spoil(c, fixtures::LostAfter());
    EXPECT_EQ(c.run(), RequestFailure(c)) << c.name;
}

TEST_P(PlatformFailures, AnswersSomethingElse) {
    const Call c = TheCall();
    // Taken before the first of the ten calls. Comparing the whole log at the end shows that none
    // of them added to it, whichever way the reply was bad.
    const std::string before = servicetest::ErrorLogText();
    // A well-formed error page is no list: an XML list fails on it like on any other reply.
    // Under an error status no body is read at all: the request failed.
    const std::string bodies[] = {
        "<html><body>Server Error</body></html>", "not a document at all", "", "{\"broken\":",
        c.wrongShape,
    };
    // The same five bodies under both statuses. For GetPlatformUsers they give "-2/0" under 200,
    // where the parser refuses them, and "-1/0" under 500.
    for (const int status : {200, 500}) {
        for (const std::string& body : bodies) {
            Spoil(c, fixtures::StatusReply(status, body, "text/html"));
            EXPECT_EQ(c.run(), status == 200 ? c.failure : RequestFailure(c))
                << c.name << ": " << status << " " << body;
        }
    }
    // The platform's parsers log nothing.
    EXPECT_EQ(servicetest::ErrorLogText(), before) << c.name;
}

// gtest builds the test names from these, so each must be unique and hold only letters and digits.
// The index is not checked, so there must be a name for every parameter, in the order of the rows
// in Calls.
std::string CallName(const ::testing::TestParamInfo<int>& info) {
    static const char* names[] = {"GetSubSystemAddress", "CheckUserToken",   "GetSchoolLogoUrl",
                                  "GetIdentityTypes",    "ValidateIdentity", "GetScheduleHours",
                                  "GetPlatformUsers"};
    return names[info.param];
}

// Range leaves out its end, so this runs 0 to 6, one number for each of the seven rows. A new
// request function needs a row in Calls, a name in CallName and a higher end here.
INSTANTIATE_TEST_SUITE_P(EveryRequest, PlatformFailures, ::testing::Range(0, 7), CallName);

}  // namespace
