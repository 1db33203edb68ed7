/*
 * Turns the server's area and terminal records into plain tree nodes, without touching a control.
 * BuildTerminalTreeModel first collects the permitted keys, then walks the areas in list order and
 * gives each terminal its key, texts and flags. TreeTerminalKey builds the keys for both the
 * rights and the nodes, so the two match by plain comparison.
 */
#include "broadcast/editor/TerminalTreeModel.h"

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"

std::wstring TreeTerminalKey(int id, int extend) {
    return std::to_wstring(id) + L"_" + std::to_wstring(extend);
}

int TerminalIdOfKey(const std::wstring& key) {
    const std::size_t bar = key.find(L'_');
    if (bar == std::wstring::npos) return 0;
    int id = 0;
    std::size_t i = 0;
    for (; i < bar && key[i] >= L'0' && key[i] <= L'9'; ++i) {
        // Tested before multiplying, so id stays below about 1,000,000,010 and cannot overflow an
        // int; a longer number gives 0.
        if (id > 100000000) return 0;
        id = id * 10 + (key[i] - L'0');
    }
    // "12_1" gives 12 and "_1" gives 0; a stray character ends the number early, so "12x_0" also
    // gives 12.
    return i == 0 ? 0 : id;
}

bool RightsApplyTo(int userClass) { return userClass == 1 || userClass == 2; }

std::map<std::wstring, int> PermittedKeys(const std::vector<UserAuthDeviceInfo>& rights) {
    std::map<std::wstring, int> keys;
    for (const UserAuthDeviceInfo& r : rights) keys[TreeTerminalKey(r.ID, r.Extend)] = 1;
    return keys;
}

std::vector<AreaNodeModel> BuildTerminalTreeModel(const TerminalTreeInput& in) {
    const std::map<std::wstring, int> permitted = PermittedKeys(in.rights);
    std::list<AreaInfo> areas = in.areas;
    if (areas.empty()) {
        AreaInfo none;
        none.BuildingID = -1;
        none.BuildingName = CommonTools::WStringToString(L"未归类");
        areas.push_back(none);
    }
    std::vector<AreaNodeModel> out;
    for (const AreaInfo& a : areas) {
        AreaNodeModel area;
        area.buildingId = a.BuildingID;
        area.tooltip = CommonTools::ShownServerText(a.BuildingNameUtf8, a.BuildingName);
        area.name = area.tooltip.empty() ? L"未分区" : area.tooltip;
        const auto found = in.terminalsByArea.find(a.BuildingID);
        const std::size_t fetched = found == in.terminalsByArea.end() ? 0 : found->second.size();
        // Counts the fetched terminals, including extend terminals skipped below, so the number
        // can exceed the nodes shown.
        area.label = area.name + L"(" + std::to_wstring(fetched) + L")";
        if (found != in.terminalsByArea.end())
            for (const TerminalInfo& t : found->second) {
                if (t.Extend == 1 && in.fileType != 12 && !in.extends.count(t.ID)) continue;
                TerminalNodeModel node;
                node.key = TreeTerminalKey(t.ID, t.Extend);
                node.id = t.ID;
                node.name = CommonTools::ShownServerText(t.DeviceNameUtf8, t.DeviceName);
                if (node.name.empty()) node.name = L"未命名";
                node.permitted = !in.rightsApply || permitted.count(node.key) > 0;
                node.text = node.permitted ? node.name : node.name + L": 无权限";
                // Independent of the rights: a terminal the user may not use can still be
                // preselected.
                node.preselected = (t.Extend == 0 && in.devices.count(t.ID)) ||
                                   (t.Extend == 1 && in.extends.count(t.ID));
                node.info = t;
                area.terminals.push_back(std::move(node));
            }
        out.push_back(std::move(area));
    }
    return out;
}
