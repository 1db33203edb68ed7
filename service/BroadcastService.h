#pragma once
// Broadcast tasks on the broadcast server: detail, add, update and list of whole tasks; state
// changes, delete, screen switch, one-key alarm, the switch-control check, a terminal's jobs
// of a day and the terminals that run a task. `base` is the server's base address (a copy of
// g_strServerAddr, ending with "/").

#include <list>
#include <string>
#include <vector>

#include "service/BroadcastRecords.h"

// ---- Whole tasks --------------------------------------------------------------------------

std::string BuildBroadIdBody(int id);
std::string BuildAddBroadcastBody(const BroadcastSaveInfo& info);
std::string BuildEditBroadcastBody(int id, const BroadcastSaveInfo& info);
std::string BuildSearchBroadcastBody(int level, int type, int state, int timeType);

// True when the detail was read; on false the record is as the caller made it.
bool ParseBroadDetailByBroadId(const std::string& reply, BroadcastInfo& info);
// The new task's id (above 0 when created); -1 for a reply that is not JSON or has no "data".
int ParseAddBroadcast(const std::string& reply);
bool ParseEditBroadcast(const std::string& reply);
// Appends the rows; false when the reply is unreadable or has no "data" array.
bool ParseSearchBroadcast(const std::string& reply, std::list<BroadcastItemInfo>& items);

bool GetBroadDetailByBroadId(const std::string& base, int id, BroadcastInfo& info);
// 0 when the request failed.
int AddBroadcast(const std::string& base, BroadcastSaveInfo info);
bool EditBroadcast(const std::string& base, int id, BroadcastSaveInfo info);
// The list is emptied first.
bool SearchBroadcast(const std::string& base, int level, int type, int state, int timeType,
                     std::list<BroadcastItemInfo>& items);

// ---- States, alarm and device jobs --------------------------------------------------------

std::string BuildChangeBroadcastStateBody(int id, int state, const std::string& userId);
std::string BuildChangeBroadcastStatesBody(const std::vector<int>& ids, int state);
std::string BuildDeleteBroadcastBody(int id, const std::string& userId);
std::string BuildOnOffScreenBody(const std::vector<int>& ids, int config);
std::string BuildDeviceJobBody(int id, const std::string& today);

bool ParseOnekeyAlarm(const std::string& reply);
bool ParseOnekeyAlarmStop(const std::string& reply);
// Appends the jobs and fills the live job when the reply carries one.
bool ParseGetDeviceJob(const std::string& reply, std::vector<DeviceJobInfo>& jobs,
                       LiveJobInfo& liveJob);
bool ParseGetRunningDevices(const std::string& reply, std::vector<RunningDeviceInfo>& devices);

bool ChangeBroadcastState(const std::string& base, int id, int state, const std::string& userId);
bool ChangeBroadcastStates(const std::string& base, const std::vector<int>& ids, int state);
bool DeleteBroadcast(const std::string& base, int id, const std::string& userId);
bool SetOnOffScreen(const std::string& base, const std::vector<int>& ids, int config);
bool OnekeyAlarm(const std::string& base);
bool OnekeyAlarmStop(const std::string& base);
bool IsDisplaySwitch(const std::string& base);
// `today` as "%d-%02d-%02d".
bool GetDeviceJob(const std::string& base, int id, const std::string& today,
                  std::vector<DeviceJobInfo>& jobs, LiveJobInfo& liveJob);
bool GetExtendJob(const std::string& base, int id, const std::string& today,
                  std::vector<DeviceJobInfo>& jobs, LiveJobInfo& liveJob);
bool GetRunningDevices(const std::string& base, int id, std::vector<RunningDeviceInfo>& devices);
