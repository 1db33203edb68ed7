#include "shell/login/PlatformAddressCheck.h"

#include <cctype>

#include "CommonTools/HttpHelper.h"
#include "service/PlatformService.h"

bool IsWellFormedPlatformHost(const std::string& host) {
    if (host.empty()) return false;
    const std::size_t colon = host.find(':');
    const std::string name = host.substr(0, colon);
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_' || c >= 0x80)) return false;
    if (colon == std::string::npos) return true;
    const std::string port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    long value = 0;
    for (unsigned char c : port) {
        if (!std::isdigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool PlatformAnswers(const std::string& host) {
    std::string url = "http://" + host + "/";
    std::string reply;
    return CommonTools::HttpHelper::Instance()->Get(url, reply, std::string()) == 0;
}

PlatformAddressProblem LookUpBroadcastServer(const std::string& host, std::string& serverAddr) {
    serverAddr.clear();
    if (!IsWellFormedPlatformHost(host)) return PlatformAddressProblem::Malformed;
    serverAddr = GetSubSystemAddress(host);
    if (!serverAddr.empty()) return PlatformAddressProblem::None;
    return PlatformAnswers(host) ? PlatformAddressProblem::NoBroadcastServer
                                 : PlatformAddressProblem::Unreachable;
}

std::wstring DescribePlatformAddressProblem(PlatformAddressProblem problem) {
    switch (problem) {
    case PlatformAddressProblem::None: return std::wstring();
    case PlatformAddressProblem::Malformed:
        return L"地址格式不正确，请输入主机名或IP地址（端口1-65535）";
    case PlatformAddressProblem::Unreachable: return L"无法连接该地址，请检查网络或地址";
    case PlatformAddressProblem::NoBroadcastServer: break;
    }
    return L"无法从该地址获取广播服务器，请检查后重试";
}
