#pragma once
// UTF-8 <-> UTF-16 for the Java boundary. Java strings are UTF-16; JNI's own UTF-8 entry points use
// "modified UTF-8", which splits characters outside the BMP (emoji) and so cannot carry our text.
#include <string>

namespace vl {

// Ill-formed input never fails: each maximal ill-formed subsequence (a stray byte, a truncated or
// overlong sequence, an encoded surrogate, a lone surrogate) becomes one U+FFFD.
std::u16string utf8ToUtf16(const std::string& utf8);
std::string utf16ToUtf8(const std::u16string& utf16);

}  // namespace vl
