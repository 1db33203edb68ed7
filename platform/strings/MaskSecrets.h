#pragma once
// The one masking of secrets in text bound for a log: every record passes through it. The
// value of a secret query parameter or header ("qb_tk=", "token=", "access_token=",
// "X-Token=", "pwd=", ...), of a secret JSON member ("token": "..."), the password hash in
// the login component's parameter list and the token field of a start link become "***";
// every other byte stays as it was, so the record still shows what went out.

#include <string>

namespace platform {

// How to step over characters inside a quoted value: GBK's second byte may be a backslash,
// which must not be read as an escape.
enum class TextEncoding { Utf8, Gbk };

std::string MaskSecrets(const std::string& text, TextEncoding encoding = TextEncoding::Utf8);

}  // namespace platform
