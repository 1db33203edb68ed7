#pragma once
// The school's areas (buildings) on the broadcast server. `base` is the server's base address
// (a copy of g_strServerAddr).

#include <list>
#include <string>

#include "service/AreaRecords.h"

std::string BuildGetAreasBody();
std::string BuildAddAreaBody(const std::string& buildingName, const std::string& buildingAddr,
                             int floorNumber, const std::string& schoolId,
                             const std::string& userId, int flag);
std::string BuildUpdateAreaBodyUtf8(int buildingId, const std::string& buildingName,
                                    const std::string& buildingAddr, int floorNumber,
                                    const std::string& userId, const std::string& schoolId,
                                    int flag);
std::string BuildDeleteAreaBody(int buildingId, const std::string& userId);

// Append to the list; false when the reply is unreadable or has no "data" array.
bool ParseArea(const std::string& reply, std::list<AreaInfo>& areas);
bool ParseGetNotPartArea(const std::string& reply, std::list<AreaInfo>& areas);
// "data" as an integer; -1 when unreadable or when the reply has no "data".
int ParseData_Int(const std::string& reply);

// The list is emptied first.
bool GetAreas(const std::string& base, std::list<AreaInfo>& areas);
// The new area's id; 0 when the request failed, -1 for an unreadable reply.
int AddArea(const std::string& base, const std::string& buildingName,
            const std::string& buildingAddr, int floorNumber, const std::string& schoolId,
            const std::string& userId, int flag);
// `buildingId` is the area id in decimal; a text that is not a number fails without a request.
bool UpdateArea(const std::string& base, const std::string& buildingId,
                const std::string& buildingName, const std::string& buildingAddr, int floorNumber,
                const std::string& userId, const std::string& schoolId, int flag);
// As UpdateArea, with name and address in UTF-8 as they go out: a name the server sent, sent
// back unchanged, may hold what GBK cannot.
bool UpdateAreaUtf8(const std::string& base, const std::string& buildingId,
                    const std::string& buildingName, const std::string& buildingAddr,
                    int floorNumber, const std::string& userId, const std::string& schoolId,
                    int flag);
bool DeleteArea(const std::string& base, const std::string& buildingId, const std::string& userId);
// Rows are appended to what the list holds.
bool GetNotPartArea(const std::string& base, std::list<AreaInfo>& areas);

// A decimal id text as an int: optional blanks and sign, then digits only, within range.
bool ParseAreaId(const std::string& text, int& id);
