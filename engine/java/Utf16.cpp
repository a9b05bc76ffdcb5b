/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. UTF-8 is decoded by the shape
 * classify gives for each lead byte, UTF-16 by pairing surrogates in place. Whatever cannot be
 * decoded becomes kReplacement and the scan goes on, so both directions read to the end of their
 * input.
 */
#include "engine/java/Utf16.h"

namespace vl {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    // U+1F600 less 0x10000 is 0xF600: its top ten bits (0x3D) give 0xD83D, its low ten (0x200)
    // give 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// Does not check for surrogates itself; utf16ToUtf8 replaces lone ones before calling.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The shape of a well-formed sequence starting with `lead`: its length, the payload bits of the lead,
// and the range allowed for the second byte (which rules out overlongs, surrogates and > U+10FFFF).
struct LeadByte {
    int length = 0;  // 0: cannot start a sequence
    char32_t bits = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
};

// 0xED must be tested before the 0xE1 to 0xEF range that contains it, or encoded surrogates would
// pass. Continuation bytes, 0xC0, 0xC1 and 0xF5 upwards fall through to length 0.
LeadByte classify(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, lead & 0x1Fu, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0x0, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0xD, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, lead & 0x0Fu, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x0, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, lead & 0x07u, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x4, 0x80, 0x8F};
    return {};
}

}  // namespace

std::u16string utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    // No sequence yields more UTF-16 units than it has bytes, so this is enough.
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        LeadByte shape = classify(lead);
        ++i;
        if (shape.length == 0) {
            appendUtf16(out, kReplacement);
            continue;
        }
        char32_t cp = shape.bits;
        unsigned char low = shape.secondLow, high = shape.secondHigh;
        int have = 1;
        for (; have < shape.length && i < n; ++have, ++i) {
            const auto next = static_cast<unsigned char>(utf8[i]);
            // The offending byte is not consumed, so it is read again as a possible lead: E2 82 41
            // gives one U+FFFD, then "A".
            if (next < low || next > high) break;
            cp = (cp << 6) | (next & 0x3Fu);
            // Only the second byte has a narrowed range.
            low = 0x80;
            high = 0xBF;
        }
        appendUtf16(out, have == shape.length ? cp : kReplacement);
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& utf16) {
    std::string out;
    // Three bytes per unit is the worst case; a surrogate pair takes four for its two units.
    out.reserve(utf16.size() * 3);
    const size_t n = utf16.size();
    for (size_t i = 0; i < n; ++i) {
        const char32_t unit = utf16[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            appendUtf8(out, high || low ? kReplacement : unit);
        }
    }
    return out;
}

}  // namespace vl
