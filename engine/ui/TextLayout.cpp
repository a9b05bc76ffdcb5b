#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"

#include <algorithm>

namespace vl {
namespace {

struct Glyph {
    char32_t c;
    size_t byteBegin, byteEnd;
};

size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// Glyphs of `s` from byte `from` on (a character boundary), with offsets into the whole of `s`.
std::vector<Glyph> decode(const std::string& s, size_t from = 0) {
    std::vector<Glyph> out;
    size_t i = from;
    while (i < s.size()) {
        auto lead = static_cast<unsigned char>(s[i]);
        size_t n = sequenceLength(lead);
        char32_t c = n == 1 ? lead : n == 2 ? (lead & 0x1F) : n == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = n > 0 && i + n <= s.size();
        for (size_t k = 1; valid && k < n; ++k) {
            auto b = static_cast<unsigned char>(s[i + k]);
            valid = (b & 0xC0) == 0x80;
            c = (c << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are as invalid as a broken sequence.
        static const char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && c >= kMinimum[n] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        if (!valid) {
            out.push_back({0xFFFD, i, i + 1});
            ++i;
            continue;
        }
        out.push_back({c, i, i + n});
        i += n;
    }
    return out;
}

bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// Characters that must not begin a line.
bool isNoLineStart(char32_t c) {
    static const std::u32string kClosing =
        U"、。，．,.:;!?！？）」』】〕〉》”’ー～…‥ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々ゝゞヽヾ";
    return kClosing.find(c) != std::u32string::npos;
}

bool isClauseEnd(char32_t c) {
    static const std::u32string kMarks = U"、。，．！？";
    return kMarks.find(c) != std::u32string::npos;
}

// Opening brackets and quotes, which must not end a line: they go down with what they open.
bool isNoLineEnd(char32_t c) {
    static const std::u32string kOpening = U"「『（【〔〈《“‘［｛([{";
    return kOpening.find(c) != std::u32string::npos;
}

bool canBreakBetween(char32_t before, char32_t after) {
    if (isNoLineStart(after) || isNoLineEnd(before)) return false;
    return isSpace(before) || isWide(before) || isWide(after);
}

class Wrapper {
  public:
    Wrapper(const std::string& text, const std::vector<Glyph>& glyphs, Font* font, float size, float maxWidth)
        : text_(text), g_(glyphs), font_(font), size_(size), maxWidth_(maxWidth) {}

    // The lines of glyphs [begin, end); `startByte` is where an empty paragraph stands.
    void paragraph(size_t begin, size_t end, size_t startByte, std::vector<TextLine>& out) const {
        if (begin == end) {
            TextLine empty;
            empty.byteBegin = startByte;
            out.push_back(empty);
            return;
        }
        while (begin < end) {
            size_t fit = longestFit(begin, end);
            if (fit == end) {
                out.push_back(line(begin, end));
                return;
            }
            size_t cut = breakPoint(begin, fit);
            // A paragraph's last line of one character takes one more with it, where a break
            // allows it and the two still fit ("なりまし／た" becomes "なりま／した").
            if (restIsOneCharacter(cut, end) && cut - 1 > begin &&
                canBreakBetween(g_[cut - 2].c, g_[cut - 1].c) && longestFit(cut - 1, end) == end)
                --cut;
            size_t last = cut;
            while (last > begin && isSpace(g_[last - 1].c)) --last;  // spaces at a break are not shown
            out.push_back(line(begin, last));
            begin = cut;
            while (begin < end && isSpace(g_[begin].c)) ++begin;
        }
    }

  private:
    const std::string& text_;
    const std::vector<Glyph>& g_;
    Font* font_;
    float size_, maxWidth_;

    float advance(size_t i, size_t lineBegin) const {
        if (!font_) return 0;
        return font_->advance(i == lineBegin ? 0 : g_[i - 1].c, g_[i].c, size_);
    }

    // The end of the longest run from `begin` that fits; at least one character. Spaces may overhang.
    size_t longestFit(size_t begin, size_t end) const {
        float x = 0;
        size_t i = begin;
        for (; i < end; ++i) {
            float a = advance(i, begin);
            if (maxWidth_ > 0 && i > begin && x + a > maxWidth_ && !isSpace(g_[i].c)) break;
            x += a;
        }
        return i;
    }

    // Whether what is left of the paragraph after a break at `cut` is one character (spaces the
    // break drops do not count).
    bool restIsOneCharacter(size_t cut, size_t end) const {
        while (cut < end && isSpace(g_[cut].c)) ++cut;
        return end - cut == 1;
    }

    // Where to end a line whose first character that does not fit is at `fit`: just after a
    // clause's or sentence's mark when one is among the line's last few characters (so that
    // "失敗しました。時間をお／いて" ends at "。"), else as late as the rules allow.
    size_t breakPoint(size_t begin, size_t fit) const {
        constexpr size_t kPunctuationReach = 4;
        for (size_t i = fit; i > begin && fit - i < kPunctuationReach; --i)
            if (isClauseEnd(g_[i - 1].c) && canBreakBetween(g_[i - 1].c, g_[i].c)) return i;
        for (size_t i = fit; i > begin; --i)
            if (canBreakBetween(g_[i - 1].c, g_[i].c)) return i;
        return fit;  // one unbreakable run longer than the width: cut it
    }

    TextLine line(size_t begin, size_t end) const {
        TextLine l;
        l.byteBegin = begin < g_.size() ? g_[begin].byteBegin : text_.size();
        if (begin >= end) return l;
        l.utf8 = text_.substr(g_[begin].byteBegin, g_[end - 1].byteEnd - g_[begin].byteBegin);
        for (size_t i = begin; i < end; ++i) l.width += advance(i, begin);
        return l;
    }
};

// Lays out the glyphs (from `fromByte` of the text on) paragraph by paragraph, onto `lines`.
void layoutFrom(const std::string& utf8, size_t fromByte, Font* font, float pixelSize, float maxWidth,
                std::vector<TextLine>& lines) {
    std::vector<Glyph> glyphs = decode(utf8, fromByte);
    Wrapper wrapper(utf8, glyphs, font, pixelSize, maxWidth);
    size_t begin = 0, beginByte = fromByte;
    for (size_t i = 0; i <= glyphs.size(); ++i) {
        if (i == glyphs.size() || glyphs[i].c == '\n') {
            bool crlf = i > begin && i < glyphs.size() && glyphs[i - 1].c == '\r';  // text saved on Windows
            wrapper.paragraph(begin, crlf ? i - 1 : i, beginByte, lines);
            begin = i + 1;
            beginByte = i < glyphs.size() ? glyphs[i].byteEnd : utf8.size();
        }
    }
}

// Whether the first `size` bytes end inside a character: its bytes then read differently once the
// rest of it arrives, which may move a line break before it.
bool endsInsideCharacter(const std::string& utf8, size_t size) {
    for (size_t back = 1; back <= 4 && back <= size; ++back) {
        auto byte = static_cast<unsigned char>(utf8[size - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        size_t length = sequenceLength(byte);
        return length > back;
    }
    return false;
}

}  // namespace

std::u32string decodeUtf8(const std::string& utf8) {
    std::u32string out;
    for (const Glyph& g : decode(utf8)) out.push_back(g.c);
    return out;
}

std::vector<TextLine> layoutText(const std::string& utf8, Font* font, float pixelSize, float maxWidth) {
    std::vector<TextLine> lines;
    if (utf8.empty()) return lines;
    layoutFrom(utf8, 0, font, pixelSize, maxWidth, lines);
    return lines;
}

void extendLayout(const std::string& utf8, size_t laidOut, Font* font, float pixelSize, float maxWidth,
                  std::vector<TextLine>& lines) {
    if (lines.empty() || laidOut > utf8.size() || endsInsideCharacter(utf8, laidOut)) {
        lines = layoutText(utf8, font, pixelSize, maxWidth);
        return;
    }
    // The last line, and the one before it, which may give its last character to a last line of one.
    const size_t relaid = std::min<size_t>(lines.size(), 2);
    size_t from = std::min(lines[lines.size() - relaid].byteBegin, utf8.size());
    lines.resize(lines.size() - relaid);
    layoutFrom(utf8, from, font, pixelSize, maxWidth, lines);
}

}  // namespace vl
