#pragma once
// What the save takes from the editor's selections: file ids from file keys ("ID___Name"),
// terminal ids from terminal keys ("ID_0" ordinary, "ID_1" extend), the level and the play
// mode.

#include <list>
#include <map>
#include <string>
#include <vector>

std::list<std::string> FileIdsOfKeys(const std::map<std::string, int>& keys);
// In the keys' order; keys without '_' are left out.
std::list<std::string> FileIdsInOrder(const std::vector<std::string>& orderedKeys);

// Keys without '_' and flags other than 0 and 1 are left out.
void SplitTerminalKeys(const std::map<std::wstring, int>& keys, std::list<int>& devices,
                       std::vector<int>& extends);

// The PLevel sent: a notice 10, a class bell 50, a task by its level combo's index
// (0: 1, 1: 50, 2: 110; no selection: 50, the combo's middle item).
int SaveLevel(int mode, int levelIndex);

// The PlayMode of a play-mode combo item: 随机播放 1, 顺序播放 2, 循环播放 4; 0 for another text.
int PlayModeOfText(const std::wstring& text);
