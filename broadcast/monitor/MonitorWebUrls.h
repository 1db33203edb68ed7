#pragma once
// Addresses of the broadcast server's pages that the monitor page shows embedded.

#include <string>

// The data-count page: the server's base address followed by "Monitor/Index".
std::string DataCountUrl(const std::string& serverAddr);
// The switch-control page for a user; user id and token go in percent-encoded.
std::string SwitchControlUrl(const std::string& serverAddr, const std::string& userId,
                             const std::string& token);
// Only http:// and https:// addresses (any letter case) are opened in a browser.
bool IsWebPageUrl(const std::string& url);
