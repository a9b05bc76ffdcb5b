/*
 * Tells whether bytes are well-formed UTF-8 and, for those that are not, guesses what they are by
 * testing the byte patterns of other encodings. The guess goes from the strictest sign to the
 * loosest, and Latin-1 is what remains when no pattern fits.
 */
#include "app/velinora-lint/TextEncoding.h"

namespace lint {
namespace {

// Plain char may be signed, and then bytes above 0x7F would compare as negative in the range
// checks below.
unsigned char at(std::string_view bytes, size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Japanese in EUC-JP: every byte above 0x7F is half of a pair from 0xA1..0xFE (0x8E for half-width
// kana, 0x8F for a three-byte form).
bool looksLikeEucJp(std::string_view bytes) {
    bool wide = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = at(bytes, i);
        if (c < 0x80) continue;
        const size_t rest = c == 0x8F ? 2 : 1;
        if (!(c == 0x8E || c == 0x8F || (c >= 0xA1 && c <= 0xFE))) return false;
        for (size_t k = 1; k <= rest; ++k)
            if (i + k >= bytes.size() || at(bytes, i + k) < 0xA1 || at(bytes, i + k) > 0xFE) return false;
        i += rest;
        wide = true;
    }
    return wide;
}

// Shift-JIS: a lead byte 0x81..0x9F or 0xE0..0xFC and a trail byte 0x40..0xFC (not 0x7F), or a
// half-width kana byte 0xA1..0xDF on its own.
bool looksLikeShiftJis(std::string_view bytes) {
    // Set by two-byte characters only: single kana bytes fit the pattern but do not count as
    // evidence, so text with nothing else is not taken for Shift-JIS.
    bool wide = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = at(bytes, i);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
        if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) || i + 1 >= bytes.size()) return false;
        const unsigned char trail = at(bytes, ++i);
        if (trail < 0x40 || trail > 0xFC || trail == 0x7F) return false;
        wide = true;
    }
    return wide;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = at(bytes, i);
        size_t length = 0;
        unsigned int code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2, code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3, code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4, code = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut short by the end of the text is refused here, before its missing bytes
        // would be read.
        if (i + length > bytes.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            if (!isContinuation(at(bytes, i + k))) return false;
            code = (code << 6) | (at(bytes, i + k) & 0x3F);
        }
        // The shortest form is required: E3 81 AE gives 0x306E and passes, while E0 80 80 gives 0,
        // below 0x800, and is refused as overlong.
        const unsigned int smallest = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

const char* guessEncoding(std::string_view bytes) {
    if (bytes.find('\0') != std::string_view::npos) return "UTF-16";
    // The order matters, as some bytes fit both patterns: the pair E0 A1 passes either test and is
    // reported as EUC-JP.
    if (looksLikeEucJp(bytes)) return "EUC-JP";
    if (looksLikeShiftJis(bytes)) return "Shift-JIS";
    return "Latin-1 (Windows-1252)";
}

}  // namespace lint
