#pragma once
// Breaks UTF-8 text into lines: at every "\n" (or "\r\n"), and, when a width is given, wherever the next
// character would overflow it. Latin text breaks after spaces (a word longer than the width is cut);
// Japanese and other wide text breaks between any two characters, except before closing
// punctuation and small kana, which stay with the character before them, and after opening
// brackets and quotes, which go down with the character after them. A paragraph's last line never
// holds a single character where a break one character earlier is allowed and fits.
#include <string>
#include <vector>

namespace vl {

class Font;

struct TextLine {
    std::string utf8;
    float width = 0;
    size_t byteBegin = 0;  // where the line starts in the text (an empty line: where it would)
};

// Invalid UTF-8 bytes decode as U+FFFD each.
std::u32string decodeUtf8(const std::string& utf8);

// `maxWidth` <= 0 means no wrapping. Without a font every line measures 0.
std::vector<TextLine> layoutText(const std::string& utf8, Font* font, float pixelSize, float maxWidth);

// `lines` is the layout of the first `laidOut` bytes of `utf8` (same font, size and width); the
// rest was appended. Text added at the end can only change the last two lines (a line ends where
// the next character does not fit, whatever follows it, but for the last line's one character
// taking one more with it), so only those are laid out again: the
// same lines as layoutText(utf8, ...), in time that follows the last line, not the whole text.
// (When the old end cut a character in two, the whole text is laid out again.)
void extendLayout(const std::string& utf8, size_t laidOut, Font* font, float pixelSize, float maxWidth,
                  std::vector<TextLine>& lines);

}  // namespace vl
