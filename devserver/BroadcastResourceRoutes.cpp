// The media library: folders, files (kept on disk), pages, whole-library lists and the
// upload address.

#include <unistd.h>

#include "devserver/BroadcastRoutes.h"
#include "devserver/BroadcastState.h"

namespace devserver {

namespace {

// The folder's shape for clients; UserID, which AddFolder also stores, is left out.
Json::Value FolderOut(const Json::Value& f) {
    Json::Value out(Json::objectValue);
    for (const char* key : {"ID", "PID", "Name", "Level", "OrderNo"}) out[key] = f[key];
    return out;
}

// Takes away the content and the record. The file's route stays in the router but finds no
// fileDisk entry any more and so stops answering. Without a store there is no such entry, and only
// the record goes.
void RemoveFile(BroadcastState& s, int id) {
    auto disk = s.fileDisk.find(id);
    if (disk != s.fileDisk.end()) {
        // The path belongs to the map entry, so the unlink has to come before the erase.
        unlink(disk->second.c_str());
        s.fileDisk.erase(disk);
    }
    s.files.erase(id);
}

void RemoveFolder(BroadcastState& s, int id) {
    // Ids are gathered first because the recursion and RemoveFile erase from the very maps walked
    // here, which would invalidate the loop's iterator.
    std::vector<int> children, files;
    for (const auto& [cid, f] : s.folders)
        if (IntOf(f["PID"]) == id) children.push_back(cid);
    for (const auto& [fid, f] : s.files)
        if (IntOf(f["FolderID"]) == id) files.push_back(fid);
    for (int c : children) RemoveFolder(s, c);
    for (int f : files) RemoveFile(s, f);
    s.folders.erase(id);
}

Response AddFolder(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    const std::string name = TextOf(data["Name"]);
    const int parent = IntOf(data["PID"]);  // "" at the root
    // Parent 0 is the root, which has no record; any other parent must exist. A refusal draws no
    // id and answers 0.
    if (name.empty() || (parent != 0 && !s.folders.count(parent))) return DataReply(0);
    const int id = s.nextId++;
    Json::Value f(Json::objectValue);
    f["ID"] = id;
    f["PID"] = parent;
    f["Name"] = name;
    f["Level"] = IntOf(data["Level"]);
    // Counts the folders of the whole library, not just the siblings, and before the insert: with
    // four folders present the new one gets 5.
    f["OrderNo"] = static_cast<int>(s.folders.size()) + 1;
    f["UserID"] = TextOf(data["UserID"]);
    s.folders[id] = f;
    return DataReply(id);
}

Response PageOfFolder(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    const int folder = IntOf(data["FolderID"]);
    // A missing, zero or negative Index or Size becomes 1. This keeps the start position below
    // from going negative and the page count from dividing by zero.
    const int index = std::max(1, IntOf(data["Index"]));
    const int size = std::max(1, IntOf(data["Size"]));
    // The ids of the whole folder are needed, not just one page, since Total and TotalIndex count
    // them all.
    std::vector<int> ids;
    for (const auto& [id, f] : s.files)
        if (IntOf(f["FolderID"]) == folder) ids.push_back(id);
    Json::Value infos(Json::arrayValue);
    // With 23 files and Size 10, Index 3 starts at 20 and yields three files; Index 4 starts at 30
    // and yields an empty list. The cast makes the product a size_t, so large values do not
    // overflow an int.
    for (size_t i = static_cast<size_t>(index - 1) * size;
         i < ids.size() && infos.size() < static_cast<unsigned>(size); ++i)
        infos.append(FileOut(s, ids[i]));
    Json::Value page(Json::objectValue);
    page["Total"] = static_cast<int>(ids.size());
    page["Index"] = index;
    // Rounds up: 23 files at Size 10 give (23 + 9) / 10 = 3 pages. An empty folder has 0 pages,
    // though Index is still at least 1.
    page["TotalIndex"] = static_cast<int>((ids.size() + size - 1) / size);
    page["Size"] = size;
    page["Infos"] = infos;
    return DataReply(page);
}

Response RenameFile(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    auto it = s.files.find(IntOf(data["ID"]));
    const std::string name = TextOf(data["Name"]);
    if (it == s.files.end() || name.empty()) return SuccessReply(false);
    // The server is sent the name without its extension and keeps the file's own.
    const std::string old = TextOf(it->second["Name"]);
    // The last dot counts: "song.mp3" renamed to "bell" becomes "bell.mp3". Only Name changes;
    // WebPath and the file on disk keep the stored name, so existing links go on working.
    const auto dot = old.rfind('.');
    it->second["Name"] = dot == std::string::npos ? name : name + old.substr(dot);
    return SuccessReply(true);
}

Response DeleteFile(BroadcastState& s, const Request& r) {
    const int id = IntOf(EnvelopeData(r)["ID"]);
    // RemoveFile passes over unknown ids silently, so the check is what yields the refusal.
    if (!s.files.count(id)) return SuccessReply(false);
    RemoveFile(s, id);
    return SuccessReply(true);
}

Response RenameFolder(BroadcastState& s, const Request& r) {
    const Json::Value data = EnvelopeData(r);
    auto it = s.folders.find(IntOf(data["ID"]));
    const std::string name = TextOf(data["Name"]);
    if (it == s.folders.end() || name.empty()) return SuccessReply(false);
    it->second["Name"] = name;
    return SuccessReply(true);
}

Response DeleteFolder(BroadcastState& s, const Request& r) {
    const int id = IntOf(EnvelopeData(r)["ID"]);
    // A missing ID reads as 0, which is the parent of everything at the root: without this check
    // RemoveFolder would empty the library.
    if (!s.folders.count(id)) return SuccessReply(false);
    RemoveFolder(s, id);
    return SuccessReply(true);
}

Response FilesAndFolders(BroadcastState& s, const Request& r) {
    const int folder = IntOf(EnvelopeData(r)["FolderID"]);  // null at the root
    Json::Value folders(Json::arrayValue), files(Json::arrayValue);
    for (const auto& [id, f] : s.folders)
        if (IntOf(f["PID"]) == folder) folders.append(FolderOut(f));
    // This list names the uploader "UserId"; the other file lists use the default key of FileOut.
    for (const auto& [id, f] : s.files)
        if (IntOf(f["FolderID"]) == folder) files.append(FileOut(s, id, "UserId"));
    Json::Value data(Json::objectValue);
    data["Folders"] = folders;
    data["Files"] = files;
    return DataReply(data);
}

// Compares with the code FileTypeOf gave the file when it was stored. A missing FileType reads as
// 0 and lists the files whose extension is not recognised.
Response TypeFiles(BroadcastState& s, const Request& r) {
    const int type = IntOf(EnvelopeData(r)["FileType"]);
    Json::Value out(Json::arrayValue);
    for (const auto& [id, f] : s.files)
        if (IntOf(f["FileType"]) == type) out.append(FileOut(s, id));
    return DataReply(out);
}

Response AllFiles(BroadcastState& s, const Request&) {
    Json::Value out(Json::arrayValue);
    for (const auto& [id, f] : s.files) out.append(FileOut(s, id));
    return DataReply(out);
}

// ---- Upload: multipart/form-data with one file part and the user and folder fields --------

struct Part {
    std::string name, filename, content;
};

// The key has to be lower case. It is searched in a lowered copy while the value is cut from the
// original, so its case survives. The leading ";" keeps "name" from matching inside "filename". A
// missing key or an unclosed quote gives an empty text.
std::string DispositionParam(const std::string& head, const std::string& key) {
    const std::string lower = LowerAscii(head);
    size_t at = lower.find("; " + key + "=\"");
    if (at == std::string::npos) at = lower.find(";" + key + "=\"");
    if (at == std::string::npos) return "";
    at = head.find('"', at) + 1;
    const size_t end = head.find('"', at);
    return end == std::string::npos ? "" : head.substr(at, end - at);
}

std::vector<Part> ParseMultipart(const Request& r) {
    std::vector<Part> parts;
    const std::string type = r.HeaderValue("Content-Type");
    const size_t b = LowerAscii(type).find("boundary=");
    if (b == std::string::npos) return parts;
    // Nine is the length of "boundary=". The value may stand in quotes or be followed by further
    // parameters; both are stripped below.
    std::string boundary = type.substr(b + 9);
    if (!boundary.empty() && boundary.front() == '"')
        boundary = boundary.substr(1, boundary.find('"', 1) - 1);
    boundary = boundary.substr(0, boundary.find(';'));
    const std::string delimiter = "--" + boundary;
    // The first delimiter may open the body without a line break before it, so it is searched
    // bare.
    size_t pos = r.body.find(delimiter);
    while (pos != std::string::npos) {
        pos += delimiter.size();
        // Two dashes after the delimiter mark the end of the form.
        if (r.body.compare(pos, 2, "--") == 0) break;
        const size_t headEnd = r.body.find("\r\n\r\n", pos);
        if (headEnd == std::string::npos) break;
        const std::string head = r.body.substr(pos, headEnd - pos);
        // Searched with its line break, so a delimiter text in the middle of a content line does
        // not end the part. If none follows, the part is cut short and dropped; the parts before
        // it are still returned.
        const size_t next = r.body.find("\r\n" + delimiter, headEnd + 4);
        if (next == std::string::npos) break;
        Part part;
        part.name = DispositionParam(head, "name");
        part.filename = DispositionParam(head, "filename");
        // The blank line's four characters and the break before the next delimiter are left out,
        // so binary content comes through byte for byte.
        part.content = r.body.substr(headEnd + 4, next - headEnd - 4);
        parts.push_back(std::move(part));
        // Skips the line break, leaving pos on the delimiter as the top of the loop expects.
        pos = next + 2;
    }
    return parts;
}

Response Upload(BroadcastState& s, const Request& r) {
    const Part* file = nullptr;
    std::string userId, folder;
    // Has to live until StoreFile below, because file points into it.
    const std::vector<Part> parts = ParseMultipart(r);
    for (const Part& p : parts) {
        const std::string name = LowerAscii(p.name);
        if (!p.filename.empty() && !file)
            file = &p;
        else if (name == "userid")
            userId = p.content;
        else if (name == "folderid")
            folder = p.content;
    }
    // Request parameters win over form fields of the same meaning.
    if (r.HasParam("UserID")) userId = r.Param("UserID");
    if (r.HasParam("FolderID")) folder = r.Param("FolderID");
    const int folderId = std::atoi(folder.c_str());
    // Success carries the new file's id in Content, so a refusal sends -1. An empty folder text
    // reads as 0, the root.
    if (!file || (folderId != 0 && !s.folders.count(folderId))) return SuccessReply(false, -1);
    const Json::Value stored = StoreFile(s, file->filename, folderId, userId, file->content);
    return SuccessReply(true, stored["ID"].asInt());
}

}  // namespace

void RegisterBroadcastResourceRoutes(Router& router) {
    AddStateRoute(router, "POST", "/api/resource/AddFolder", AddFolder);
    AddStateRoute(router, "POST", "/api/resource/page", PageOfFolder);
    AddStateRoute(router, "POST", "/api/resource/renamefile", RenameFile);
    AddStateRoute(router, "POST", "/api/resource/deletefile", DeleteFile);
    AddStateRoute(router, "POST", "/api/resource/RenameFolder", RenameFolder);
    AddStateRoute(router, "POST", "/api/resource/deleteFolder", DeleteFolder);
    AddStateRoute(router, "POST", "/api/resource/filesandfolders", FilesAndFolders);
    AddStateRoute(router, "POST", "/api/resource/typefiles", TypeFiles);
    // The handler reads no folder from the request: the reply is every file of the library.
    AddStateRoute(router, "POST", "/api/resource/filesByfolder", AllFiles);
    AddStateRoute(router, "POST", "/UploadHttp.ashx", Upload);
}

}  // namespace devserver
