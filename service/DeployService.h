#pragma once
// Device deployment ("api/deploy/") and the terminals that can receive a live broadcast,
// grouped by building. `base` is the server's base address (a copy of g_strServerAddr).

#include <list>
#include <string>
#include <vector>

#include "service/DeployRecords.h"

std::string BuildAddDeployBody(const DeployDeviceInfo& device);
// With no ids the body is the JSON null.
std::string BuildDeleteDeployBody(const std::vector<int>& ids);

// "data" as an integer (0 without "data"); -1 when unreadable.
int ParseVerifyDeploy(const std::string& reply);
// Appends the devices; false when unreadable or without a "data" array.
bool ParseGetAllDeploy(const std::string& reply, std::vector<DeployDeviceInfo>& devices);
// `result` receives "data" as an integer (0 without "data"); untouched (and false) when
// unreadable.
bool ParseDeployResult(const std::string& reply, int& result);
bool ParseGetLiveDevices(const std::string& reply, std::list<LiveBuildingInfo>& buildings);

// 1 when deployment is available; 0 when the request failed, -1 for an unreadable reply.
int VerifyDeploy(const std::string& base);
bool GetAllDeploy(const std::string& base, std::vector<DeployDeviceInfo>& devices);
bool AddDeploy(const std::string& base, const DeployDeviceInfo& device, int& result);
bool DeleteDeploy(const std::string& base, const std::vector<int>& ids, int& result);
// The list is emptied first.
bool GetLiveDevices(const std::string& base, std::list<LiveBuildingInfo>& buildings);
