#pragma once
// Every address the program builds from a server's address and a name or id: files, pages
// and pictures. Names and values are percent-encoded (CommonTools/UrlText.h); a base address
// and a path are joined with one "/" between them.

#include <initializer_list>
#include <string>
#include <utility>

// A file the broadcast server keeps, by its web path as the server sent it (UTF-8,
// "Resource/Files/12/a#b.mp3").
std::string ServerFileUrl(const std::string& base, const std::string& webPathUtf8);

// A page of a server with query values (GBK, as the program holds them):
// ServerPageUrl("http://s/", "editor/electric.html", {{"userId", id}}).
using QueryValues = std::initializer_list<std::pair<const char*, std::string>>;
std::string ServerPageUrl(const std::string& base, const std::string& page, QueryValues values);

// An address a server named as a whole (a photo, a logo; GBK): UTF-8 on the wire, with what
// cannot stand in an address escaped.
std::string NamedAddress(const std::string& gbk);
