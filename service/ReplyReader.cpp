#include "service/ReplyReader.h"

#include "CommonTools/CodePage.h"
#include "CommonTools/log_helper.h"
#include "service/ServiceEnvelope.h"
#include "service/ServiceJson.h"

namespace ReplyReader {

namespace {

[[noreturn]] void Fail(const char* why) { throw Json::LogicError(why); }

}  // namespace

bool Read(const std::string& reply, Json::Value& root, const char* tag) {
    std::string error;
    if (ServiceJson::ReadDocument(reply, root, error)) return true;
    LogUnreadable(tag, error.c_str());
    return false;
}

void LogUnreadable(const char* tag, const char* what) {
    if (tag) LogParseFailure(tag, what);
}

void LogSentBody(const char* prefix, const std::string& body) {
    CommonTools::log_helper::instance()->write(CommonTools::LOG_ERROR,
                                               CommonTools::Utf8ToGbk(prefix) + MaskToken(body));
}

std::string MaskToken(const std::string& text) {
    // The text is masked where it stands, never parsed and written again: the log must show
    // the bytes that went out or came back (a reply in GBK, members in the server's order).
    static const char kKey[] = "\"token\"";
    std::string out;
    size_t copied = 0;
    size_t at = 0;
    while ((at = text.find(kKey, at)) != std::string::npos) {
        size_t i = at + sizeof kKey - 1;
        auto skipBlanks = [&] {
            while (i < text.size() &&
                   (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
                ++i;
        };
        skipBlanks();
        if (i >= text.size() || text[i] != ':') {
            at = i;
            continue;
        }
        ++i;
        skipBlanks();
        if (i >= text.size() || text[i] != '"') {
            at = i;
            continue;
        }
        const size_t valueBegin = ++i;
        // To the closing quote; escapes and GBK's two-byte characters (whose second byte may be
        // a backslash) are stepped over whole.
        while (i < text.size() && text[i] != '"') {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            i += (c == '\\' || c >= 0x81) && i + 1 < text.size() ? 2 : 1;
        }
        out.append(text, copied, valueBegin - copied);
        out += "***";
        copied = i < text.size() ? i : text.size();
        at = copied;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

const Json::Value& Get(const Json::Value& parent, const char* key) {
    if (parent.isNull()) return Json::Value::nullSingleton();
    if (!parent.isObject()) Fail("a member is read from a value that is not an object");
    const Json::Value* found = parent.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : Json::Value::nullSingleton();
}

const Json::Value& Object(const Json::Value& parent, const char* key) {
    const Json::Value& value = Get(parent, key);
    if (!value.isNull() && !value.isObject()) Fail("an object member is not an object");
    return value;
}

const Json::Value& Array(const Json::Value& parent, const char* key) {
    const Json::Value& value = Get(parent, key);
    if (!value.isNull() && !value.isArray()) Fail("an array member is not an array");
    return value;
}

bool HasAny(const Json::Value& object, std::initializer_list<const char*> keys) {
    if (!object.isObject()) return false;
    for (const char* key : keys)
        if (object.isMember(key)) return true;
    return false;
}

std::string StrictText(const Json::Value& parent, const char* key) {
    const Json::Value& value = Get(parent, key);
    if (!value.isString()) Fail("a text member is not a string");
    return value.asString();
}

int ReadDataInt(const std::string& reply, const char* tag, int failure, int missing) {
    Json::Value root;
    if (!Read(reply, root, tag)) return failure;
    return Guarded(tag, failure, [&] {
        const Json::Value& data = Get(root, "data");
        return data.isNull() ? missing : data.asInt();
    });
}

std::string ReadDataText(const std::string& reply, const char* tag) {
    Json::Value root;
    if (!Read(reply, root, tag) || ServiceJson::IsMissing(root)) return std::string();
    return Guarded(tag, std::string(), [&] { return Text(root, "data"); });
}

bool PostAction(const std::string& base, const char* path, const std::string& body) {
    std::string reply;
    return HttpPostReply(ServerUrl(base, path), body, reply) && ParseResult(reply);
}

bool GetAction(const std::string& url) {
    std::string reply;
    return HttpGetReply(url, reply) && ParseResult(reply);
}

}  // namespace ReplyReader
