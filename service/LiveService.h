#pragma once
// Live broadcasts on the broadcast server: start and end (kind 0 our own stream, kind 1 a
// relay of an outside stream), the running live broadcast of the user, and whether relays are
// enabled. `base` is the server's base address (a copy of g_strServerAddr).

#include <string>
#include <vector>

#include "service/LiveRecords.h"

std::string BuildLiveBody(const std::vector<int>& targets, const std::string& stream);
std::string BuildOtherLiveBody(const std::vector<int>& targets, const std::string& stream);
std::string BuildGetLivingBody();
std::string BuildGetOtherLivingBody();

// data.Success; `content` receives data.Content (absent members read as false and 0). On a
// reply that cannot be read, false with `content` untouched.
bool ParseLiveResult(const std::string& reply, int* content);
// As ParseLiveResult, telling a refusal from a reply that cannot be read: 1 success, 0 a
// refusal, -1 unreadable (`content` untouched).
int ReadLiveAnswer(const std::string& reply, int* content);
// Fill the record; on false it is unchanged.
bool ParseGetLiving(const std::string& reply, LiveInfo& info);
bool ParseGetOtherLiving(const std::string& reply, LiveInfo& info);
// 1 answered (`enabled` set; an absent "error" reads as 0, an absent Success as false), -2 the
// server reported an error, -1 unreadable.
int ParseGetotherLiveEnable(const std::string& reply, bool& enabled);

// `stream` is the stream name (kind 0) or the relayed URL (kind 1); `unused` is not sent.
bool StartLive(const std::string& base, const std::string& stream, const std::string& unused,
               const std::vector<int>& targets, int kind, int* content);
bool EndLive(const std::string& base, const std::vector<int>& targets, int kind,
             const std::string& stream, const std::string& unused);
// As EndLive, telling a refusal from no answer: 1 ended, 0 refused, -1 no reply, or one that
// cannot be read.
int EndLiveAnswer(const std::string& base, const std::vector<int>& targets, int kind,
                  const std::string& stream);
bool GetLiving(const std::string& base, LiveInfo& info);
bool GetOtherLiving(const std::string& base, LiveInfo& info);
int GetOtherLiveEnable(const std::string& base, bool& enabled);

// [Setting] StreamName of BasicSet.ini beside the executable; empty when absent.
std::wstring ReadStreamName();
