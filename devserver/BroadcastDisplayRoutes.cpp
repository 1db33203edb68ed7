// The display page of a rich-text task ("editor/display_green.html?id="): its title and its
// content as the web editor saved it, for the detail view's browser.

#include <cstdlib>
#include <string>

#include "devserver/BroadcastRoutes.h"
#include "devserver/BroadcastState.h"
#include "devserver/MarkupEscape.h"

namespace devserver {

namespace {

Response DisplayGreen(BroadcastState& s, const Request& r) {
    Response out;
    out.contentType = "text/html; charset=utf-8";
    const auto task = s.tasks.find(std::atoi(r.Param("id").c_str()));
    std::string body;
    if (task == s.tasks.end()) {
        body = "<p id=\"missing\">没有这个广播</p>";
    } else {
        const Json::Value& rich = task->second["Rich"];
        // The content is the editor's own markup: shown as it was saved.
        body = "<h1 id=\"title\">" + MarkupEscape(rich["Title"].asString()) +
               "</h1><div class=\"text-elem\">" + rich["Content"].asString() + "</div>";
    }
    out.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>广播内容</title>"
               "<style>body{font-family:'Noto Sans CJK SC',sans-serif;margin:0;padding:16px;"
               "background:#0b3d2e;color:#e8ffe8}h1{font-size:18px}</style></head><body>" +
               body + "</body></html>";
    return out;
}

}  // namespace

void RegisterBroadcastDisplayRoutes(Router& router) {
    AddStateRoute(router, "GET", "/editor/display_green.html", DisplayGreen);
}

}  // namespace devserver
