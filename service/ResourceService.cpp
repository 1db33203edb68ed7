/*
 * Works with the media library of a broadcast server: a Build function makes the token envelope, a
 * sending function posts it under the given base address, and a Parse function reads the reply
 * into records. The parsers fill local records first and hand them to the caller's containers once
 * the whole reply was read. File records go through ReadResourceFile, which finds the UTF-8 names
 * by way of the ServerElementScope opened around the element. Renaming and deleting yield just a
 * bool from PostAction. Uploads take another way: a separate program is started with the server's
 * upload address and the file.
 */
#include "service/ResourceService.h"

#include "CommonTools/AppDirectory.h"
#include "CommonTools/CodePage.h"
#include "CommonTools/UrlText.h"
#include "platform/process/ProcessStart.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "service/ReplyReader.h"
#include "service/ServiceEnvelope.h"

using namespace ReplyReader;

namespace {

// ReadDataArray opens the mirror scope around each element, so the lambda can call
// ReadResourceFile directly. With StrictState, one file whose State is missing or is not a string
// fails the whole list, and nothing is appended.
bool ReadFileList(const std::string& reply, const char* tag, std::list<ResourceFileInfo>& files) {
    return ReadDataArray(reply, tag, files, [](const Json::Value& e, ResourceFileInfo& f) {
        ReadResourceFile(e, f, ResourceFileReading::StrictState, "UserID");
    });
}

// Both values go out as JSON strings, also when the ID is that of a folder.
Json::Value IdUserData(const std::string& id, const std::string& userId) {
    Json::Value data(Json::objectValue);
    data["ID"] = id;
    data["UserID"] = userId;
    return data;
}

// The list is emptied before the request because the parsers append; after any failure the caller
// is left with an empty list, not with the files of an earlier call.
bool PostFileList(const std::string& base, const char* path, const std::string& body,
                  std::list<ResourceFileInfo>& files,
                  bool (*parse)(const std::string&, std::list<ResourceFileInfo>&)) {
    files.clear();
    std::string reply;
    if (!HttpPostReply(ServerUrl(base, path), body, reply)) return false;
    return parse(reply, files);
}

}  // namespace

// Must run inside Guarded, as a member of the wrong type throws, and inside a ServerElementScope
// for e, without which the UTF-8 fields are converted from GBK. Apart from a strict State, a
// missing member reads as an empty text or 0. jsoncpp compares keys by case, so a wrong
// uploaderKey ("UserId" for "UserID") would silently leave UserID empty.
void ReadResourceFile(const Json::Value& e, ResourceFileInfo& f, ResourceFileReading state,
                      const char* uploaderKey) {
    f.ID = Text(e, "ID");
    f.Name = Text(e, "Name");
    f.State = state == ResourceFileReading::StrictState ? StrictText(e, "State") : Text(e, "State");
    f.WebPath = Text(e, "WebPath");
    f.NameUtf8 = ServerText(e, "Name");
    f.WebPathUtf8 = ServerText(e, "WebPath");
    f.Size = Real(e, "Size");
    f.Time = Text(e, "Time");
    f.FolderID = Int(e, "FolderID");
    f.UserID = Text(e, uploaderKey);
}

// A parentId of 5 is sent as the number 5.
std::string BuildAddResourceFolderBody(const std::string& userId, int parentId,
                                       const std::string& name, int level) {
    Json::Value data(Json::objectValue);
    // The server takes an empty text, not 0, for a folder at the root.
    if (parentId == 0)
        data["PID"] = "";
    else
        data["PID"] = parentId;
    data["Name"] = ConvertedText(name);
    data["Level"] = level;
    data["UserID"] = userId;
    return TokenDataEnvelope(data);
}

// The folder is asked for as a single page: Index 1 and Size 9999 are fixed, and GetResourcePage
// sends no further request.
std::string BuildGetResourcePageBody(int folderId) {
    Json::Value data(Json::objectValue);
    data["FolderID"] = folderId;
    data["Index"] = 1;
    data["Size"] = 9999;
    return TokenDataEnvelope(data);
}

std::string BuildRenameResourceFileBody(const std::string& fileId, const std::string& name,
                                        const std::string& userId) {
    Json::Value data = IdUserData(fileId, userId);
    data["Name"] = ConvertedText(name);
    return TokenDataEnvelope(data);
}

std::string BuildDeleteResourceFileBody(const std::string& fileId, const std::string& userId) {
    return TokenDataEnvelope(IdUserData(fileId, userId));
}

// The folder's ID goes out as a number here, whereas BuildDeleteResourceFolderBody sends it as a
// text.
std::string BuildRenameResourceFolderBody(const std::string& userId, int folderId,
                                          const std::string& name) {
    Json::Value data(Json::objectValue);
    data["ID"] = folderId;
    data["Name"] = ConvertedText(name);
    data["UserID"] = userId;
    return TokenDataEnvelope(data);
}

std::string BuildDeleteResourceFolderBody(const std::string& userId, const std::string& folderId) {
    return TokenDataEnvelope(IdUserData(folderId, userId));
}

std::string BuildGetResourceFilesAndFoldersBody(int folderId) {
    Json::Value data(Json::objectValue);
    // Folder 0 is sent as JSON null and folder 7 as the number 7. This differs from
    // BuildAddResourceFolderBody, where a parent of 0 becomes an empty text.
    data["FolderID"] = folderId == 0 ? Json::Value() : Json::Value(folderId);
    return TokenDataEnvelope(data);
}

std::string BuildGetAllFilesByFileTypeBody(int fileType) {
    Json::Value data(Json::objectValue);
    data["FileType"] = fileType;
    data["FolderID"] = -1;
    return TokenDataEnvelope(data);
}

std::string BuildGetAllFilesByFolderIDBody() {
    Json::Value data(Json::objectValue);
    data["FolderID"] = -1;
    return TokenDataEnvelope(data);
}

// The three-argument ReadDataInt uses the failure value for a missing "data" too, so -1 stands for
// both an unreadable reply and one without a number to return.
int ParseAddResourceFolder(const std::string& reply) {
    return ReadDataInt(reply, ServiceLogTag::ParseStreamMediaServerAddr, -1);
}

// The four counters of page are overwritten, but the files are appended to page.Infos, so a caller
// that reuses a page must empty Infos itself. When false is returned, page is unchanged.
bool ParseGetResourcePage(const std::string& reply, ResourcePageInfo& page) {
    const char* tag = ServiceLogTag::ParseStreamMediaServerAddr;
    Json::Value root;
    if (!Read(reply, root, tag)) return false;
    const ServerReply server(reply);
    return Guarded(tag, false, [&] {
        const Json::Value& data = Object(root, "data");
        // One known member is enough: {"Total": 0} is read as an empty page, while a null or empty
        // "data" object gives false.
        if (!HasAny(data, {"Total", "Index", "TotalIndex", "Size", "Infos"})) return false;
        ResourcePageInfo r;
        r.Total = Int(data, "Total");
        r.Index = Int(data, "Index");
        r.TotalIndex = Int(data, "TotalIndex");
        r.Size = Int(data, "Size");
        const Json::Value& infos = Array(data, "Infos");
        r.Infos.reserve(infos.size());
        Json::ArrayIndex index = 0;
        for (const Json::Value& e : infos) {
            // The index advances in step with the loop, pairing each element with the one at the
            // same place in the UTF-8 document. The scope has to stand before ReadResourceFile
            // runs and last until it is done.
            const ServerElementScope mirror(e, server.Element({"data", "Infos"}, index++));
            ResourceFileInfo f;
            ReadResourceFile(e, f, ResourceFileReading::StrictState, "UserID");
            r.Infos.push_back(std::move(f));
        }
        // From here on no member is read, so a wrong type can no longer leave page half filled.
        page.Total = r.Total;
        page.Index = r.Index;
        page.TotalIndex = r.TotalIndex;
        page.Size = r.Size;
        AppendAll(page.Infos, r.Infos);
        return true;
    });
}

// Either list may be absent: {"Files": []} gives true with nothing appended, because Array returns
// null for the missing "Folders" and null walks as empty.
bool ParseGetResourceFilesAndFolders(const std::string& reply,
                                     std::vector<ResourceFolderInfo>& folders,
                                     std::vector<ResourceFileInfo>& files) {
    const char* tag = ServiceLogTag::ParseStreamMediaServerAddr;
    Json::Value root;
    if (!Read(reply, root, tag)) return false;
    const ServerReply server(reply);
    return Guarded(tag, false, [&] {
        const Json::Value& data = Object(root, "data");
        if (!HasAny(data, {"Folders", "Files"})) return false;
        std::vector<ResourceFolderInfo> readFolders;
        Json::ArrayIndex index = 0;
        for (const Json::Value& e : Array(data, "Folders")) {
            const ServerElementScope mirror(e, server.Element({"data", "Folders"}, index++));
            ResourceFolderInfo d;
            d.ID = Int(e, "ID");
            d.PID = Int(e, "PID");
            StrictText(e, "Name");  // a name that is not a text fails the reply
            // The wide name is made from the UTF-8 text, which keeps characters that the GBK reply
            // cannot hold.
            d.Name = platform::Utf8ToWide(ServerText(e, "Name"));
            d.Level = Int(e, "Level");
            d.OrderNo = Int(e, "OrderNo");
            readFolders.push_back(std::move(d));
        }
        std::vector<ResourceFileInfo> readFiles;
        // The counter is shared by both loops and must start again at 0, or the files would be
        // paired with the wrong mirrors.
        index = 0;
        for (const Json::Value& e : Array(data, "Files")) {
            const ServerElementScope mirror(e, server.Element({"data", "Files"}, index++));
            ResourceFileInfo f;
            // This reply is read with a loose State, so a missing one gives an empty text and a
            // number its digits; the uploader's key is also spelled differently here than in the
            // other file lists.
            ReadResourceFile(e, f, ResourceFileReading::LooseState, "UserId");
            readFiles.push_back(std::move(f));
        }
        // Both lists are handed over only after both were read, so a bad file entry also keeps the
        // folders from the caller.
        AppendAll(folders, readFolders);
        AppendAll(files, readFiles);
        return true;
    });
}

// Differs from ParseGetAllFilesByFolderID only in the tag under which a failure is logged.
bool ParseGetAllFilesByFileType(const std::string& reply, std::list<ResourceFileInfo>& files) {
    return ReadFileList(reply, ServiceLogTag::ParseGetAllFilesByFileType, files);
}

bool ParseGetAllFilesByFolderID(const std::string& reply, std::list<ResourceFileInfo>& files) {
    return ReadFileList(reply, ServiceLogTag::ParseGetAllFilesByFolderID, files);
}

// Gives 0 when no reply came, -1 when the reply could not be read or had no "data", and otherwise
// the integer that the server sent.
int AddResourceFolder(const std::string& base, const std::string& userId, int parentId,
                      const std::string& name, int level) {
    std::string reply;
    if (!HttpPostReply(ServerUrl(base, "api/resource/AddFolder"),
                       BuildAddResourceFolderBody(userId, parentId, name, level), reply))
        return 0;
    return ParseAddResourceFolder(reply);
}

bool GetResourcePage(const std::string& base, int folderId, ResourcePageInfo& page) {
    std::string reply;
    if (!HttpPostReply(ServerUrl(base, "api/resource/page"), BuildGetResourcePageBody(folderId),
                       reply))
        return false;
    return ParseGetResourcePage(reply, page);
}

bool RenameResourceFile(const std::string& base, const std::string& fileId, const std::string& name,
                        const std::string& userId) {
    return PostAction(base, "api/resource/renamefile",
                      BuildRenameResourceFileBody(fileId, name, userId));
}

bool DeleteResourceFile(const std::string& base, const std::string& fileId,
                        const std::string& userId) {
    return PostAction(base, "api/resource/deletefile", BuildDeleteResourceFileBody(fileId, userId));
}

bool RenameResourceFolder(const std::string& base, const std::string& userId, int folderId,
                          const std::string& name) {
    return PostAction(base, "api/resource/RenameFolder",
                      BuildRenameResourceFolderBody(userId, folderId, name));
}

bool DeleteResourceFolder(const std::string& base, const std::string& userId,
                          const std::string& folderId) {
    return PostAction(base, "api/resource/deleteFolder",
                      BuildDeleteResourceFolderBody(userId, folderId));
}

// Both containers are emptied first, since the parser appends to them; a failed request therefore
// leaves them empty.
bool GetResourceFilesAndFolders(const std::string& base, std::vector<ResourceFolderInfo>& folders,
                                std::vector<ResourceFileInfo>& files, int folderId) {
    folders.clear();
    files.clear();
    std::string reply;
    if (!HttpPostReply(ServerUrl(base, "api/resource/filesandfolders"),
                       BuildGetResourceFilesAndFoldersBody(folderId), reply))
        return false;
    return ParseGetResourceFilesAndFolders(reply, folders, files);
}

bool GetAllFilesByFileType(const std::string& base, int fileType,
                           std::list<ResourceFileInfo>& files) {
    return PostFileList(base, "api/resource/typefiles", BuildGetAllFilesByFileTypeBody(fileType),
                        files, &ParseGetAllFilesByFileType);
}

bool GetAllFilesByFolderID(const std::string& base, std::list<ResourceFileInfo>& files) {
    return PostFileList(base, "api/resource/filesByfolder", BuildGetAllFilesByFolderIDBody(), files,
                        &ParseGetAllFilesByFolderID);
}

// The order is fixed, as the started program receives plain positional values: upload address,
// local file, user, folder. The file path is already UTF-8 and is passed on unchanged, while the
// address and the user ID are converted from GBK. The address comes from g_strServerAddr, not from
// a base given by the caller.
std::vector<std::string> UploadArgumentsUtf8(const std::string& localFileUtf8, int folderId,
                                             const std::string& userId) {
    using CommonTools::GbkToUtf8;
    return {GbkToUtf8(CommonTools::JoinUrl(g_strServerAddr, "UploadHttp.ashx")), localFileUtf8,
            GbkToUtf8(userId), std::to_string(folderId)};
}

// True means that the program was started, not that the file has arrived. The process pointer may
// be null; otherwise it receives the returned ID even when the start failed, so it must be used
// only after true.
bool StartUploadOfPath(const std::string& localFileUtf8, int folderId, const std::string& userId,
                       pid_t* process) {
    const std::string program = platform::WideToUtf8(CommonTools::AppPath(L"sendaway"));
    const pid_t pid =
        platform::StartProcess(program, UploadArgumentsUtf8(localFileUtf8, folderId, userId));
    if (process) *process = pid;
    return pid > 0;
}
