#pragma once
// Names and ids inside addresses. Every text the program puts into an address's path or
// query goes through PercentEncode, so "#", "?", "%", "&", "+", a blank, a "/" inside a name
// and characters beyond ASCII reach the server as the name itself. Texts are UTF-8.

#include <string>

namespace CommonTools {

// Every byte but the unreserved characters (letters, digits, "-", ".", "_", "~") as "%XX":
// one name or one query value.
std::string PercentEncode(const std::string& utf8);

// A path the server named ("Resource/Files/12/a#b.mp3"): each segment encoded as above, the
// "/" between segments kept.
std::string PercentEncodePath(const std::string& utf8);

// A whole address as a server or a user gave it (a photo, a logo): its structure kept, only
// what cannot stand in an address encoded: blanks, control bytes, bytes beyond ASCII, and a
// "%" that does not begin an escape.
std::string EscapeAddress(const std::string& url);

// base + path with exactly one "/" between them, however either is written.
std::string JoinUrl(const std::string& base, const std::string& path);

}  // namespace CommonTools
