/*
 * Turns reply text into JSON values and values into body text through jsoncpp. Both document
 * readers make a new reader for each call and catch what it throws while parsing, so a bad text
 * reaches the caller as false. Nothing is kept between calls.
 */
#include "service/ServiceJson.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <json/reader.h>
#include <json/writer.h>
#include <memory>

namespace ServiceJson {

bool ReadDocument(const std::string& reply, Json::Value& root, std::string& error) {
    // root is emptied on entry and again on each failure path, so a parse that stops midway leaves
    // no half-read document behind.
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
            // The fallback text keeps error from being empty after a failed parse.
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

bool IsJsonDocument(const std::string& reply) {
    const char* begin = reply.c_str();
    const char* end = begin + std::strlen(begin);
    try {
        Json::CharReaderBuilder builder;
        // Without this setting "{} x" would pass on its leading object; with it the x makes the
        // parse fail.
        builder["failIfExtra"] = true;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        return reader->parse(begin, end, &root, nullptr);
    } catch (...) {
        return false;
    }
}

bool IsMissing(const Json::Value& value) {
    if (value.isNull()) return true;
    // Only containers are judged by size: 0, false and "" are values and count as present.
    if (value.isObject() || value.isArray()) return value.size() == 0;
    return false;
}

int DecimalToInt(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would turn
    // a good number into 0.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // end == begin means no digits were found. The INT limits matter where long has 64 bits:
    // "3000000000" fits there but gives 0. Text after the digits is ignored, so "12ab" gives 12.
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX) return 0;
    return static_cast<int>(value);
}

std::string WriteCompact(const Json::Value& value) {
    // The compact writer is deprecated in jsoncpp, but its output is the wire form the
    // servers were built against: keep it byte for byte.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::FastWriter writer;
    return writer.write(value);
#pragma GCC diagnostic pop
}

std::string WriteStyled(const Json::Value& value) { return value.toStyledString(); }

}  // namespace ServiceJson
