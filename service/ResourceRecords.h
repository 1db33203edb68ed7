#pragma once
// Records of the broadcast server's media library. Texts are GBK as the HTTP client hands
// them back.

#include <string>
#include <vector>

struct ResourceFileInfo {
    std::string ID;
    std::string Name;
    std::string State;    // the server's transcoding state text
    std::string WebPath;  // path on the server, relative to its address
    // Name and WebPath as the server sent them (UTF-8): shown, downloaded and sent back.
    std::string NameUtf8;
    std::string WebPathUtf8;
    float Size = 0.0f;
    std::string Time;
    int FolderID = 0;
    std::string UserID;
};

struct ResourceFolderInfo {
    int ID = 0;
    int PID = 0;  // 0 is the root of the library
    std::wstring Name;
    int Level = 0;
    int OrderNo = 0;
};

struct ResourcePageInfo {
    int Total = 0;
    int Index = 0;
    int TotalIndex = 0;
    int Size = 0;
    std::vector<ResourceFileInfo> Infos;
};
