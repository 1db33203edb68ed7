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

// One level-2 record: `prefix` (UTF-8 in the source) followed by the text, its token masked.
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

// ---- The server's own texts ---------------------------------------------------------------
// The HTTP client hands a reply over in GBK, which cannot hold every character a server keeps
// (emoji, "ñ", rare CJK). A name that is shown, or sent back unchanged, is read from the
// reply as the server sent it (UTF-8).

class ServerReply {
public:
    // The document of this thread's last reply, when `reply` is its GBK form; else none.
    explicit ServerReply(const std::string& reply);
    // The element at `index` of the array reached through `keys` ({"data"}, {"data", "Files"});
    // nullptr when there is none.
    const Json::Value* Element(std::initializer_list<const char*> keys,
                               Json::ArrayIndex index) const;
    // The object reached through `keys` ({"data"}); nullptr when there is none.
    const Json::Value* Object(std::initializer_list<const char*> keys) const;

private:
    Json::Value root_;
};

// While it lives, ServerText of a member of `element` reads it from `mirror`, the server's
// own copy of that element (nullptr: none). Members of any other value are converted.
class ServerElementScope {
public:
    ServerElementScope(const Json::Value& element, const Json::Value* mirror);
    ~ServerElementScope();
    ServerElementScope(const ServerElementScope&) = delete;
    ServerElementScope& operator=(const ServerElementScope&) = delete;

private:
    const Json::Value* previousElement_;
    const Json::Value* previousMirror_;
};

// A text member as the server sent it (UTF-8): from the mirror when `parent` is the element in
// scope and the mirror's member reads as this text in GBK, else this text converted.
std::string ServerText(const Json::Value& parent, const char* key);

// The server's own copy of element `index` of `parent`'s array `key`, when `parent` is the
// element in scope: for a ServerElementScope over a nested list's element. nullptr when none.
const Json::Value* ServerMirror(const Json::Value& parent, const char* key, Json::ArrayIndex index);
// The same for `parent`'s object member `key` (a task's "Rich").
const Json::Value* ServerMirror(const Json::Value& parent, const char* key);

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
    const ServerReply server(reply);
    return Guarded(tag, false, [&] {
        const Json::Value& data = Array(root, "data");
        if (data.isNull()) return false;
        Container records;
        Json::ArrayIndex index = 0;
        for (const Json::Value& element : data) {
            typename Container::value_type record;
            const ServerElementScope mirror(element, server.Element({"data"}, index++));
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
