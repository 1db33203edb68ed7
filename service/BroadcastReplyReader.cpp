/*
 * Gives the broadcast service its tools for reading replies, masking logged bodies and posting
 * simple actions. Read turns reply text into a JSON tree; Get, Object and Array then walk it,
 * passing absent members on as null and throwing on a value of the wrong kind. The readers run
 * that walk inside Guarded with the value to return on failure.
 */
#include "service/BroadcastReplyReader.h"

#include "CommonTools/CodePage.h"
#include "CommonTools/log_helper.h"
#include "service/ServiceEnvelope.h"
#include "service/ServiceJson.h"

namespace BroadcastReply {

namespace {

// Throws the type jsoncpp itself throws on a failed conversion, so one handler covers both.
[[noreturn]] void Fail(const char* why) { throw Json::LogicError(why); }

}  // namespace

bool Read(const std::string& reply, Json::Value& root, const char* tag) {
    return ReadServerReply(reply, tag, root);
}

void LogUnreadable(const char* tag, const char* what) { LogParseFailure(tag, what); }

void LogSentBody(const char* prefix, const std::string& body) {
    CommonTools::log_helper::instance()->write(
        CommonTools::LOG_ERROR, CommonTools::Utf8ToGbk(prefix) + MaskToken(body));
}

std::string MaskToken(const std::string& body) {
    Json::Value root;
    std::string error;
    // Text that is not a JSON object, such as a failure message logged in place of a reply, is
    // returned unchanged.
    if (!ServiceJson::ReadDocument(body, root, error) || !root.isObject()) return body;
    if (root.isMember("token")) root["token"] = "***";
    return ServiceJson::WriteCompact(root);
}

// A null parent gives null, so nested reads need no check at each level. The reference points into
// the parent's tree or to jsoncpp's static null; keep the tree alive while using it.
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

// Null passes, and a loop over it runs zero times, so callers need no test for an absent list.
const Json::Value& Array(const Json::Value& parent, const char* key) {
    const Json::Value& value = Get(parent, key);
    if (!value.isNull() && !value.isArray()) Fail("an array member is not an array");
    return value;
}

// A member that is present with the value null counts as found.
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

int ReadDataInt(const std::string& reply, const char* tag, int failure) {
    Json::Value root;
    if (!Read(reply, root, tag)) return failure;
    return Guarded(tag, failure, [&] {
        const Json::Value& data = Get(root, "data");
        // asInt would turn null into 0, which a caller could take for an answer, hence the test
        // first.
        return data.isNull() ? failure : data.asInt();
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

}  // namespace BroadcastReply
