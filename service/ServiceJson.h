#pragma once
// Reading helpers for the service client's JSON replies. jsoncpp's accessors throw on a value
// of the wrong type; these never do: each tells the parser whether the member could be read,
// so the parser can end with its failure value instead of an exception.
//
// A missing member, or one whose value is null, reads as false, 0 or an empty text.
// A member of a value that is neither an object nor null cannot be read (false).

#include <json/value.h>

#include <cstdint>
#include <string>

namespace ServiceJson {

// The reply text up to its first NUL, read with the default reader settings.
// On a reader error `error` holds the reader's text and false is returned.
bool ReadDocument(const std::string& reply, Json::Value& root, std::string& error);

// True when the whole text (up to its first NUL) is one JSON value and nothing else. The
// default reader stops after a leading value, so "404 Not Found" reads as the number 404.
bool IsJsonDocument(const std::string& reply);

// True when the value is null or an object or array without elements.
bool IsMissing(const Json::Value& value);

// The member `key` of `parent` (a null value when absent or when `parent` is null).
// False when `parent` is some other kind of value.
bool Member(const Json::Value& parent, const char* key, Json::Value& out);

// Conversions of one value, as jsoncpp's accessors do them, but checked.
bool AsBool(const Json::Value& value, bool& out);
bool AsInt(const Json::Value& value, int& out);
bool AsUInt(const Json::Value& value, unsigned& out);
bool AsInt64(const Json::Value& value, std::int64_t& out);
bool AsDouble(const Json::Value& value, double& out);
// Strings as they stand (the reply was GBK already), numbers in decimal, true/false.
bool AsText(const Json::Value& value, std::string& out);

// Member + conversion in one step.
bool ReadBool(const Json::Value& parent, const char* key, bool& out);
bool ReadInt(const Json::Value& parent, const char* key, int& out);
bool ReadUInt(const Json::Value& parent, const char* key, unsigned& out);
bool ReadInt64(const Json::Value& parent, const char* key, std::int64_t& out);
bool ReadDouble(const Json::Value& parent, const char* key, double& out);
bool ReadText(const Json::Value& parent, const char* key, std::string& out);

// An array member to walk: absent or null gives an empty array; any other non-array is false.
bool ReadArray(const Json::Value& parent, const char* key, Json::Value& out);

// Decimal text to a 32-bit integer: leading blanks, an optional sign and digits; anything that
// is not such a number, or does not fit, gives 0.
int DecimalToInt(const std::string& text);

// The two written forms of a request body.
std::string WriteCompact(const Json::Value& value);  // one line, keys sorted, "\n" at the end
std::string WriteStyled(const Json::Value& value);   // one member per line, tab indent

}  // namespace ServiceJson
