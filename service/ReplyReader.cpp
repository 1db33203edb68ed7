/*
 * Turns reply texts into jsoncpp values and gives parsers checked access to them. Two views of one
 * reply are used side by side: the GBK document that the parser walks, and the UTF-8 document that
 * ServerReply parses from the bytes kept by the HTTP client. ServerElementScope ties an element of
 * the first to its twin in the second through thread-local pointers, which ServerText and
 * ServerMirror consult. A ServerReply must therefore be built before the thread makes its next
 * exchange.
 */
#include "service/ReplyReader.h"

#include "CommonTools/CodePage.h"
#include "CommonTools/HttpHelper.h"
#include "CommonTools/log_helper.h"
#include "service/RequestOutcome.h"
#include "service/ServiceEnvelope.h"
#include "service/ServiceJson.h"

namespace ReplyReader {

namespace {

// LogicError derives from std::exception, so Guarded catches it and returns the parser's failure
// value.
[[noreturn]] void Fail(const char* why) { throw Json::LogicError(why); }

}  // namespace

bool Read(const std::string& reply, Json::Value& root, const char* tag) {
    std::string error;
    if (ServiceJson::ReadDocument(reply, root, error)) return true;
    // The broadcast server's readers (those with a tag): the user platform's callers read
    // an unreadable reply as an ordinary one.
    if (tag) RecordUnreadableReply();
    LogUnreadable(tag, error.c_str());
    return false;
}

namespace {
// Borrowed pointers, both null outside a scope. The element is only compared by address, while the
// mirror is read, so the ServerReply must outlive the scope.
thread_local const Json::Value* t_element = nullptr;
thread_local const Json::Value* t_mirror = nullptr;
}  // namespace

// When the kept bytes do not convert to exactly this reply, root_ stays null; lookups then give
// nullptr and ServerText converts the GBK text instead.
ServerReply::ServerReply(const std::string& reply) {
    const std::string& sent = CommonTools::HttpHelper::LastReplyUtf8();
    if (sent.empty() || CommonTools::Utf8ToGbk(sent, CommonTools::BadChar::Skip) != reply) return;
    std::string error;
    if (!ServiceJson::ReadDocument(sent, root_, error)) root_ = Json::Value();
}

// Walks the keys one level at a time: {"data", "Infos"} with index 2 gives the third entry of
// data.Infos. The pointer leads into root_ and dies with this ServerReply.
const Json::Value* ServerReply::Element(std::initializer_list<const char*> keys,
                                        Json::ArrayIndex index) const {
    const Json::Value* at = &root_;
    for (const char* key : keys) {
        if (!at->isObject()) return nullptr;
        at = at->find(key, key + std::char_traits<char>::length(key));
        if (!at) return nullptr;
    }
    return at->isArray() && index < at->size() ? &(*at)[index] : nullptr;
}

const Json::Value* ServerReply::Object(std::initializer_list<const char*> keys) const {
    const Json::Value* at = &root_;
    for (const char* key : keys) {
        if (!at->isObject()) return nullptr;
        at = at->find(key, key + std::char_traits<char>::length(key));
        if (!at) return nullptr;
    }
    return at->isObject() ? at : nullptr;
}

// The former pair is saved so that a scope over a nested element can hide the outer one and give
// it back; scopes must end in the reverse order of their start.
ServerElementScope::ServerElementScope(const Json::Value& element, const Json::Value* mirror)
    : previousElement_(t_element), previousMirror_(t_mirror) {
    t_element = &element;
    t_mirror = mirror;
}

ServerElementScope::~ServerElementScope() {
    t_element = previousElement_;
    t_mirror = previousMirror_;
}

std::string ServerText(const Json::Value& parent, const char* key) {
    const std::string text = Text(parent, key);
    // If an emoji in a name was lost on the way to GBK, the mirror's text converts to the same
    // shortened text and is returned whole. A mirror text that converts to anything else is not
    // used.
    if (t_mirror && t_element == &parent && t_mirror->isObject()) {
        const Json::Value* own = t_mirror->find(key, key + std::char_traits<char>::length(key));
        if (own && own->isString()) {
            const std::string sent = own->asString();
            if (CommonTools::Utf8ToGbk(sent, CommonTools::BadChar::Skip) == text) return sent;
        }
    }
    return CommonTools::GbkToUtf8(text, CommonTools::BadChar::Replace);
}

// When this call is an argument of a nested ServerElementScope, it runs before that scope takes
// over, so the parent is still in scope; the nested destructor brings it back for the next index.
const Json::Value* ServerMirror(const Json::Value& parent, const char* key,
                                Json::ArrayIndex index) {
    if (!t_mirror || t_element != &parent || !t_mirror->isObject()) return nullptr;
    const Json::Value* array = t_mirror->find(key, key + std::char_traits<char>::length(key));
    return array && array->isArray() && index < array->size() ? &(*array)[index] : nullptr;
}

const Json::Value* ServerMirror(const Json::Value& parent, const char* key) {
    if (!t_mirror || t_element != &parent || !t_mirror->isObject()) return nullptr;
    const Json::Value* member = t_mirror->find(key, key + std::char_traits<char>::length(key));
    return member && member->isObject() ? member : nullptr;
}

void LogUnreadable(const char* tag, const char* what) {
    if (tag) LogParseFailure(tag, what);
}

void LogSentBody(const char* prefix, const std::string& body) {
    // The log service masks the token: the record shows the bytes that went out or came back.
    CommonTools::log_helper::instance()->write(CommonTools::LOG_ERROR,
                                               CommonTools::Utf8ToGbk(prefix) + body);
}

// A null parent reads as null, so lookups through absent objects can be chained: Int then gives 0
// and Text an empty string. The reference points into the document or to jsoncpp's shared null, so
// it must not outlive the root.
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

// {"data": 7} gives 7, a reply without "data" gives missing, and {"data": "x"} makes asInt throw,
// which gives failure.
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
