#pragma once
// The broadcast server's media library ("api/resource/"): folders, pages of files, renames,
// deletes, whole-library lists, and the start of the upload program. `base` is the server's
// base address (a copy of g_strServerAddr).

#include <sys/types.h>

#include <json/value.h>
#include <list>
#include <string>
#include <vector>

#include "service/ResourceRecords.h"

std::string BuildAddResourceFolderBody(const std::string& userId, int parentId,
                                       const std::string& name, int level);
std::string BuildGetResourcePageBody(int folderId);
std::string BuildRenameResourceFileBody(const std::string& fileId, const std::string& name,
                                        const std::string& userId);
std::string BuildDeleteResourceFileBody(const std::string& fileId, const std::string& userId);
std::string BuildRenameResourceFolderBody(const std::string& userId, int folderId,
                                          const std::string& name);
std::string BuildDeleteResourceFolderBody(const std::string& userId, const std::string& folderId);
std::string BuildGetResourceFilesAndFoldersBody(int folderId);
std::string BuildGetAllFilesByFileTypeBody(int fileType);
std::string BuildGetAllFilesByFolderIDBody();

// The new folder's id; -1 for a reply that is not JSON or has no "data".
int ParseAddResourceFolder(const std::string& reply);
// Fills the page (its Infos appended to); on false the page is unchanged.
bool ParseGetResourcePage(const std::string& reply, ResourcePageInfo& page);
bool ParseGetResourceFilesAndFolders(const std::string& reply,
                                     std::vector<ResourceFolderInfo>& folders,
                                     std::vector<ResourceFileInfo>& files);
// Append to the list; the files read before a bad element stay.
bool ParseGetAllFilesByFileType(const std::string& reply, std::list<ResourceFileInfo>& files);
bool ParseGetAllFilesByFolderID(const std::string& reply, std::list<ResourceFileInfo>& files);

// 0 when the request failed.
int AddResourceFolder(const std::string& base, const std::string& userId, int parentId,
                      const std::string& name, int level);
bool GetResourcePage(const std::string& base, int folderId, ResourcePageInfo& page);
bool RenameResourceFile(const std::string& base, const std::string& fileId, const std::string& name,
                        const std::string& userId);
bool DeleteResourceFile(const std::string& base, const std::string& fileId,
                        const std::string& userId);
bool RenameResourceFolder(const std::string& base, const std::string& userId, int folderId,
                          const std::string& name);
bool DeleteResourceFolder(const std::string& base, const std::string& userId,
                          const std::string& folderId);
// Both vectors are emptied first.
bool GetResourceFilesAndFolders(const std::string& base, std::vector<ResourceFolderInfo>& folders,
                                std::vector<ResourceFileInfo>& files, int folderId);
// The list is emptied first.
bool GetAllFilesByFileType(const std::string& base, int fileType,
                           std::list<ResourceFileInfo>& files);
bool GetAllFilesByFolderID(const std::string& base, std::list<ResourceFileInfo>& files);

// The upload program's exit status when the whole file went out and no answer came: the
// server may hold the file.
constexpr int kSendawayUnconfirmed = 3;
// Starts the upload program "sendaway" beside the executable for one local file (its path in
// UTF-8, as the file system names it: a name GBK cannot hold, "Müller ñ.mp3", uploads too)
// into the folder `folderId` (0 at the root). True when the program was started; it reports
// the upload's end itself; its exit status is the result, so `process` (when given) receives
// the child's id for platform::WaitProcess.
bool StartUploadOfPath(const std::string& localFileUtf8, int folderId, const std::string& userId,
                       pid_t* process = nullptr);
std::vector<std::string> UploadArgumentsUtf8(const std::string& localFileUtf8, int folderId,
                                             const std::string& userId);

// ---- Reading a file object (shared with the task records) ---------------------------------

enum class ResourceFileReading {
    LooseState,   // State read like any text
    StrictState,  // State must be a JSON string
};
// Throws Json::Exception on a member of the wrong type. `uploaderKey` is "UserID" or "UserId".
void ReadResourceFile(const Json::Value& element, ResourceFileInfo& file, ResourceFileReading state,
                      const char* uploaderKey);
