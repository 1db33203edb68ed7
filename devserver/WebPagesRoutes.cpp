/*
 * Serves fixed HTML pages as GET routes on the router. A request goes from its path to one
 * handler, which fills the response through a shared page shell and returns true, so the router
 * tries no further handler for that path. The handlers keep no state; where a page echoes a query
 * parameter, the value is escaped first.
 */
#include "devserver/WebPagesRoutes.h"

#include <string>

#include "devserver/MarkupEscape.h"

namespace devserver {

namespace {

// Title and body go into the markup as they are, so a caller must escape request text before
// passing it in. The status stays at the default 200.
Response Page(const std::string& title, const std::string& body) {
    Response out;
    out.contentType = "text/html; charset=utf-8";
    out.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
               "</title><style>body{font-family:'Noto Sans CJK SC',sans-serif;margin:0;"
               "padding:16px;background:#fff;color:#333}h1{font-size:18px;color:#1f4a8a}"
               "table{border-collapse:collapse}td{border:1px solid #dde;padding:4px 10px}"
               "</style></head><body>" +
               body + "</body></html>";
    return out;
}

bool MonitorIndex(const Request&, Response& out) {
    out = Page("数据统计",
               "<h1>数据统计</h1><table><tr><td>终端总数</td><td id=\"terminals\">12</td></tr>"
               "<tr><td>在线终端</td><td id=\"online\">9</td></tr>"
               "<tr><td>今日广播</td><td id=\"tasks\">4</td></tr></table>");
    return true;
}

// The help link points at a route registered below, so the two paths must change together.
bool Electric(const Request& r, Response& out) {
    out =
        Page("电源控制", "<h1>电源控制</h1><p id=\"user\">" + MarkupEscape(r.Param("userId")) +
                             "</p><button id=\"allOn\">全部开启</button>"
                             "<button id=\"allOff\">全部关闭</button>"
                             "<p><a href=\"/HelpInfo/K47-M.html\" target=\"_blank\">帮助</a></p>");
    return true;
}

bool Editor(const Request& r, Response& out) {
    // A missing id reads as empty and then adds no paragraph; with id=7 a paragraph ending in 7
    // comes before the fixed text.
    const std::string id = r.Param("id");
    const std::string text = id.empty() ? "" : "<p>广播内容 " + MarkupEscape(id) + "</p>";
    out = Page("富文本编辑",
               "<div id=\"editor\" class=\"text-elem\" contenteditable=\"true\" "
               "style=\"min-height:200px;"
               "border:1px solid #ccd\">" +
                   text + "<p>请全体师生注意：下午三点举行消防演练。</p></div>");
    return true;
}

bool Preview(const Request& r, Response& out) {
    out =
        Page("文件预览", "<h1>文件预览</h1><p id=\"file\">" + MarkupEscape(r.Param("id")) + "</p>");
    return true;
}

bool Help(const Request&, Response& out) {
    out = Page("帮助",
               "<h1>校园广播系统帮助</h1><p>广播管理、直播、多媒体库与系统设置的使用说明。</p>");
    return true;
}

}  // namespace

void RegisterWebPagesRoutes(Router& router) {
    router.Add("GET", "/Monitor/Index", MonitorIndex);
    router.Add("GET", "/editor/electric.html", Electric);
    router.Add("GET", "/editor/editor.html", Editor);
    router.Add("GET", "/preview/preview.html", Preview);
    router.Add("GET", "/HelpInfo/K47-M.html", Help);
}

}  // namespace devserver
