// The browser measures text from the font's own tables instead of FreeType: every line the game can
// show must measure the same there, or its layout and line breaks would differ from the native ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/ui/SfntFont.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/ui_fixture.h"

namespace {

using uitest::kJapaneseFont;

// Every character of the chapter scripts and the server documents, plus ASCII.
std::set<char32_t> charactersTheGameShows() {
    std::set<char32_t> all;
    for (char32_t c = 0x20; c < 0x7f; ++c) all.insert(c);
    for (const char* dir : {"assets/story", "server"}) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::string(VELINORA_SOURCE_DIR) + "/" + dir)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            for (char32_t c : vl::decodeUtf8(text.str())) all.insert(c);
        }
    }
    return all;
}

TEST(SfntFont, MeasuresEveryCharacterAsFreeTypeDoesAtTheGamesSizes) {
    std::unique_ptr<vl::Font> freeType = vl::openFontFile(kJapaneseFont);
    std::unique_ptr<vl::SfntFont> tables = vl::SfntFont::open(kJapaneseFont);
    ASSERT_TRUE(freeType && tables);
    std::set<char32_t> characters = charactersTheGameShows();
    ASSERT_GT(characters.size(), 500u);
    for (float size :
         {12.0f, 18.0f, 20.0f, 22.0f, 24.0f, 25.0f, 26.0f, 28.0f, 30.0f, 32.0f, 36.0f, 40.0f, 25.5f}) {
        EXPECT_EQ(tables->lineHeight(size), freeType->lineHeight(size)) << size;
        EXPECT_EQ(tables->ascender(size), freeType->ascender(size)) << size;
        int differ = 0;
        for (char32_t c : characters) {
            if (tables->advance(0, c, size) != freeType->advance(0, c, size) && differ++ < 5)
                ADD_FAILURE() << "U+" << std::hex << uint32_t(c) << std::dec << " at " << size << ": "
                              << tables->advance(0, c, size) << " vs " << freeType->advance(0, c, size);
        }
        EXPECT_EQ(differ, 0) << size;
    }
}

// Damaged files: the reader answers nullptr instead of reading past the end.
TEST(SfntFont, RefusesFilesThatAreNotWholeFonts) {
    std::ifstream in(kJapaneseFont, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4096u);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> directoryOnly(bytes.begin(), bytes.begin() + 300);
    std::vector<unsigned char> noTag = bytes;
    noTag[0] = 'X';
    for (const Case& c : {Case{"empty", {}}, Case{"text", {'h', 'e', 'l', 'l', 'o'}},
                          Case{"directory only", directoryOnly}, Case{"unknown version", noTag}}) {
        EXPECT_EQ(vl::SfntFont::fromBytes("x", c.bytes), nullptr) << c.what;
    }
    EXPECT_EQ(vl::SfntFont::open("/no/such/font.ttf"), nullptr);
}

}  // namespace
