#pragma once
// Terminals (broadcast devices) on the broadcast server: search, the terminals of an area,
// edit and delete. `base` is the server's base address (a copy of g_strServerAddr).

#include <list>
#include <string>

#include "service/TerminalRecords.h"

std::string BuildSearchTerminalBody(int buildingId, const std::string& search);
std::string BuildGetTerminalInfoByAreaIdBody(int buildingId);
std::string BuildEditDeviceBody(int id, const std::string& deviceName, const std::string& position,
                                const std::string& userId, int type, int extend);
std::string BuildEditDeviceBodyUtf8(int id, const std::string& deviceName,
                                    const std::string& position, const std::string& userId,
                                    int type, int extend);
std::string BuildDeleteDeviceBody(int id, const std::string& userId);

// Append to the list; false when the reply is unreadable or has no "data" array.
bool ParseSearchTerminal(const std::string& reply, std::list<TerminalInfo>& terminals);
bool ParseTerminalInfoByAreaId(const std::string& reply, std::list<TerminalInfo>& terminals);

// The lists are emptied first. `buildingId` -1 searches every area.
bool SearchTerminal(const std::string& base, std::list<TerminalInfo>& terminals, int buildingId,
                    const std::string& search);
bool GetTerminalInfoByAreaId(const std::string& base, std::list<TerminalInfo>& terminals,
                             int buildingId);
bool EditDevice(const std::string& base, int id, const std::string& deviceName,
                const std::string& position, const std::string& userId, int type, int extend);
// As EditDevice, with name and position in UTF-8 as they go out: a name the server sent, sent
// back unchanged, may hold what GBK cannot.
bool EditDeviceUtf8(const std::string& base, int id, const std::string& deviceName,
                    const std::string& position, const std::string& userId, int type, int extend);
bool DeleteDevice(const std::string& base, int id, const std::string& userId);
