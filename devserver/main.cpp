// pelimor-devserver --port N [--seed FILE]... [--request-log FILE] [--files DIR]
//                   [--tls-port N --tls-cert FILE --tls-key FILE [--tls-name NAME]]
// An emulator of the user platform and the broadcast server on 127.0.0.1, for tests and the
// demo run. Prints "listening <port>" once it accepts connections ("listening <port> tls
// <port>" when it also speaks TLS; the platform then names "https://<name>:<tls port>/" as
// the broadcast server).

#include <dirent.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <json/reader.h>
#include <string>
#include <thread>
#include <vector>

#include "devserver/BroadcastRoutes.h"
#include "devserver/HttpServer.h"
#include "devserver/LoginComponentRoutes.h"
#include "devserver/PlatformRoutes.h"
#include "devserver/Router.h"
#include "devserver/WebPagesRoutes.h"

namespace {

// Each route family registers its routes, reset hook and control actions here.
void (*const kFamilies[])(devserver::Router&) = {
    devserver::RegisterPlatformRoutes,
    devserver::RegisterLoginComponentRoutes,  // after the platform's TokenCheck of the same path
    devserver::RegisterBroadcastRoutes,
    devserver::RegisterWebPagesRoutes,
};

std::vector<std::string> DefaultSeeds() {
    std::vector<std::string> files;
    const std::string dir = PELIMOR_DEVSERVER_SEED_DIR;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
                files.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The members of every seed file side by side; a later file's member replaces an earlier one.
bool LoadSeeds(const std::vector<std::string>& files, Json::Value& seed) {
    seed = Json::Value(Json::objectValue);
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        Json::Value root;
        Json::CharReaderBuilder builder;
        Json::String errors;
        if (!in || !Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) {
            std::cerr << "seed " << file << ": " << (in ? errors : "cannot open") << std::endl;
            return false;
        }
        for (const std::string& name : root.getMemberNames()) seed[name] = root[name];
    }
    return true;
}

int Usage() {
    std::cerr << "usage: pelimor-devserver --port N [--seed FILE]... [--request-log FILE] "
                 "[--files DIR] [--tls-port N --tls-cert FILE --tls-key FILE [--tls-name NAME]]"
              << std::endl;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    long port = -1, tlsPort = -1;
    std::vector<std::string> seeds;
    std::string requestLog, filesDir, tlsCert, tlsKey, tlsName = "localhost";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (arg == "--port")
            port = std::strtol(value.c_str(), nullptr, 10);
        else if (arg == "--seed")
            seeds.push_back(value);
        else if (arg == "--request-log")
            requestLog = value;
        else if (arg == "--files")
            filesDir = value;
        else if (arg == "--tls-port")
            tlsPort = std::strtol(value.c_str(), nullptr, 10);
        else if (arg == "--tls-cert")
            tlsCert = value;
        else if (arg == "--tls-key")
            tlsKey = value;
        else if (arg == "--tls-name")
            tlsName = value;
        else
            return Usage();
    }
    if (port < 0 || port > 65535 || tlsPort > 65535) return Usage();
    const bool tls = tlsPort >= 0;
    if (tls != !tlsCert.empty() || tls != !tlsKey.empty()) return Usage();
    if (seeds.empty()) seeds = DefaultSeeds();

    devserver::Router router;
    Json::Value seed;
    if (!LoadSeeds(seeds, seed)) return 1;
    router.SetSeed(seed);
    router.SetRequestLogFile(requestLog);
    router.SetFilesDir(filesDir);
    for (auto family : kFamilies) family(router);

    devserver::HttpServer server(router);
    const unsigned short bound = server.Listen(static_cast<unsigned short>(port));
    if (bound == 0) return 1;
    router.SetSelfBase("http://127.0.0.1:" + std::to_string(bound) + "/");
    // The same routes over TLS: the broadcast server is reached by the certificate's name.
    devserver::HttpServer tlsServer(router);
    unsigned short tlsBound = 0;
    if (tls) {
        if (!tlsServer.UseTls(tlsCert, tlsKey)) return 1;
        tlsBound = tlsServer.Listen(static_cast<unsigned short>(tlsPort));
        if (tlsBound == 0) return 1;
        const std::string tlsBase = "https://" + tlsName + ":" + std::to_string(tlsBound) + "/";
        router.SetBroadcastBase(tlsBase);
        router.SetTlsBase(tlsBase);
    }
    router.Reset();
    std::cout << "listening " << bound;
    if (tls) std::cout << " tls " << tlsBound;
    std::cout << std::endl;
    if (tls) std::thread([&tlsServer] { tlsServer.Run(); }).detach();
    server.Run();
    return 0;
}
