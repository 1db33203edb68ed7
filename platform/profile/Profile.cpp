/*
 * Treats an INI file as a list of lines, so that an edit touches the lines it concerns and the
 * rest go back with their own text and line ends. A read runs through ReadWholeFile,
 * DecodeFileText and Split, then searches the lines. A write or delete does its decoding, editing,
 * Join and encoding inside the callback of ReplaceFileLocked, so the content it edits is still the
 * current one when the result is stored.
 */
#include "platform/profile/Profile.h"

#include <vector>

#include "platform/profile/FileEncoding.h"
#include "platform/profile/LockedFile.h"
#include "platform/strings/CaseFold.h"
#include "platform/strings/Utf8Wide.h"

namespace platform {
namespace {

// text never includes the line end. Keeping the end beside it lets Join restore a file that mixes
// "\n" and "\r\n".
struct Line {
    std::string text;
    std::string end;  // "\n", "\r\n", or empty for a last line without one
};

struct Document {
    std::vector<Line> lines;
};

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Text after "]" is ignored, and without a "]" the name runs to the end of the line: "[Main" names
// Main. For "[ab]" close is 3, so two characters are taken from index 1. name is left alone when
// the line is no header.
bool SectionOf(const std::string& line, std::string& name) {
    std::string text = Trim(line);
    if (text.empty() || text[0] != '[') return false;
    size_t close = text.find(']');
    name = Trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// The first "=" divides the line, so "a=b=c" gives key a and value b=c. A header such as "[x=1]"
// would pass here too, which is why callers try SectionOf first.
bool KeyOf(const std::string& line, std::string& key, std::string& value) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    key = Trim(line.substr(0, equals));
    value = Trim(line.substr(equals + 1));
    return true;
}

Document Split(const std::string& content) {
    Document doc;
    size_t at = 0;
    while (at < content.size()) {
        size_t feed = content.find('\n', at);
        Line line;
        if (feed == std::string::npos) {
            line.text = content.substr(at);
            at = content.size();
        } else {
            // For "a\r\n" feed is 2 and end is 1, giving text "a" and end "\r\n". The test feed >
            // at keeps an empty line from looking at the character before its own start.
            size_t end = feed > at && content[feed - 1] == '\r' ? feed - 1 : feed;
            line.text = content.substr(at, end - at);
            line.end = content.substr(end, feed + 1 - end);
            at = feed + 1;
        }
        doc.lines.push_back(std::move(line));
    }
    return doc;
}

std::string Join(const Document& doc) {
    std::string out;
    for (const Line& line : doc.lines) out += line.text + line.end;
    return out;
}

// Index of the section's header line, or the line count when there is none.
size_t FindSection(const Document& doc, const std::string& section) {
    std::string name;
    // The first section of that name wins; a later one with the same name is not searched by reads
    // or by SetValue.
    for (size_t i = 0; i < doc.lines.size(); ++i)
        if (SectionOf(doc.lines[i].text, name) && SameAsciiCaseBlind(name, section)) return i;
    return doc.lines.size();
}

// One pair of matching quotes around a value is not part of it.
std::string Unquoted(const std::string& value) {
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

bool HoldsLineBreak(const std::wstring& text) {
    return text.find_first_of(L"\r\n") != std::wstring::npos;
}

void SetValue(Document& doc, const std::string& section, const std::string& key,
              const std::string& value) {
    // New lines follow the file's own line ends; a new file gets those of the Windows program.
    std::string feed = "\r\n";
    for (const Line& line : doc.lines)
        if (!line.end.empty()) {
            feed = line.end;
            break;
        }
    // Without this a line added at the end of the file would be glued to the last one.
    if (!doc.lines.empty() && doc.lines.back().end.empty()) doc.lines.back().end = feed;

    size_t header = FindSection(doc, section);
    if (header == doc.lines.size()) {
        doc.lines.push_back({"[" + section + "]", feed});
        doc.lines.push_back({key + "=" + value, feed});
        return;
    }
    // A new key goes after this line, so blank lines that set off the next section stay below it.
    // With the header at 0, "a=1" at 1, a blank at 2 and "[B]" at 3, last ends as 1 and the key is
    // inserted at 2.
    size_t last = header;  // the last line of the section that is not blank
    std::string name, lineKey, lineValue;
    for (size_t i = header + 1; i < doc.lines.size(); ++i) {
        const std::string& text = doc.lines[i].text;
        if (SectionOf(text, name)) break;
        // The first match is replaced and later duplicates stay; a read also stops at the first
        // match, so it sees the new value.
        if (KeyOf(text, lineKey, lineValue) && SameAsciiCaseBlind(lineKey, key)) {
            // The spelling already in the file stays.
            doc.lines[i].text = lineKey + "=" + value;
            return;
        }
        if (!Trim(text).empty()) last = i;
    }
    doc.lines.insert(doc.lines.begin() + static_cast<long>(last) + 1,
                     Line{key + "=" + value, feed});
}

// Goes on after a match, since a duplicate left behind would become the value that the next read
// finds.
void RemoveKey(Document& doc, const std::string& section, const std::string& key) {
    std::string name, lineKey, lineValue;
    bool inSection = false;
    for (size_t i = 0; i < doc.lines.size();) {
        const std::string& text = doc.lines[i].text;
        if (SectionOf(text, name)) {
            inSection = SameAsciiCaseBlind(name, section);
        } else if (inSection && KeyOf(text, lineKey, lineValue) &&
                   SameAsciiCaseBlind(lineKey, key)) {
            doc.lines.erase(doc.lines.begin() + static_cast<long>(i));
            // The erase moved the next line to index i, so i must not advance; the reference text
            // is no longer valid either.
            continue;
        }
        ++i;
    }
}

// -1 tells ReplaceFileLocked that no mode was given.
int FileModeOf(ProfileMode mode) { return mode == ProfileMode::OwnerOnly ? 0600 : -1; }

}  // namespace

std::wstring GetPrivateProfileString(const std::wstring& section, const std::wstring& key,
                                     const std::wstring& fallback, size_t size,
                                     const std::wstring& path) {
    // Must come first: size - 1 below would wrap around for 0.
    if (size == 0) return std::wstring();
    std::wstring result = fallback;
    std::string content;
    if (ReadWholeFile(WideToUtf8(path), content) == FileRead::Ok) {
        Document doc = Split(DecodeFileText(content).utf8);
        std::string wantedKey = WideToUtf8(key), name, lineKey, lineValue;
        // When the section is missing FindSection gives the line count, so the loop starts past
        // the end and the fallback stands.
        for (size_t i = FindSection(doc, WideToUtf8(section)) + 1; i < doc.lines.size(); ++i) {
            if (SectionOf(doc.lines[i].text, name)) break;
            if (KeyOf(doc.lines[i].text, lineKey, lineValue) && SameAsciiCaseBlind(lineKey, wantedKey)) {
                result = Utf8ToWide(Unquoted(lineValue));
                break;
            }
        }
    }
    if (result.size() > size - 1) result.resize(size - 1);
    return result;
}

bool WritePrivateProfileString(const std::wstring& section, const std::wstring& key,
                               const std::wstring& value, const std::wstring& path) {
    return WritePrivateProfileString(section, key, value, path, ProfileMode::Kept);
}

bool WritePrivateProfileString(const std::wstring& section, const std::wstring& key,
                               const std::wstring& value, const std::wstring& path,
                               ProfileMode mode) {
    // A line break would let the text become lines of its own: other keys or sections.
    if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value)) return false;
    std::string utf8Section = WideToUtf8(section), utf8Key = WideToUtf8(key),
                utf8Value = WideToUtf8(value);
    return ReplaceFileLocked(WideToUtf8(path), [&](bool, std::string& content) {
        // The file is written back in its own encoding; a file whose bytes fit none, or a
        // text its encoding cannot carry, is left as it is rather than damaged.
        const DecodedText text = DecodeFileText(content);
        if (!text.exact) return false;
        Document doc = Split(text.utf8);
        SetValue(doc, utf8Section, utf8Key, utf8Value);
        // A false from the encoder is passed on as the callback's result, which makes
        // ReplaceFileLocked give up before it creates a temporary file.
        return EncodeFileText(Join(doc), text.encoding, content);
    }, FileModeOf(mode));
}

bool DeletePrivateProfileKey(const std::wstring& section, const std::wstring& key,
                             const std::wstring& path, ProfileMode mode) {
    if (HoldsLineBreak(section) || HoldsLineBreak(key)) return false;
    const std::string utf8Section = WideToUtf8(section), utf8Key = WideToUtf8(key);
    // ReplaceFileLocked returns false both for a failure and for a callback that declines; this
    // flag tells a missing file, which counts as success, from the rest.
    bool missing = false;
    const bool ok = ReplaceFileLocked(WideToUtf8(path), [&](bool exists, std::string& content) {
        if (!exists) {
            missing = true;
            return false;
        }
        const DecodedText text = DecodeFileText(content);
        if (!text.exact) return false;
        Document doc = Split(text.utf8);
        RemoveKey(doc, utf8Section, utf8Key);
        // A file without the key is still written again, so a mode of OwnerOnly takes effect even
        // when no line was removed.
        return EncodeFileText(Join(doc), text.encoding, content);
    }, FileModeOf(mode));
    return ok || missing;
}

}  // namespace platform
