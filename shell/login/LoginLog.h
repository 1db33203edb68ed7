#pragma once
// Log lines of the start-up ways: a wide literal and an optional GBK tail, at level 2.

#include <string>

void LoginLog(const std::wstring& text, const std::string& tail = std::string());
