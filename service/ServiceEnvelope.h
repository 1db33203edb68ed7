#pragma once
// What every service family shares: request URLs, the two request-body forms, the extra header
// lines of the platform's identity services, the reply shapes, and the logging of a failed
// parse. Request functions never throw and never show anything; they return their failure
// value and let the caller decide.

#include <json/value.h>
#include <string>

#include "service/ServiceJson.h"

// ---- Request URLs -------------------------------------------------------------------------

// Broadcast server: the caller's base address ("http://host:port/") followed by the path
// ("api/..."), with nothing added between them.
std::string ServerUrl(const std::string& baseAddr, const std::string& path);
// User platform: g_strBasicAddr followed by the path as it stands (a path that begins with
// "/" gives two slashes after the port, which the platform accepts).
std::string PlatformUrl(const std::string& path);

// ---- Request bodies -----------------------------------------------------------------------

// {"data":<data>,"token":<g_strToken>} in the compact form.
std::string TokenDataEnvelope(const Json::Value& data);
// The request's members at the top level, compact form (no token, no data).
std::string FlatBody(const Json::Value& members);
// The one styled body: one member per line, tab indent, " : " between key and value.
std::string StyledFlatBody(const Json::Value& members);
// A free text the user typed or picked, GBK in memory, as UTF-8 for a body member
// (characters that cannot be converted are dropped).
std::string ConvertedText(const std::string& gbk);

// ---- Extra header lines of the identity services ------------------------------------------

enum class XTokenContent { Form, Json };
// "Content-Type: ..." CR LF "Authorization: X-Token=<g_strToken>", no CR LF at the end.
std::string XTokenHeader(XTokenContent content);

// ---- Sending ------------------------------------------------------------------------------

// One exchange through the program's HTTP client. True when a reply with an ordinary status
// was read; the reply is then GBK. A reply with an error status is no answer: false, as when
// none came; unless its body is a readable refusal ({"data":{"Success":false}}), which is
// handed on as the server's no. On false the reply text is empty. Either way what the
// exchange met is recorded for this thread (service/RequestOutcome.h), an error status too.
bool HttpGetReply(const std::string& url, std::string& reply, const std::string& extraHeader = {});
bool HttpPostReply(const std::string& url, const std::string& body, std::string& reply,
                   const std::string& extraHeader = {});
// As HttpGetReply, but true for a reply of any status, which `status` gives: for a service
// whose error page is itself an answer (the platform's not-found page).
bool HttpGetAnyStatus(const std::string& url, std::string& reply, int& status,
                      const std::string& extraHeader = {});

// ---- Replies ------------------------------------------------------------------------------

// The log tags of the broadcast server's parsers: tag and fixed words as one literal.
namespace ServiceLogTag {
inline constexpr char ParseResult[] = "[ParseResult]出错，错误信息为：";
inline constexpr char ParseGetLiving[] = "[ParseGetLiving]出错，错误信息为：";
inline constexpr char ParseGetotherLiveEnable[] = "[ParseGetotherLiveEnable]出错，错误信息为：";
inline constexpr char ParseBroadDetailByBroadId[] = "[ParseBroadDetailByBroadId]出错，错误信息为：";
inline constexpr char ParseAddBroadcast[] = "[ParseAddBroadcast]出错，错误信息为：";
inline constexpr char ParseSearchBroadcast[] = "[ParseSearchBroadcast]出错，错误信息为：";
inline constexpr char ParseEditBroadcast[] = "[ParseEditBroadcast]出错，错误信息为：";
inline constexpr char ParseGetDeviceJob[] = "[ParseGetDeviceJob]出错，错误信息为：";
inline constexpr char ParseOnekeyAlarm[] = "[ParseOnekeyAlarm]出错，错误信息为：";
inline constexpr char ParseStreamMediaServerAddr[] =
    "[ParseStreamMediaServerAddr]出错，错误信息为：";
inline constexpr char ParseGetAllFilesByFileType[] =
    "[ParseGetAllFilesByFileType]出错，错误信息为：";
inline constexpr char ParseGetAllFilesByFolderID[] =
    "[ParseGetAllFilesByFolderID]出错，错误信息为：";
inline constexpr char ParseArea[] = "[ParseArea]出错，错误信息为：";
inline constexpr char ParseData_Int[] = "[ParseData_Int]出错，错误信息为：";
inline constexpr char ParseSearchTerminal[] = "[ParseSearchTerminal]出错，错误信息为：";
inline constexpr char ParseTerminalInfoByAreaId[] = "[ParseTerminalInfoByAreaId]出错，错误信息为：";
inline constexpr char ParseGetWeatherAddr[] = "[ParseGetWeatherAddr]出错，错误信息为：";
inline constexpr char ParseGetFullScreen[] = "[ParseGetFullScreen]出错，错误信息为：";
inline constexpr char ParseGetOnScreen[] = "[ParseGetOnScreen]出错，错误信息为：";
inline constexpr char ParseServerTime[] = "[ParseServerTime]出错，错误信息为：";
inline constexpr char ParseGetUsers[] = "[ParseGetUsers]出错，错误信息为：";
}  // namespace ServiceLogTag

// One level-2 record: the tag literal (UTF-8 in the source, GBK in the log) and the text.
void LogParseFailure(const char* tag, const std::string& error);

// DataReply: an object whose "data" holds the result.
struct DataReply {
    Json::Value data;  // null when the reply has no "data"
};
// False when the top level is neither an object nor null.
bool ReadDataReply(const Json::Value& root, DataReply& out);

// SuccessReply: a DataReply whose "data" object carries "Success" and, for some actions,
// "Content".
struct SuccessReply {
    bool Success = false;
    int Content = 0;
};
// False on a member of the wrong type; `out` is then unchanged.
bool ReadSuccessReply(const Json::Value& root, SuccessReply& out);

// StatusCodeReply: the platform identity services' answer, "StatusCode" (200 on success)
// and the result in "Data".
struct StatusCodeReply {
    unsigned StatusCode = 0;
    Json::Value Data;
};
bool ReadStatusCodeReply(const Json::Value& root, StatusCodeReply& out);

// The shared parser of every action: true only when the server reported data.Success.
// A reader error is logged under "[ParseResult]".
bool ParseResult(const std::string& reply);
// The same reading under another parser's tag.
bool ParseResultTagged(const std::string& reply, const char* tag);
