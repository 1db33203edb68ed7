// The upload program against the emulator: its exit status is the upload's result, and the
// file lands in the folder it was given.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/process/ProcessStart.h"
#include "sendaway/SendFile.h"
#include "service/ResourceService.h"
#include "tests/fixtures/DevServer.h"

namespace {

int RunSendaway(const std::vector<std::string>& args) {
    const std::string program = std::string(std::getenv("PELIMOR_BIN_DIR")) + "/sendaway";
    const pid_t pid = platform::StartProcess(program, args);
    int code = -1;
    if (pid <= 0 || !platform::WaitProcess(pid, code, true)) return -1;
    return code;
}

class SendawayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Started());
        file_ =
            std::string(std::getenv("PELIMOR_HOME")) + "/up-" + std::to_string(::getpid()) + ".mp3";
        std::ofstream(file_, std::ios::binary) << std::string(300000, 'a') << "end";
    }
    void TearDown() override { unlink(file_.c_str()); }
    std::vector<std::string> NamesIn(int folder) {
        std::vector<ResourceFolderInfo> folders;
        std::vector<ResourceFileInfo> files;
        GetResourceFilesAndFolders(server_.Base(), folders, files, folder);
        std::vector<std::string> names;
        for (const auto& f : files) names.push_back(f.Name);
        return names;
    }
    fixtures::DevServer server_;
    std::string file_;
};

TEST_F(SendawayTest, StoresTheFileInTheFolderAndExitsWithZero) {
    const std::string url = server_.Base() + "UploadHttp.ashx";
    EXPECT_EQ(RunSendaway({url, file_, "admin", "1"}), 0);
    const std::string name = file_.substr(file_.rfind('/') + 1);
    const std::vector<std::string> names = NamesIn(1);
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
    std::string body;
    for (const auto& r : server_.Requests())
        if (r.target.find("UploadHttp.ashx") != std::string::npos) body = r.body;
    EXPECT_NE(body.find(std::string(300000, 'a') + "end\r\n--"), std::string::npos);
    EXPECT_NE(body.find("name=\"UserID\"\r\n\r\nadmin\r\n"), std::string::npos);
}

TEST_F(SendawayTest, FailuresEndWithANonZeroStatus) {
    const std::string url = server_.Base() + "UploadHttp.ashx";
    struct Case {
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"missing file", {url, file_ + ".none", "admin", "1"}},
        {"folder the server lacks", {url, file_, "admin", "999"}},
        {"not an http address", {"ftp://127.0.0.1/x", file_, "admin", "1"}},
        {"nobody listening", {"http://127.0.0.1:9/UploadHttp.ashx", file_, "admin", "1"}},
        {"too few arguments", {url, file_}},
    };
    for (const Case& c : cases) EXPECT_NE(RunSendaway(c.args), 0) << c.what;

    fixtures::DevFault refuse;
    refuse.status = 500;
    server_.SetFault("/UploadHttp.ashx", refuse);
    EXPECT_NE(RunSendaway({url, file_, "admin", "1"}), 0) << "HTTP 500";
}

TEST(SendawayReply, OnlyAStoredReplyIsSuccess) {
    struct Case {
        const char* body;
        bool ok;
    } cases[] = {
        {R"({"data":{"Success":true,"Content":7}})", true},
        {R"({"data":{"Success":false,"Content":-1}})", false},
        {R"({"data":{"Success":"true"}})", false},
        {"{}", false},
        {"null", false},
        {"404 Not Found", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(sendaway::ReplySaysStored(c.body), c.ok) << c.body;
}

TEST(SendawayFrame, NamesCannotBreakTheirHeader) {
    sendaway::UploadJob job{"http://h/", "/x", "u", "0"};
    const sendaway::MultipartFrame frame = sendaway::MakeFrame(job, "a\"b\r\nc.mp3");
    EXPECT_NE(frame.head.find("filename=\"a_b__c.mp3\""), std::string::npos);
    EXPECT_EQ(frame.tail, "\r\n--" + frame.boundary + "--\r\n");
}

}  // namespace
