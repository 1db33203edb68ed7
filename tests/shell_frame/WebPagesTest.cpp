// The emulator's embedded pages answer with HTML that shows what was asked, escaped.

#include <gtest/gtest.h>
#include <string>

#include "platform/http/UrlRequest.h"
#include "tests/fixtures/DevServer.h"

TEST(EmulatorWebPages, EachPathAnswersWithItsPage) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {"Monitor/Index", "数据统计"},
        {"/editor/electric.html?userId=admin&token=tk", "<p id=\"user\">admin</p>"},
        {"editor/editor.html", "消防演练"},
        {"editor/editor.html?id=42", "广播内容 42"},
        {"editor/editor.html?id=%3Cscript%3E", "广播内容 &lt;script&gt;"},
        {"preview/preview.html?id=7", "<p id=\"file\">7</p>"},
        {"HelpInfo/K47-M.html?qb_tk=tk", "帮助"},
    };
    for (const auto& c : cases) {
        // Base() already ends in a slash, so a leading one is cut from the path to avoid a double
        // slash.
        std::string url = server.Base() + (c.path[0] == '/' ? c.path.substr(1) : c.path);
        platform::UrlResponse reply = platform::UrlGet(url);
        ASSERT_TRUE(reply.completed) << url;
        EXPECT_EQ(reply.status, 200) << url;
        EXPECT_NE(reply.body.find(c.expected), std::string::npos) << url << "\n" << reply.body;
        // The id %3Cscript%3E has to be decoded and then escaped; a raw tag would mean it was
        // echoed as markup. The check runs for every case, so none of these pages may carry a
        // plain script tag of its own.
        EXPECT_EQ(reply.body.find("<script>"), std::string::npos) << url;
    }
}
