// Media-library requests against the emulator, the upload starter, and the emulator's own
// upload address and file downloads.

#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "CommonTools/CodePage.h"
#include "CommonTools/HttpHelper.h"
#include "platform/process/ProcessStart.h"
#include "service/LoginGlobals.h"
#include "service/ResourceService.h"
#include "service/ServiceEnvelope.h"
#include "service/WebAddresses.h"
#include "tests/fixtures/BoolText.h"
#include "tests/service/BroadcastRequestTable.h"

namespace {

using broadcasttest::Envelope;
using broadcasttest::Gbk;
using broadcasttest::RequestCase;

using fixtures::BoolText;

// Checks the media-library client against an emulator and by feeding its parsers and body builders
// directly. One table covers the requests: each row makes a call, flattens its outcome to text
// with Describe or BoolText, and names the method, path and body the server should see. The tests
// after it change folders and files, then read them back through the same client. Uploads are
// covered from two sides, by posting a multipart body to the emulator and by starting a shell
// script in place of the sendaway program.
std::string Describe(bool ok, const std::vector<ResourceFolderInfo>& folders,
                     const std::vector<ResourceFileInfo>& files) {
    std::string out =
        BoolText(ok) + " " + std::to_string(folders.size()) + " " + std::to_string(files.size());
    // Folder names are wide text while file names are GBK, so this one is converted before it
    // joins the line. Replace keeps a character outside GBK from spoiling the whole text.
    if (!folders.empty())
        out += " " + CommonTools::WideToGbk(folders[0].Name, CommonTools::BadChar::Replace);
    if (!files.empty()) out += " " + files[0].Name + " by " + files[0].UserID;
    return out;
}

// The form for calls that fill a single list. An empty list prints just result and count, as in
// "false 0"; otherwise ID, name and state of the first file follow.
std::string Describe(bool ok, const std::list<ResourceFileInfo>& files) {
    std::string out = BoolText(ok) + " " + std::to_string(files.size());
    if (!files.empty())
        out += " " + files.front().ID + " " + files.front().Name + " " + files.front().State;
    return out;
}

// The program's HTTP client sends no multipart bodies (the upload program does): a bare
// Beast exchange stands in for it.
std::string PostMultipart(unsigned short port, const std::string& target, const std::string& body,
                          const std::string& boundary) {
    namespace http = boost::beast::http;
    // Each call below blocks until it is done, so the io_context is never run. A refused
    // connection or a broken reply throws and fails the calling test.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    http::request<http::string_body> request{http::verb::post, target, 11};
    request.set(http::field::host, "127.0.0.1");
    // The boundary is given without the two dashes that precede it in the body: "XyZ" here,
    // "--XyZ" between the parts.
    request.set(http::field::content_type, "multipart/form-data; boundary=" + boundary);
    request.body() = body;
    // Derives Content-Length from the body, so it has to come after the body is set and before the
    // write.
    request.prepare_payload();
    http::write(socket, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    return response.body();
}

// Each test gets its own login and its own emulator, so changes made by one test are not seen by
// the next. Members are built in the order declared, so the login is in place before the server
// starts and is still there when the server is torn down.
class ResourceServiceTest : public ::testing::Test {
protected:
    broadcasttest::BroadcastLogin login;
    fixtures::DevServer server;
};

TEST_F(ResourceServiceTest, EveryRequestOfTheFamily) {
    const std::vector<RequestCase> cases = {
        {"add folder at the root",
         [](const std::string& base) {
             // Parent 0 stands for the root and is sent as an empty string in PID; the next row
             // shows a real parent going out as a number.
             return std::to_string(AddResourceFolder(base, "admin", 0, Gbk("新建"), 1));
         },
         "POST", "api/resource/AddFolder",
         Envelope("{\"Level\":1,\"Name\":\"\\u65b0\\u5efa\",\"PID\":\"\",\"UserID\":\"admin\"}"),
         "1009", "-1", "0"},
        {"add folder inside one",
         [](const std::string& base) {
             return std::to_string(AddResourceFolder(base, "admin", 1, "x", 2));
         },
         "POST", "api/resource/AddFolder",
         Envelope("{\"Level\":2,\"Name\":\"x\",\"PID\":1,\"UserID\":\"admin\"}"), "1009", "-1",
         "0"},
        {"page",
         [](const std::string& base) {
             ResourcePageInfo page;
             // A value no server would send: the failure text "false -7 0" proves that a failed
             // call leaves the caller's page as it was.
             page.Total = -7;
             const bool ok = GetResourcePage(base, 2, page);
             std::string out = BoolText(ok) + " " + std::to_string(page.Total) + " " +
                               std::to_string(page.Infos.size());
             // Takes the name from the first entry and the state from the second, so one line
             // checks two entries. Folder 2 is seeded with three files.
             if (!page.Infos.empty()) out += " " + page.Infos[0].Name + " " + page.Infos[1].State;
             return out;
         },
         "POST", "api/resource/page", Envelope("{\"FolderID\":2,\"Index\":1,\"Size\":9999}"),
         "true 3 3 " + Gbk("升旗仪式.mp4 转码中"), "false -7 0"},
        {"rename file",
         [](const std::string& base) {
             // A file's ID travels as a string, "1000", while the folder rename further down sends
             // its ID as a number.
             return BoolText(RenameResourceFile(base, "1000", Gbk("新名.mp3"), "admin"));
         },
         "POST", "api/resource/renamefile",
         Envelope("{\"ID\":\"1000\",\"Name\":\"\\u65b0\\u540d.mp3\",\"UserID\":\"admin\"}"), "true",
         "false"},
        {"delete file",
         [](const std::string& base) {
             return BoolText(DeleteResourceFile(base, "1001", "admin"));
         },
         "POST", "api/resource/deletefile", Envelope("{\"ID\":\"1001\",\"UserID\":\"admin\"}"),
         "true", "false"},
        {"rename folder",
         [](const std::string& base) {
             // The ID is a number here but a string in the folder delete below; each body is
             // pinned in the form that call uses.
             return BoolText(RenameResourceFolder(base, "admin", 1, Gbk("歌曲")));
         },
         "POST", "api/resource/RenameFolder",
         Envelope("{\"ID\":1,\"Name\":\"\\u6b4c\\u66f2\",\"UserID\":\"admin\"}"), "true", "false"},
        {"delete folder",
         [](const std::string& base) { return BoolText(DeleteResourceFolder(base, "admin", "4")); },
         "POST", "api/resource/deleteFolder", Envelope("{\"ID\":\"4\",\"UserID\":\"admin\"}"),
         "true", "false"},
        {"root folders and files",
         [](const std::string& base) {
             // Both lists start with a leftover element. "true 4 1" shows that it is not counted
             // along with the reply, and "false 0 0" that it is dropped even when the call fails.
             std::vector<ResourceFolderInfo> folders(1);
             std::vector<ResourceFileInfo> files(1);
             const bool ok = GetResourceFilesAndFolders(base, folders, files, 0);
             return Describe(ok, folders, files);
         },
         "POST", "api/resource/filesandfolders", Envelope("{\"FolderID\":null}"),
         "true 4 1 " + Gbk("音乐 根目录音乐.mp3 by admin"), "false 0 0"},
        {"folders and files of a folder",
         [](const std::string& base) {
             // Same call as above with a real folder: FolderID is the number 1 here, where the
             // root went out as null.
             std::vector<ResourceFolderInfo> folders;
             std::vector<ResourceFileInfo> files;
             const bool ok = GetResourceFilesAndFolders(base, folders, files, 1);
             return Describe(ok, folders, files);
         },
         "POST", "api/resource/filesandfolders", Envelope("{\"FolderID\":1}"),
         "true 1 2 " + Gbk("校歌 上课铃.mp3 by admin"), "false 0 0"},
        {"files of a type",
         [](const std::string& base) {
             // Two leftovers this time. The failure text "false 0" means the list is emptied
             // although nothing was received.
             std::list<ResourceFileInfo> files(2);
             const bool ok = GetAllFilesByFileType(base, 3, files);
             return Describe(ok, files);
         },
         "POST", "api/resource/typefiles", Envelope("{\"FileType\":3,\"FolderID\":-1}"),
         "true 4 1000 " + Gbk("上课铃.mp3 已转码"), "false 0"},
        {"every file",
         [](const std::string& base) {
             // Takes no folder from the caller; the body carries FolderID -1, and the nine files
             // that come back are more than any single folder row above shows.
             std::list<ResourceFileInfo> files;
             const bool ok = GetAllFilesByFolderID(base, files);
             return Describe(ok, files);
         },
         "POST", "api/resource/filesByfolder", Envelope("{\"FolderID\":-1}"),
         "true 9 1000 " + Gbk("上课铃.mp3 已转码"), "false 0"},
    };
    broadcasttest::RunRequestTable(server, cases);
}

// The two file-list parsers reject a whole list for one bad row, whereas the combined folder and
// file parser is looser about a file's State and strict about a folder's Name.
TEST(ResourceParsers, StrictStateAndFolderName) {
    std::list<ResourceFileInfo> files;
    // An empty list is a good answer, not a failure.
    EXPECT_TRUE(ParseGetAllFilesByFileType(R"({"data":[]})", files));
    EXPECT_TRUE(files.empty());
    // The first row is accepted on its own just below, so it is the later rows that make this call
    // fail, and the first is lost with them.
    EXPECT_FALSE(ParseGetAllFilesByFileType(
        R"({"data":[{"ID":"1","State":"ok","Size":1.5},{"ID":"2","State":1},{"ID":"3","State":"ok"}]})",
        files));
    EXPECT_TRUE(files.empty()) << "a list that fails half-way hands back none of its rows";
    // Has to succeed before front() is read, and it leaves one file in the list for the next
    // failure to act on.
    ASSERT_TRUE(
        ParseGetAllFilesByFileType(R"({"data":[{"ID":"1","State":"ok","Size":1.5}]})", files));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_FLOAT_EQ(files.front().Size, 1.5f);
    // A row with nothing but an ID is refused. The file read by the previous call is still there,
    // so a failed parse does not touch the caller's list.
    EXPECT_FALSE(ParseGetAllFilesByFolderID(R"({"data":[{"ID":"1"}]})", files));
    EXPECT_EQ(files.size(), 1u);

    std::vector<ResourceFolderInfo> folders;
    std::vector<ResourceFileInfo> loose;
    // A numeric State, which the list above did not get through with, is accepted here and kept as
    // the text "2". The missing Folders member is no failure either.
    EXPECT_TRUE(ParseGetResourceFilesAndFolders(
        R"({"data":{"Files":[{"ID":"5","State":2,"UserID":"u"}]}})", folders, loose));
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(loose[0].State, "2");
    EXPECT_EQ(loose[0].UserID, "");  // the list names the uploader "UserId"
    // The second folder has no Name, which fails the reply; the readable first folder must not
    // appear in the caller's list.
    EXPECT_FALSE(ParseGetResourceFilesAndFolders(
        R"({"data":{"Folders":[{"ID":1,"Name":"a"},{"ID":1}],"Files":[{"ID":"6"}]}})", folders,
        loose));
    EXPECT_TRUE(folders.empty());
    EXPECT_EQ(loose.size(), 1u);
    // Without "data" this parser reports failure, while ParseDeployResult takes the same "{}" as
    // success.
    EXPECT_FALSE(ParseGetResourceFilesAndFolders("{}", folders, loose));
}

// Builds the bodies without sending them, so no emulator is started. The root folder is null in
// this request, although adding a folder at the root sends an empty PID.
TEST(ResourceBodies, RootFolderAndPaging) {
    broadcasttest::BroadcastLogin login;
    EXPECT_EQ(BuildGetResourceFilesAndFoldersBody(0), Envelope("{\"FolderID\":null}"));
    // Index is 1 and Size is 9999 whatever the folder, so a folder is asked for in one request and
    // not page by page.
    EXPECT_EQ(BuildGetResourcePageBody(12),
              Envelope("{\"FolderID\":12,\"Index\":1,\"Size\":9999}"));
    // The user stays a string even when it looks like a number: "7" keeps its quotes while PID 12
    // has none.
    EXPECT_EQ(BuildAddResourceFolderBody("7", 12, "a", 3),
              Envelope("{\"Level\":3,\"Name\":\"a\",\"PID\":12,\"UserID\":\"7\"}"));
}

TEST_F(ResourceServiceTest, FolderRoundTrip) {
    const std::string base = server.Base();
    const int id = AddResourceFolder(base, "admin", 1, Gbk("新建"), 2);
    // Later steps address the folder by this id, so the test stops if none was given; failure
    // values are 0 or below.
    ASSERT_GT(id, 0);
    // Reads the parent's list afresh on each call, so it reports what the server stored and not
    // what the client sent. A folder that is not listed gives "-", which is how the deletion is
    // recognised.
    auto nameIn = [&](int parent) {
        std::vector<ResourceFolderInfo> folders;
        std::vector<ResourceFileInfo> files;
        EXPECT_TRUE(GetResourceFilesAndFolders(base, folders, files, parent));
        for (const ResourceFolderInfo& f : folders)
            if (f.ID == id) return f.Name;
        return std::wstring(L"-");
    };
    EXPECT_EQ(nameIn(1), L"新建");
    ASSERT_TRUE(RenameResourceFolder(base, "admin", id, Gbk("歌曲")));
    EXPECT_EQ(nameIn(1), L"歌曲");
    ASSERT_TRUE(DeleteResourceFolder(base, "admin", std::to_string(id)));
    EXPECT_EQ(nameIn(1), L"-");
    // Deleting the same folder twice must fail the second time, since the id no longer exists.
    EXPECT_FALSE(DeleteResourceFolder(base, "admin", std::to_string(id)));
}

TEST_F(ResourceServiceTest, UploadedFileShowsInItsFolderAndDownloads) {
    const std::string base = server.Base();
    // Three parts: the user, folder 5 and the file. The line breaks have to be \r\n, and the last
    // boundary ends in two more dashes. The file name tries to climb out of its directory with
    // "../".
    const std::string body =
        "--XyZ\r\nContent-Disposition: form-data; name=\"UserID\"\r\n\r\nadmin\r\n"
        "--XyZ\r\nContent-Disposition: form-data; name=\"FolderID\"\r\n\r\n5\r\n"
        "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"../notice.txt\"\r\n"
        "Content-Type: text/plain\r\n\r\nhello library\r\n--XyZ--\r\n";
    const std::string reply = PostMultipart(server.Port(), "/UploadHttp.ashx", body, "XyZ");
    EXPECT_NE(reply.find("\"Success\":true"), std::string::npos) << reply;

    ResourcePageInfo page;
    ASSERT_TRUE(GetResourcePage(base, 5, page));
    // Folder 5 starts with one file, so the upload is the second entry. The count must hold before
    // Infos[1] is read.
    ASSERT_EQ(page.Infos.size(), 2u);
    const ResourceFileInfo& added = page.Infos[1];
    EXPECT_EQ(added.Name, "notice.txt");  // only the base name reaches the disk
    EXPECT_EQ(added.UserID, "admin");
    // "hello library" is 13 characters; the \r\n in front of the closing boundary belongs to the
    // multipart format and must not be counted.
    EXPECT_FLOAT_EQ(added.Size, 13.0f);

    std::string download = base + added.WebPath;
    std::string content;
    // Get returns 0 when it worked, unlike the service calls around it, which return true.
    ASSERT_EQ(CommonTools::HttpHelper::Instance()->Get(download, content, ""), 0);
    EXPECT_EQ(content, "hello library");
    ASSERT_TRUE(DeleteResourceFile(base, added.ID, "admin"));
    // Without this the text of the first download could still be there if the second request wrote
    // nothing, and the check below would fail. The second result is ignored: it only matters that
    // the content is no longer served.
    content.clear();
    CommonTools::HttpHelper::Instance()->Get(download, content, "");
    EXPECT_NE(content, "hello library");
}

// Tests run emulators side by side, some as the first process of a pid namespace of their
// own. One starting there once swept the other's files as a gone emulator's: they downloaded
// empty.
TEST_F(ResourceServiceTest, AnotherEmulatorInItsOwnPidNamespaceLeavesTheFilesAlone) {
    // The first seeded file of the root, as the page would download it.
    auto firstFile = [](const fixtures::DevServer& from, std::string& content) {
        // Gives false when the list cannot be read or is empty, so files[0] is never touched in
        // that case. The path is taken in UTF-8 and goes through ServerFileUrl, as the seeded name
        // is Chinese and needs encoding.
        std::vector<ResourceFolderInfo> folders;
        std::vector<ResourceFileInfo> files;
        if (!GetResourceFilesAndFolders(from.Base(), folders, files, 0) || files.empty())
            return false;
        return HttpGetReply(ServerFileUrl(from.Base(), files[0].WebPathUtf8), content);
    };
    std::string before;
    ASSERT_TRUE(firstFile(server, before));
    // An empty download is the very symptom looked for, and two empty texts would compare equal
    // later on.
    ASSERT_FALSE(before.empty());

    // unshare starts the second emulator as the first process of a new pid namespace with its own
    // /proc, and --kill-child makes sure it does not outlive unshare.
    fixtures::DevServer other({}, {"unshare", "-pf", "--kill-child", "--mount-proc"});
    // Creating a namespace can be forbidden on the machine, which says nothing about the emulator,
    // so the test is skipped and not failed.
    if (!other.Started()) GTEST_SKIP() << "no pid namespace here";
    std::string after;
    // Asked of the first emulator only after the second one is up, because the sweep happened at
    // its start.
    ASSERT_TRUE(firstFile(server, after));
    // Compared whole, told by size: the files are media.
    EXPECT_TRUE(after == before) << after.size() << " bytes, not " << before.size();
    std::string theirs;
    // The newcomer must serve its own copy too; both are seeded alike, so the bytes should match.
    ASSERT_TRUE(firstFile(other, theirs));
    EXPECT_TRUE(theirs == before) << theirs.size() << " bytes, not " << before.size();
}

TEST(UploadStarter, StartsSendawayWithAnArgumentVector) {
    broadcasttest::BroadcastLogin login;
    // Only passed on as text: the script below never connects, so nothing needs to listen there.
    g_strServerAddr = "http://127.0.0.1:9/";
    // PELIMOR_HOME has to be set before this test runs, as a std::string cannot be made from a
    // null pointer. The starter is expected to find the program in that directory.
    const std::string home = std::getenv("PELIMOR_HOME");
    const std::string program = home + "/sendaway";
    // Removes a copy left by an aborted run, so that the first call really meets a missing
    // program.
    unlink(program.c_str());
    EXPECT_FALSE(StartUploadOfPath("/tmp/x.mp3", 0, "7"));  // not there

    // Stands in for the program and writes each argument on its own line to a file beside itself.
    // The stream is a temporary that closes at the end of the statement; Linux refuses to run a
    // file that is still open for writing.
    std::ofstream(program)
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n";
    // A file made by ofstream is not executable, so starting it would fail without this.
    chmod(program.c_str(), 0755);
    pid_t pid = -1;
    // The blank and the semicolon would split or end a shell command. That the path arrives as one
    // line shows it was passed as a single argument.
    ASSERT_TRUE(StartUploadOfPath("/tmp/a b; 广播.mp3", 0, "7", &pid));
    int code = -1;
    // The argument file is complete only when the script has ended, so this wait has to come
    // before the read.
    ASSERT_TRUE(platform::WaitProcess(pid, code, true));
    EXPECT_EQ(code, 0);
    std::ifstream in(program + ".args");
    std::stringstream args;
    args << in.rdbuf();
    // The program expects address, path, user, folder, whereas StartUploadOfPath takes the folder
    // before the user: 0 and "7" come out as 7, then 0.
    EXPECT_EQ(args.str(), "http://127.0.0.1:9/UploadHttp.ashx\n/tmp/a b; 广播.mp3\n7\n0\n");
    // A name GBK cannot hold goes as the file system names it.
    ASSERT_TRUE(StartUploadOfPath("/tmp/Müller ñ🎵.mp3", 3, "7", &pid));
    ASSERT_TRUE(platform::WaitProcess(pid, code, true));
    // The script overwrites its file on each run, so a new stream sees only the second call's
    // arguments.
    std::ifstream again(program + ".args");
    std::stringstream utf8;
    utf8 << again.rdbuf();
    EXPECT_EQ(utf8.str(), "http://127.0.0.1:9/UploadHttp.ashx\n/tmp/Müller ñ🎵.mp3\n7\n3\n");
    unlink(program.c_str());
    unlink((program + ".args").c_str());
}

}  // namespace
