#pragma once
// One file to the broadcast server's upload address as a multipart/form-data POST, streamed
// from the disk in pieces, over http or https (certificate checked).

#include <cstdint>
#include <functional>
#include <string>

namespace sendaway {

struct UploadJob {
    std::string url;   // the upload address, "http(s)://host[:port]/path"
    std::string file;  // local path
    std::string userId;
    std::string folderId;
    int idleSeconds = 60;  // a step (connect, a piece sent, the answer) that takes longer fails
};

struct UploadResult {
    bool ok = false;
    std::string error;  // why not, for standard error
    // The whole file went out and no answer confirmed or refused it: the server may hold it.
    bool unconfirmed = false;
};

// Exit statuses of the program.
constexpr int kExitStored = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitUnconfirmed = 3;

// `progress` gets the bytes of the body sent so far and the body's size.
UploadResult SendFile(const UploadJob& job,
                      const std::function<void(std::uint64_t sent, std::uint64_t total)>& progress);

// The multipart parts around the file's bytes.
struct MultipartFrame {
    std::string boundary, head, tail;
};
MultipartFrame MakeFrame(const UploadJob& job, const std::string& fileName);

// True when the server's reply body says the upload was stored: {"data":{"Success":true}}.
bool ReplySaysStored(const std::string& body);

}  // namespace sendaway
