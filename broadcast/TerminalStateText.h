#pragma once
// A terminal's state as the monitor page writes it: 1 "空闲", 2 "广播中", 8 "离线",
// 16 "正常", any other value "其它".

#include <string>

std::wstring TerminalStateText(int state);
