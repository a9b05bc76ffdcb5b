#pragma once
// What a script file's bytes look like before its lines are read: a byte-order mark, Windows line
// ends, bytes that are no UTF-8 (and which encoding they look like instead).
#include <string>
#include <string_view>

namespace lint {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The encoding that bytes which are no UTF-8 most look like: "Shift-JIS", "EUC-JP", "UTF-16" or
// "Latin-1 (Windows-1252)".
const char* guessEncoding(std::string_view bytes);

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace lint
