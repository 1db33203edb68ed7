/*
 * Puts parsers with different signatures behind one function type, so a caller can run them
 * without knowing their outputs. Each table entry pairs a family and a name with a small lambda
 * that declares the records its parser fills, calls it and drops the outcome. RunFamily walks the
 * table in order and hands the same reply to every entry that matches. Nothing parsed comes back
 * to the caller, so a run shows only whether the parsers get through the text.
 */
#pragma once
// Every parser of the broadcast server's replies, by family, each run on one reply text into
// fresh records. Shared by the malformed-reply corpus test and the fuzz targets.

#include <string>
#include <vector>

#include "service/AreaService.h"
#include "service/BroadcastService.h"
#include "service/DeployService.h"
#include "service/LiveService.h"
#include "service/ManageService.h"
#include "service/ResourceService.h"
#include "service/ServiceEnvelope.h"
#include "service/TerminalService.h"

namespace broadcastparsers {

using Parse = void (*)(const std::string& reply);

// One row of the table. The texts are string literals, so the pointers stay valid for the whole
// run and nothing has to be freed.
struct ParserEntry {
    // Compared as text with the family asked for, so a new entry must spell it exactly like its
    // neighbours. A misspelled one would run only when the family is empty.
    const char* family;
    // The name of the function the lambda calls. RunFamily does not read it; it identifies the
    // entry to code that walks All itself.
    const char* name;
    // A plain function pointer, which a lambda converts to only while it captures nothing.
    // Whatever a parser needs must therefore be declared inside its lambda.
    Parse parse;
};

inline const std::vector<ParserEntry>& All() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Since All is inline, every source file that includes this header shares the one
    // table.
    static const std::vector<ParserEntry> table = {
        {"broadcast", "ParseResult", [](const std::string& r) { ParseResult(r); }},
        {"broadcast", "ParseBroadDetailByBroadId",
         [](const std::string& r) {
             // A local record, here and in the entries below, so nothing parsed from one reply is
             // still there when the next is run.
             BroadcastInfo t;
             ParseBroadDetailByBroadId(r, t);
         }},
        {"broadcast", "ParseAddBroadcast", [](const std::string& r) { ParseAddBroadcast(r); }},
        {"broadcast", "ParseEditBroadcast", [](const std::string& r) { ParseEditBroadcast(r); }},
        {"broadcast", "ParseSearchBroadcast",
         [](const std::string& r) {
             // The container has to be the one the parser's signature takes: a list here, a vector
             // for the device jobs below.
             std::list<BroadcastItemInfo> l;
             ParseSearchBroadcast(r, l);
         }},
        {"broadcast", "ParseOnekeyAlarm", [](const std::string& r) { ParseOnekeyAlarm(r); }},
        {"broadcast", "ParseOnekeyAlarmStop",
         [](const std::string& r) { ParseOnekeyAlarmStop(r); }},
        {"broadcast", "ParseGetDeviceJob",
         [](const std::string& r) {
             std::vector<DeviceJobInfo> j;
             LiveJobInfo l;
             ParseGetDeviceJob(r, j, l);
         }},
        {"broadcast", "ParseGetRunningDevices",
         [](const std::string& r) {
             std::vector<RunningDeviceInfo> d;
             ParseGetRunningDevices(r, d);
         }},
        {"live", "ParseLiveResult",
         [](const std::string& r) {
             // This parser takes its output by pointer, whereas ParseDeployResult takes its int by
             // reference.
             int c = 0;
             ParseLiveResult(r, &c);
         }},
        {"live", "ParseGetLiving",
         [](const std::string& r) {
             LiveInfo l;
             ParseGetLiving(r, l);
         }},
        {"live", "ParseGetOtherLiving",
         [](const std::string& r) {
             LiveInfo l;
             ParseGetOtherLiving(r, l);
         }},
        {"live", "ParseGetotherLiveEnable",
         [](const std::string& r) {
             // Given a value up front, so it is defined even if the parser leaves it alone.
             bool e = false;
             ParseGetotherLiveEnable(r, e);
         }},
        {"resources", "ParseAddResourceFolder",
         [](const std::string& r) { ParseAddResourceFolder(r); }},
        {"resources", "ParseGetResourcePage",
         [](const std::string& r) {
             ResourcePageInfo p;
             ParseGetResourcePage(r, p);
         }},
        {"resources", "ParseGetResourceFilesAndFolders",
         [](const std::string& r) {
             // Folders and files come out of one reply into separate vectors, folders first in the
             // call.
             std::vector<ResourceFolderInfo> d;
             std::vector<ResourceFileInfo> f;
             ParseGetResourceFilesAndFolders(r, d, f);
         }},
        {"resources", "ParseGetAllFilesByFileType",
         [](const std::string& r) {
             std::list<ResourceFileInfo> f;
             ParseGetAllFilesByFileType(r, f);
         }},
        {"resources", "ParseGetAllFilesByFolderID",
         [](const std::string& r) {
             std::list<ResourceFileInfo> f;
             ParseGetAllFilesByFolderID(r, f);
         }},
        {"areas", "ParseArea",
         [](const std::string& r) {
             std::list<AreaInfo> a;
             ParseArea(r, a);
         }},
        {"areas", "ParseGetNotPartArea",
         [](const std::string& r) {
             std::list<AreaInfo> a;
             ParseGetNotPartArea(r, a);
         }},
        {"areas", "ParseData_Int", [](const std::string& r) { ParseData_Int(r); }},
        {"areas", "ParseSearchTerminal",
         [](const std::string& r) {
             std::list<TerminalInfo> t;
             ParseSearchTerminal(r, t);
         }},
        {"areas", "ParseTerminalInfoByAreaId",
         [](const std::string& r) {
             std::list<TerminalInfo> t;
             ParseTerminalInfoByAreaId(r, t);
         }},
        {"deploy", "ParseVerifyDeploy", [](const std::string& r) { ParseVerifyDeploy(r); }},
        {"deploy", "ParseGetAllDeploy",
         [](const std::string& r) {
             std::vector<DeployDeviceInfo> d;
             ParseGetAllDeploy(r, d);
         }},
        {"deploy", "ParseDeployResult",
         [](const std::string& r) {
             int x = 0;
             ParseDeployResult(r, x);
         }},
        {"deploy", "ParseGetLiveDevices",
         [](const std::string& r) {
             std::list<LiveBuildingInfo> b;
             ParseGetLiveDevices(r, b);
         }},
        {"manage", "ParseStreamMediaServerAddr",
         [](const std::string& r) { ParseStreamMediaServerAddr(r); }},
        {"manage", "ParseServerTime", [](const std::string& r) { ParseServerTime(r); }},
        {"manage", "ParseGetWeatherAddr", [](const std::string& r) { ParseGetWeatherAddr(r); }},
        {"manage", "ParseGetFullScreen", [](const std::string& r) { ParseGetFullScreen(r); }},
        {"manage", "ParseGetOnScreen",
         [](const std::string& r) {
             OnScreenInfo o;
             ParseGetOnScreen(r, o);
         }},
        {"manage", "ParseGetUsers",
         [](const std::string& r) {
             std::vector<UserRightInfo> u;
             ParseGetUsers(r, u);
         }},
        {"manage", "ParseGetUserAuth",
         [](const std::string& r) {
             std::vector<UserAuthDeviceInfo> u;
             ParseGetUserAuth(r, u);
         }},
    };
    return table;
}

// Runs every parser of `family` (all of them for an empty family) on the reply.
inline void RunFamily(const std::string& family, const std::string& reply) {
    // A family picks its own entries, so "live" runs four parsers; a name that matches none runs
    // nothing and reports nothing. No exception is caught here, so one thrown by a parser leaves
    // the loop and the entries after it are not run.
    for (const ParserEntry& e : All())
        if (family.empty() || family == e.family) e.parse(reply);
}

}  // namespace broadcastparsers
