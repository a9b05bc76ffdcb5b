/*
 * Checks conversion between UTF-8 and UTF-16 from one shared table. The decoding test runs every
 * row; the encoding test reads the same rows backwards and skips those that expect U+FFFD.
 * Unpaired surrogates cannot come out of the decoder, so a separate test feeds them to the encoder
 * directly.
 */
#include <gtest/gtest.h>

#include "engine/java/Utf16.h"

namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// name | UTF-8 in | UTF-16 out. Well-formed text round-trips; each ill-formed piece becomes U+FFFD.
const Utf8Case kUtf8Cases[] = {
    {"ascii", "tap", u"tap"},
    {"japanese", "こんにちは世界", u"こんにちは世界"},
    {"emoji outside the BMP", "🎉", u"\xD83C\xDF89"},
    {"embedded nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
    {"stray continuation", "a\x80z", u"a\xFFFDz"},
    {"truncated at end", "a\xE3\x81", u"a\xFFFD"},
    {"truncated before ascii", "\xF0\x9F\x8Ez", u"\xFFFDz"},
    {"overlong slash", "\xC0\xAF", u"\xFFFD\xFFFD"},
    {"overlong three bytes", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
    {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
    {"invalid lead byte", "\xFF", u"\xFFFD"},
};

TEST(Utf16, Utf8ToUtf16) {
    for (const auto& c : kUtf8Cases) EXPECT_EQ(vl::utf8ToUtf16(c.utf8), c.utf16) << c.name;
}

TEST(Utf16, Utf16ToUtf8RoundTripsWellFormedText) {
    for (const auto& c : kUtf8Cases) {
        // Replacement loses the original bytes: "a\x80z" decodes to a, U+FFFD, z, and nothing
        // there tells the encoder to write 0x80 again.
        if (c.utf16.find(u'\xFFFD') != std::u16string::npos) continue;
        EXPECT_EQ(vl::utf16ToUtf8(c.utf16), c.utf8) << c.name;
    }
}

TEST(Utf16, LoneSurrogatesBecomeReplacementCharacters) {
    // UTF-16 in | UTF-8 out
    const std::pair<std::u16string, std::string> cases[] = {
        {u"a\xD83C", "a\xEF\xBF\xBD"},
        {u"\xDF89z", "\xEF\xBF\xBDz"},
        {u"\xD83C\xD83C\xDF89", "\xEF\xBF\xBD🎉"},
    };
    // In the third row only the first D83C is replaced, because the second one still pairs with
    // DF89.
    for (const auto& [utf16, utf8] : cases) EXPECT_EQ(vl::utf16ToUtf8(utf16), utf8);
}

}  // namespace
