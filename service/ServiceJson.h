#pragma once
// The service client's JSON documents as a whole: reading a reply into one value, the
// missing-value test, and the two written forms of a request body. Members are read through
// service/ReplyReader.h.

#include <json/value.h>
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

// Decimal text to a 32-bit integer: leading blanks, an optional sign and digits; anything that
// is not such a number, or does not fit, gives 0.
int DecimalToInt(const std::string& text);

// The two written forms of a request body.
std::string WriteCompact(const Json::Value& value);  // one line, keys sorted, "\n" at the end
std::string WriteStyled(const Json::Value& value);   // one member per line, tab indent

}  // namespace ServiceJson
