#pragma once
// What the editor's terminal tree shows, computed from the server's records before any
// control is made: areas in list order with their terminals, rights greying and the
// record's preselection. Terminal keys are "ID_Extend" (12_0 ordinary, 12_1 extend).

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "service/AreaRecords.h"
#include "service/ManageRecords.h"
#include "service/TerminalRecords.h"

struct TerminalNodeModel {
    std::wstring key;
    int id = 0;
    std::wstring name;  // DeviceName, or "未命名"
    std::wstring text;  // the name, with ": 无权限" behind it when not permitted
    bool permitted = true;
    bool preselected = false;
    TerminalInfo info;
};

struct AreaNodeModel {
    int buildingId = 0;
    std::wstring name;   // BuildingName, or "未分区"
    std::wstring label;  // name + "(" + fetched terminals + ")"
    std::wstring tooltip;
    std::vector<TerminalNodeModel> terminals;
};

struct TerminalTreeInput {
    std::list<AreaInfo> areas;
    std::map<int, std::list<TerminalInfo>> terminalsByArea;  // by BuildingID
    std::vector<UserAuthDeviceInfo> rights;
    bool rightsApply = false;  // user classes 1 and 2
    int fileType = 11;
    std::set<int> devices;  // the record's Devices
    std::set<int> extends;  // the record's Extends
};

std::wstring TreeTerminalKey(int id, int extend);
// The number before the first '_' of a key; 0 without '_' or digits.
int TerminalIdOfKey(const std::wstring& key);
// User classes whose device rights apply.
bool RightsApplyTo(int userClass);
// Keys that the rights permit.
std::map<std::wstring, int> PermittedKeys(const std::vector<UserAuthDeviceInfo>& rights);

// An empty area list gives one area "未归类" (BuildingID -1). Extend terminals are offered
// for audio content, and for any content when the record already plays on them (so an
// edit keeps them).
std::vector<AreaNodeModel> BuildTerminalTreeModel(const TerminalTreeInput& in);
