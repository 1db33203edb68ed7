#pragma once
// The one way the service client reads a reply, for every family. Members are read in place
// with jsoncpp's own accessors; a member of the wrong type throws Json::Exception, which
// `Guarded` turns into the parser's failure value, logged under the parser's tag (the user
// platform's parsers pass no tag: they log nothing). A parser reads into locals and hands them
// to the caller only once the whole reply was read, so a half-read reply never reaches the
// caller; nothing throws out of a parser. Large lists are never copied on the way.

#include <exception>
#include <initializer_list>
#include <iterator>
#include <json/value.h>
#include <string>

namespace ReplyReader {

// Tags are the ServiceLogTag literals, or nullptr for a parser that logs nothing.
// Reads the reply (up to its first NUL); a reader error is logged under `tag`, false.
bool Read(const std::string& reply, Json::Value& root, const char* tag);

// Logs a reply that was JSON but could not be read as the parser needs, under the same tag.
void LogUnreadable(const char* tag, const char* what);

// A body or reply for the log: the value of every "token" member replaced by "***", every
// other byte as it was.
std::string MaskToken(const std::string& text);
// One level-2 record: `prefix` (UTF-8 in the source) followed by the masked text.
void LogSentBody(const char* prefix, const std::string& body);

// The member `key` of an object (null when absent); throws when `parent` is neither null nor
// an object.
const Json::Value& Get(const Json::Value& parent, const char* key);
// As Get, but the member must be null or an object.
const Json::Value& Object(const Json::Value& parent, const char* key);
// As Get, but the member must be null or an array; null walks as an empty array.
const Json::Value& Array(const Json::Value& parent, const char* key);

inline int Int(const Json::Value& parent, const char* key) { return Get(parent, key).asInt(); }
inline unsigned UInt(const Json::Value& parent, const char* key) {
    return Get(parent, key).asUInt();
}
inline bool Bool(const Json::Value& parent, const char* key) { return Get(parent, key).asBool(); }
inline float Real(const Json::Value& parent, const char* key) { return Get(parent, key).asFloat(); }
inline std::string Text(const Json::Value& parent, const char* key) {
    return Get(parent, key).asString();
}
// True when `object` holds at least one of `keys`: a record none of whose members came is no
// record at all.
bool HasAny(const Json::Value& object, std::initializer_list<const char*> keys);

// A text member that must be a JSON string (a number or a missing member fails).
std::string StrictText(const Json::Value& parent, const char* key);

// Runs `read` (which returns the parser's result); a Json::Exception (or any other
// exception) inside it is logged under `tag` and gives `failure`.
template <class Result, class Read>
Result Guarded(const char* tag, Result failure, Read&& read) {
    try {
        return read();
    } catch (const std::exception& e) {
        LogUnreadable(tag, e.what());
        return failure;
    }
}

// Appends `records` to `out`, moving them (into an empty `out` without touching a record).
template <class Container>
void AppendAll(Container& out, Container& records) {
    if (out.empty()) {
        out.swap(records);
        return;
    }
    out.insert(out.end(), std::make_move_iterator(records.begin()),
               std::make_move_iterator(records.end()));
}

// The common list reply: "data" is an array, one record per element; the records are
// appended to `out` once every element was read (none when one element cannot be). False when
// the reply is unreadable or carries no "data".
template <class Container, class ReadOne>
bool ReadDataArray(const std::string& reply, const char* tag, Container& out, ReadOne&& readOne) {
    Json::Value root;
    if (!Read(reply, root, tag)) return false;
    return Guarded(tag, false, [&] {
        const Json::Value& data = Array(root, "data");
        if (data.isNull()) return false;
        Container records;
        for (const Json::Value& element : data) {
            typename Container::value_type record;
            readOne(element, record);
            records.push_back(std::move(record));
        }
        AppendAll(out, records);
        return true;
    });
}

// "data" as an integer; `failure` when unreadable, `missing` when the reply carries no "data".
int ReadDataInt(const std::string& reply, const char* tag, int failure, int missing);
inline int ReadDataInt(const std::string& reply, const char* tag, int failure) {
    return ReadDataInt(reply, tag, failure, failure);
}
// "data" as a text; empty when unreadable or when the reply has no members.
std::string ReadDataText(const std::string& reply, const char* tag);

// Actions: the request, then ParseResult of the reply; false when no reply came.
bool PostAction(const std::string& base, const char* path, const std::string& body);
bool GetAction(const std::string& url);

}  // namespace ReplyReader
