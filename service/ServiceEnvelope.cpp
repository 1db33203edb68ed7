/*
 * Builds URLs, bodies and header lines, sends them through the shared HTTP client and sorts what
 * comes back into answer or no answer. The send functions record the exchange first, then judge
 * the client's result and the status, and empty the reply when they return false. A reply that got
 * through goes to the parse functions, which read its members inside ReplyReader::Guarded with
 * false as the failure value. The platform address and the token are read from the login globals
 * at each call, so a text built earlier keeps the old values.
 */
#include "service/ServiceEnvelope.h"

#include <algorithm>

#include "CommonTools/CodePage.h"
#include "CommonTools/HttpHelper.h"
#include "CommonTools/log_helper.h"
#include "service/LoginGlobals.h"
#include "service/ReplyReader.h"
#include "service/RequestOutcome.h"

std::string ServerUrl(const std::string& baseAddr, const std::string& path) {
    return baseAddr + path;
}

std::string PlatformUrl(const std::string& path) { return g_strBasicAddr + path; }

std::string TokenDataEnvelope(const Json::Value& data) {
    Json::Value root(Json::objectValue);
    root["data"] = data;
    root["token"] = g_strToken;
    return ServiceJson::WriteCompact(root);
}

std::string FlatBody(const Json::Value& members) { return ServiceJson::WriteCompact(members); }

std::string StyledFlatBody(const Json::Value& members) { return ServiceJson::WriteStyled(members); }

std::string ConvertedText(const std::string& gbk) {
    return CommonTools::GbkToUtf8(gbk, CommonTools::BadChar::Skip);
}

std::string XTokenHeader(XTokenContent content) {
    // The text becomes header lines of the request head: a line break inside the token
    // would let it add lines of its own.
    std::string token = g_strToken;
    // Only the local copy is trimmed; g_strToken keeps its text, and TokenDataEnvelope sends it as
    // it stands.
    token.erase(
        std::remove_if(token.begin(), token.end(), [](char c) { return c == '\r' || c == '\n'; }),
        token.end());
    const char* type =
        content == XTokenContent::Form ? "application/x-www-form-urlencoded" : "application/json";
    return std::string("Content-Type: ") + type + "\r\nAuthorization: X-Token=" + token;
}

namespace {

// {"data":{"Success":false}}: the server read the request and said no. Under an error status
// that is still its answer (nothing was changed), not a lost one.
bool SaysNo(const std::string& reply) {
    if (reply.empty()) return false;
    Json::Value root;
    if (!ReplyReader::Read(reply, root, nullptr) || !root.isObject()) return false;
    // Indexing an array or a number by name would throw, hence the isObject test above. A missing
    // "data" comes back as null and fails the next test.
    const Json::Value& data = root["data"];
    // Success must be a real JSON false: a 0, a "false" text or a missing member does not count as
    // a refusal.
    return data.isObject() && data["Success"].isBool() && !data["Success"].asBool();
}

}  // namespace

bool HttpGetAnyStatus(const std::string& url, std::string& reply, int& status,
                      const std::string& extraHeader) {
    std::string target = url;
    reply.clear();
    // Both outputs are reset before the call, so a reused string or status cannot carry values
    // over from an earlier exchange.
    status = 0;
    const int result = CommonTools::HttpHelper::Instance()->Get(target, reply, extraHeader, &status);
    RecordExchange(result, status, reply);
    if (result != 0) {
        reply.clear();  // the client's failure text is not a reply
        return false;
    }
    return true;
}

bool HttpGetReply(const std::string& url, std::string& reply, const std::string& extraHeader) {
    int status = 0;
    if (HttpGetAnyStatus(url, reply, status, extraHeader) && !IsErrorStatus(status)) return true;
    // When the client itself failed, HttpGetAnyStatus has already emptied the reply and SaysNo
    // gives false, so a refusal needs a completed exchange.
    if (IsErrorStatus(status) && SaysNo(reply)) {
        RecordRefusal(status);
        return true;
    }
    reply.clear();
    return false;
}

bool HttpPostReply(const std::string& url, const std::string& body, std::string& reply,
                   const std::string& extraHeader) {
    std::string target = url;
    reply.clear();
    int status = 0;
    const int result =
        CommonTools::HttpHelper::Instance()->Post(target, body, reply, extraHeader, &status);
    RecordExchange(result, status, reply);
    // The client's result is tested here as well, because at this point the reply may still hold
    // its failure text. An error status with {"data":{"Success":false}} returns true and keeps the
    // reply; the same status with any other body returns false.
    if (result == 0 && IsErrorStatus(status) && SaysNo(reply)) {
        RecordRefusal(status);
        return true;
    }
    if (result != 0 || IsErrorStatus(status)) {
        reply.clear();
        return false;
    }
    return true;
}

void LogParseFailure(const char* tag, const std::string& error) {
    // The tags are written in UTF-8 in the source; the log takes GBK.
    CommonTools::log_helper::instance()->write(CommonTools::LOG_ERROR,
                                               CommonTools::Utf8ToGbk(tag) + error);
}

bool ReadDataReply(const Json::Value& root, DataReply& out) {
    return ReplyReader::Guarded(nullptr, false, [&] {
        out.data = ReplyReader::Get(root, "data");
        return true;
    });
}

bool ReadSuccessReply(const Json::Value& root, SuccessReply& out) {
    return ReplyReader::Guarded(nullptr, false, [&] {
        const Json::Value& data = ReplyReader::Get(root, "data");
        // Both members are read into a local and copied to out at the end, so a bad Content cannot
        // leave out with a new Success beside an old Content.
        SuccessReply read;
        read.Success = ReplyReader::Bool(data, "Success");
        read.Content = ReplyReader::Int(data, "Content");
        out = read;
        return true;
    });
}

bool ReadStatusCodeReply(const Json::Value& root, StatusCodeReply& out) {
    return ReplyReader::Guarded(nullptr, false, [&] {
        StatusCodeReply read;
        read.StatusCode = ReplyReader::UInt(root, "StatusCode");
        read.Data = ReplyReader::Get(root, "Data");
        out = read;
        return true;
    });
}

bool ParseResult(const std::string& reply) {
    return ParseResultTagged(reply, ServiceLogTag::ParseResult);
}

// False covers both a reply that could not be read and a readable one whose Success is false; the
// return value alone does not tell them apart.
bool ParseResultTagged(const std::string& reply, const char* tag) {
    Json::Value root;
    // A null, {} or [] document ends here, before a member is looked up.
    if (!ReplyReader::Read(reply, root, tag) || ServiceJson::IsMissing(root)) return false;
    return ReplyReader::Guarded(
        tag, false, [&] { return ReplyReader::Bool(ReplyReader::Get(root, "data"), "Success"); });
}
