#include "service/ServiceJson.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace ServiceJson {

bool ReadDocument(const std::string& reply, Json::Value& root, std::string& error)
{
    root = Json::Value();
    error.clear();
    // The reply is taken as a C text: whatever follows a NUL is not part of it.
    const char* begin = reply.c_str();
    const char* end = begin + std::strlen(begin);
    try {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::String errs;
        if (!reader->parse(begin, end, &root, &errs)) {
            error = errs.empty() ? std::string("not a JSON document") : std::string(errs);
            root = Json::Value();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "reader failure";
    }
    root = Json::Value();
    return false;
}

bool IsJsonDocument(const std::string& reply)
{
    const char* begin = reply.c_str();
    const char* end = begin + std::strlen(begin);
    try {
        Json::CharReaderBuilder builder;
        builder["failIfExtra"] = true;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        return reader->parse(begin, end, &root, nullptr);
    } catch (...) {
        return false;
    }
}

bool IsMissing(const Json::Value& value)
{
    if (value.isNull())
        return true;
    if (value.isObject() || value.isArray())
        return value.size() == 0;
    return false;
}

bool Member(const Json::Value& parent, const char* key, Json::Value& out)
{
    out = Json::Value();
    if (parent.isNull())
        return true;
    if (!parent.isObject())
        return false;
    if (const Json::Value* found = parent.find(key, key + std::strlen(key)))
        out = *found;
    return true;
}

// The accessor is only called after jsoncpp itself said the conversion is possible; the
// try block covers what isConvertibleTo lets through (and any future change of the library).
template <typename T, typename Get>
static bool Convert(const Json::Value& value, Json::ValueType type, T& out, Get get)
{
    if (!value.isConvertibleTo(type))
        return false;
    try {
        out = get(value);
        return true;
    } catch (...) {
        return false;
    }
}

bool AsBool(const Json::Value& value, bool& out)
{
    if (value.isString())
        return false;
    return Convert(value, Json::booleanValue, out, [](const Json::Value& v) { return v.asBool(); });
}

bool AsInt(const Json::Value& value, int& out)
{
    return Convert(value, Json::intValue, out, [](const Json::Value& v) { return v.asInt(); });
}

bool AsUInt(const Json::Value& value, unsigned& out)
{
    return Convert(value, Json::uintValue, out, [](const Json::Value& v) { return v.asUInt(); });
}

bool AsInt64(const Json::Value& value, std::int64_t& out)
{
    if (value.isNull() || value.isBool() || value.isInt64()) {
        out = value.isNull() ? 0 : value.isBool() ? (value.asBool() ? 1 : 0) : value.asInt64();
        return true;
    }
    if (value.isDouble()) {
        const double d = value.asDouble();
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            return false;
        out = static_cast<std::int64_t>(d);
        return true;
    }
    return false;
}

bool AsDouble(const Json::Value& value, double& out)
{
    return Convert(value, Json::realValue, out, [](const Json::Value& v) { return v.asDouble(); });
}

bool AsText(const Json::Value& value, std::string& out)
{
    return Convert(value, Json::stringValue, out,
                   [](const Json::Value& v) { return std::string(v.asString()); });
}

template <typename T, typename As>
static bool ReadMember(const Json::Value& parent, const char* key, T& out, As as)
{
    Json::Value member;
    if (!Member(parent, key, member))
        return false;
    return as(member, out);
}

bool ReadBool(const Json::Value& parent, const char* key, bool& out)
{
    return ReadMember(parent, key, out, AsBool);
}

bool ReadInt(const Json::Value& parent, const char* key, int& out)
{
    return ReadMember(parent, key, out, AsInt);
}

bool ReadUInt(const Json::Value& parent, const char* key, unsigned& out)
{
    return ReadMember(parent, key, out, AsUInt);
}

bool ReadInt64(const Json::Value& parent, const char* key, std::int64_t& out)
{
    return ReadMember(parent, key, out, AsInt64);
}

bool ReadDouble(const Json::Value& parent, const char* key, double& out)
{
    return ReadMember(parent, key, out, AsDouble);
}

bool ReadText(const Json::Value& parent, const char* key, std::string& out)
{
    return ReadMember(parent, key, out, AsText);
}

bool ReadArray(const Json::Value& parent, const char* key, Json::Value& out)
{
    if (!Member(parent, key, out))
        return false;
    if (out.isNull()) {
        out = Json::Value(Json::arrayValue);
        return true;
    }
    return out.isArray();
}

int DecimalToInt(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return 0;
    return static_cast<int>(value);
}

std::string WriteCompact(const Json::Value& value)
{
    // The compact writer is deprecated in jsoncpp, but its output is the wire form the
    // servers were built against: keep it byte for byte.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::FastWriter writer;
    return writer.write(value);
#pragma GCC diagnostic pop
}

std::string WriteStyled(const Json::Value& value)
{
    return value.toStyledString();
}

}  // namespace ServiceJson
