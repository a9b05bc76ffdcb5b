#pragma once
// Breaks UTF-8 text into lines: at every "\n" (or "\r\n"), and, when a width is given, wherever the next
// character would overflow it. Latin text breaks after spaces (a word longer than the width is cut);
// Japanese and other wide text breaks between any two characters, except before closing
// punctuation and small kana, which stay with the character before them.
#include <string>
#include <vector>

namespace vl {

class Font;

struct TextLine {
    std::string utf8;
    float width = 0;
};

// Invalid UTF-8 bytes decode as U+FFFD each.
std::u32string decodeUtf8(const std::string& utf8);

// `maxWidth` <= 0 means no wrapping. Without a font every line measures 0.
std::vector<TextLine> layoutText(const std::string& utf8, Font* font, float pixelSize, float maxWidth);

}  // namespace vl
