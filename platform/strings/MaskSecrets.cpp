#include "platform/strings/MaskSecrets.h"

#include <cstring>

namespace platform {
namespace {

// Compared without regard to case; a name is a whole run of name characters.
const char* const kSecretNames[] = {"qb_tk",  "token",    "access_token", "x-token",   "pwd",
                                    "passwd", "password", "secpwd",       "secret_pwd"};
const char kMask[] = "***";
const char* const kLinkSchemes[] = {"pelimor://", "tevrin://"};

bool IsNameChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-';
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool NameIs(const std::string& text, size_t begin, size_t end, const char* name) {
    if (end - begin != std::strlen(name)) return false;
    for (size_t i = begin; i < end; ++i)
        if (Lower(text[i]) != name[i - begin]) return false;
    return true;
}

bool IsSecretName(const std::string& text, size_t begin, size_t end) {
    for (const char* name : kSecretNames)
        if (NameIs(text, begin, end, name)) return true;
    return false;
}

bool EndsQueryValue(unsigned char c) {
    return c == '&' || c == '#' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' ||
           c == '\'' || c == '<' || c == '>' || c == ';' || c == ',' || c == ')';
}

class Masker {
public:
    Masker(const std::string& text, TextEncoding encoding)
        : text_(text), gbk_(encoding == TextEncoding::Gbk) {}

    std::string Run() {
        size_t i = 0;
        while (i < text_.size()) {
            const unsigned char c = static_cast<unsigned char>(text_[i]);
            if (gbk_ && c >= 0x81 && i + 1 < text_.size()) {
                i += 2;  // a whole character: its second byte may look like ASCII
            } else if (c == '"') {
                i = JsonMember(i);
            } else if (size_t end = Link(i)) {
                i = end;
            } else if (IsNameChar(c) && (i == 0 || !IsNameChar(text_[i - 1]))) {
                i = NamedValue(i);
            } else {
                i = Step(i);
            }
        }
        out_.append(text_, copied_, std::string::npos);
        return out_;
    }

private:
    // One character forward from `i`, a GBK character as a whole.
    size_t Step(size_t i) const {
        const unsigned char c = static_cast<unsigned char>(text_[i]);
        return gbk_ && c >= 0x81 && i + 1 < text_.size() ? i + 2 : i + 1;
    }

    void Replace(size_t begin, size_t end) {
        if (end == begin || text_.compare(begin, end - begin, kMask) == 0) return;
        out_.append(text_, copied_, begin - copied_);
        out_ += kMask;
        copied_ = end;
    }

    size_t SkipBlanks(size_t i) const {
        while (i < text_.size() &&
               (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\r' || text_[i] == '\n'))
            ++i;
        return i;
    }

    // "name" : "value" with a secret name: the value's characters, escapes stepped over whole.
    size_t JsonMember(size_t quote) {
        size_t i = quote + 1;
        while (i < text_.size() && IsNameChar(text_[i])) ++i;
        if (i >= text_.size() || text_[i] != '"' || !IsSecretName(text_, quote + 1, i))
            return quote + 1;
        i = SkipBlanks(i + 1);
        if (i >= text_.size() || text_[i] != ':') return i;
        i = SkipBlanks(i + 1);
        if (i >= text_.size() || text_[i] != '"') return i;
        const size_t begin = ++i;
        while (i < text_.size() && text_[i] != '"')
            i = text_[i] == '\\' && i + 1 < text_.size() ? i + 2 : Step(i);
        const size_t end = i < text_.size() ? i : text_.size();
        Replace(begin, end);
        return end;
    }

    // name=value in a query, a header or a text (or a header's name: value): the value up to
    // its separator.
    size_t NamedValue(size_t begin) {
        size_t i = begin;
        while (i < text_.size() && IsNameChar(text_[i])) ++i;
        const size_t nameEnd = i;
        if (i >= text_.size() || (text_[i] != '=' && text_[i] != ':')) return nameEnd;
        const bool secret = IsSecretName(text_, begin, nameEnd);
        const bool params = text_[i] == '=' && NameIs(text_, begin, nameEnd, "params");
        if (!secret && !params) return nameEnd + 1;
        // A header line's "name: value" as well as "name=value".
        if (text_[i] == ':') {
            i = i + 1;
            while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
        } else {
            ++i;
        }
        const size_t valueBegin = i;
        while (i < text_.size() && !EndsQueryValue(static_cast<unsigned char>(text_[i])))
            i = Step(i);
        if (secret) {
            Replace(valueBegin, i);
            return i;
        }
        // The login component's parameter list: user id | password hash | system | ...
        const size_t bar = text_.find('|', valueBegin);
        if (bar == std::string::npos || bar >= i) return i;
        size_t hashEnd = text_.find('|', bar + 1);
        if (hashEnd == std::string::npos || hashEnd > i) hashEnd = i;
        Replace(bar + 1, hashEnd);
        return i;
    }

    // pelimor://<token>$host...: the first field, unless it is a user name ("&" name). 0 when
    // no link begins at `i`.
    size_t Link(size_t i) {
        for (const char* scheme : kLinkSchemes) {
            const size_t n = std::strlen(scheme);
            if (text_.compare(i, n, scheme) != 0) continue;
            size_t end = i + n;
            bool name = false;
            while (end < text_.size() && text_[end] != '$' && text_[end] != ' ' &&
                   text_[end] != '"' && text_[end] != '\'' && text_[end] != '\r' &&
                   text_[end] != '\n') {
                name = name || text_[end] == '&';
                end = Step(end);
            }
            if (!name) Replace(i + n, end);
            return end;
        }
        return 0;
    }

    const std::string& text_;
    const bool gbk_;
    std::string out_;
    size_t copied_ = 0;
};

}  // namespace

std::string MaskSecrets(const std::string& text, TextEncoding encoding) {
    // Most records hold nothing that could carry a secret.
    if (text.find_first_of("=\"/:") == std::string::npos) return text;
    return Masker(text, encoding).Run();
}

}  // namespace platform
