// Labels are measured with the real font file, so layouts built from their boxes are exact.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <numeric>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "tests/engine/ui_fixture.h"

namespace {

using uitest::kJapaneseFont;
using LabelTest = uitest::UiTest;

// Width and line height measured directly with FreeType: lightly hinted advances plus kerning, and
// a line from the ascender down to the descender.
struct Measured {
    // Both values are in whole-pixel units, already divided down from FreeType's 1/64 pixel fixed
    // point.
    float width, lineHeight;
};
// Adds up the text as one unbroken row, so it must not contain line breaks. It takes code points
// rather than UTF-8 because FreeType looks glyphs up by character code.
Measured measureWithFreeType(const std::u32string& text, float size) {
    FT_Library lib;
    FT_Face face;
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    EXPECT_EQ(FT_New_Face(lib, kJapaneseFont, 0, &face), 0);
    // Sizes are given in 1/64 point, so 17.5 becomes 1120. At 72 dpi a point equals a pixel, and a
    // width of 0 means the same as the height.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 72, 72);
    long width = 0;
    FT_UInt previous = 0;
    for (char32_t c : text) {
        FT_UInt index = FT_Get_Char_Index(face, c);
        // The advance is read from the face's single glyph slot, which each load overwrites, so it
        // has to be added before the next character is loaded. Light hinting can change advances,
        // so another load target could give a different sum.
        FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT);
        width += face->glyph->advance.x;
        // Index 0 is the missing glyph and also the starting value, so the first character, and
        // one that follows a missing glyph, gets no kerning.
        if (previous && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k);
            width += k.x;
        }
        previous = index;
    }
    // The descender is negative below the baseline, so subtracting it adds its depth to the
    // ascender. The metrics belong to the face and must be read before it is released.
    Measured m{float(width) / 64, float(face->size->metrics.ascender - face->size->metrics.descender) / 64};
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return m;
}

// Each text is written twice because the label takes UTF-8 and the FreeType helper takes code
// points; the two spellings must stay identical. The 17.5 case covers a fractional font size.
TEST_F(LabelTest, SizeComesFromTheFontMetrics) {
    // text                      font size
    struct Case {
        std::string text;
        std::u32string codepoints;
        float size;
    } cases[] = {
        {"Velinora AVAWAY", U"Velinora AVAWAY", 24},
        {"ハートがいっぱい！", U"ハートがいっぱい！", 30},
        {"Lv.10 経験値", U"Lv.10 経験値", 17.5f},
    };
    for (const Case& c : cases) {
        vl::Label* label = vl::Label::createWithTTF(c.text, "hiragino_std_w5.otf", c.size);
        Measured m = measureWithFreeType(c.codepoints, c.size);
        EXPECT_EQ(label->getFontPath(), kJapaneseFont);
        // Guards against both sides agreeing on an empty measurement.
        EXPECT_GT(m.width, 0);
        EXPECT_EQ(label->getContentSize(), vl::Size(m.width, m.lineHeight)) << c.text;
    }
}

TEST_F(LabelTest, LineBreaksStackWholeLinesAndTheWidestLineSetsTheWidth) {
    auto* one = vl::Label::createWithTTF("あいう", "hiragino_std_w5.otf", 28);
    auto* two = vl::Label::createWithTTF("あいう\nあいうえお", "hiragino_std_w5.otf", 28);
    auto* three = vl::Label::createWithTTF("あいう\n\nあ", "hiragino_std_w5.otf", 28);
    auto* wide = vl::Label::createWithTTF("あいうえお", "hiragino_std_w5.otf", 28);
    EXPECT_EQ(two->getContentSize().height, 2 * one->getContentSize().height);
    // The empty line between the two breaks counts as a line of its own and takes full height, so
    // three lines are expected from two pieces of text.
    EXPECT_EQ(three->getStringNumLines(), 3);
    EXPECT_EQ(three->getContentSize().height, 3 * one->getContentSize().height);
    EXPECT_EQ(two->getContentSize().width, wide->getContentSize().width);
    // A carriage return plus line feed must act as one break. The check on the first line also
    // shows that the carriage return does not stay behind in the text.
    auto* windows = vl::Label::createWithTTF("あいう\r\nあいうえお", "hiragino_std_w5.otf", 28);
    EXPECT_EQ(windows->getContentSize(), two->getContentSize());
    EXPECT_EQ(windows->getLines()[0].utf8, "あいう");
}

TEST_F(LabelTest, LongTextWrapsInsideTheWidthWithoutLosingCharacters) {
    // text                                                            expected first line
    struct Case {
        // An empty firstLine selects the other check: such texts contain no spaces, so joining
        // their lines must give back the input byte for byte.
        std::string text, firstLine;
    } cases[] = {
        {"タップしてハートを使い、経験値をためてストーリーを解放しよう。", ""},
        {"tap the heart to release the next story of the chapter", "tap the heart to"},
        {"Supercalifragilisticexpialidocious", ""},
    };
    for (const Case& c : cases) {
        // The box fixes only the width. A height of 0 lets it grow with the number of lines, as
        // the height check below expects.
        auto* label = vl::Label::createWithTTF(c.text, "hiragino_std_w5.otf", 26, vl::Size(220, 0));
        const auto& lines = label->getLines();
        // Must stop the test on failure, since the second line is indexed further down.
        ASSERT_GT(lines.size(), 1u) << c.text;
        EXPECT_EQ(label->getContentSize().width, 220);
        EXPECT_EQ(label->getContentSize().height, label->getLineHeight() * float(lines.size()));
        std::string joined;
        for (const auto& line : lines) {
            EXPECT_LE(line.width, 220) << line.utf8;
            EXPECT_FALSE(line.utf8.empty());
            joined += line.utf8;
        }
        if (!c.firstLine.empty()) {
            EXPECT_EQ(lines[0].utf8, c.firstLine);
            // If the space at the break were kept on the second line, these eight bytes would
            // start with a space instead of "r".
            EXPECT_EQ(lines[1].utf8.substr(0, 8), "release ") << "the space at the break is dropped";
        } else {
            EXPECT_EQ(joined, c.text);
        }
    }
}

TEST_F(LabelTest, ClosingPunctuationNeverStartsAWrappedLine) {
    // Width chosen so that "。" would fall first on the second line.
    auto* probe = vl::Label::createWithTTF("あいうえ", "hiragino_std_w5.otf", 20);
    auto* label = vl::Label::createWithTTF("あいうえ。かき", "hiragino_std_w5.otf", 20,
                                           vl::Size(probe->getContentSize().width, 0));
    ASSERT_EQ(label->getStringNumLines(), 2);
    EXPECT_EQ(label->getLines()[0].utf8, "あいう");
    EXPECT_EQ(label->getLines()[1].utf8, "え。かき");
}

// In the first case 18 characters meet a width of 17, which would leave "た" alone, so "し" moves
// down to join it. With "あいう「えお」かき" at width 4, the bracket would end the first line and moves
// down instead.
TEST_F(LabelTest, JapaneseLinesKeepBracketsWithWhatTheyOpenAndLeaveNoSingleCharacterAlone) {
    // text                               width in characters   lines, "/" between them
    struct Case {
        const char* text;
        int width;
        const char* lines;
    } cases[] = {
        {"ハートゲージの上限が２倍になりました", 17, "ハートゲージの上限が２倍になりま/した"},
        {"あいう「えお」かき", 4, "あいう/「えお」/かき"},
        {"あいう『「え」』", 5, "あいう/『「え」』"},
        {"あいう（え）", 4, "あいう/（え）"},
        {"あいうえおか\nさしすせそた", 5, "あいうえ/おか/さしすせ/そた"},
        {"あいうえお。", 5, "あいうえ/お。"},  // the closing mark already took a partner down
        {"あいうっか", 4, "あいうっ/か"},      // "っ" may not start a line, so "か" stays alone
        {"あいうえ", 4, "あいうえ"},
        {"失敗しました。時間をおいて再度実行してください", 10,
         "失敗しました。/時間をおいて再度実行/してください"},
        {"あ、いうえおかき", 7, "あ、いうえお/かき"},  // the mark is too far back
        {"あいうえおかきくけ「こ」", 10, "あいうえおかきくけ/「こ」"},
        {"quick brown fox a", 7, "quick brown/fox a"},  // no break inside a word
    };
    // The width of one full-width character is the unit for the cases, so a width of 5 means room
    // for five kana whatever the font's real advance is.
    const float em = vl::Label::createWithTTF("あ", kJapaneseFont, 24)->getContentSize().width;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string joined;
        // Calls the layout function directly, without a label, and joins the lines with "/" so
        // that one string comparison covers both the text and every break position.
        for (const vl::TextLine& line :
             vl::layoutText(c.text, vl::Font::get(kJapaneseFont), 24, em * float(c.width)))
            joined += (joined.empty() ? "" : "/") + line.utf8;
        EXPECT_EQ(joined, c.lines);
    }
}

// Seventeen of the page's 18 characters fit on the first line. Laid out without knowing the rest,
// "し" would sit there until "た" arrived and then jump down. Given the whole page beforehand, it
// must appear on the second line at once.
TEST_F(LabelTest, UpcomingTextIsLaidOutAheadSoATypedCharacterNeverMoves) {
    const std::string page = "ハートゲージの上限が２倍になりました";
    const float width = vl::Label::createWithTTF("あ", kJapaneseFont, 24)->getContentSize().width * 17;
    auto* label = vl::Label::createWithTTF("", kJapaneseFont, 24, vl::Size(width, 0));
    label->setAnchorPoint(vl::Vec2(0, 0));
    scene->addChild(label);
    label->setUpcomingText(page);
    const std::vector<vl::TextLine> final = vl::layoutText(page, vl::Font::get(kJapaneseFont), 24, width);
    ASSERT_EQ(final.size(), 2u);
    // Stepping by 3 relies on every character of the page being three bytes long in UTF-8; a text
    // with ASCII in it would be cut in the wrong places.
    for (size_t end = 3; end <= page.size(); end += 3) {  // one kana or kanji (3 bytes) at a time
        label->appendString(page.substr(end - 3, 3));
        const auto commands = drawFrame();
        ASSERT_LE(commands.size(), final.size());
        // Each drawn line must be a prefix of the finished line with the same index, which fails
        // as soon as a character shows up on a line it would later leave.
        for (size_t i = 0; i < commands.size(); ++i)
            EXPECT_EQ(final[i].utf8.compare(0, commands[i].text.size(), commands[i].text), 0)
                << "line " << i << " drawn as " << commands[i].text << " after " << end << " bytes";
    }
    // The upcoming text affects layout only: the string holds what was appended, not the page
    // twice.
    EXPECT_EQ(label->getString(), page);
    EXPECT_EQ(drawFrame().back().text, "した");
}

TEST_F(LabelTest, LinesAreAlignedInsideTheBoxAndDrawnTopDownInTheTextColour) {
    // alignment                   x of the short line within the 300-wide box
    struct Case {
        vl::TextHAlignment alignment;
        float factor;  // share of the free room left of the line
    } cases[] = {
        {vl::TextHAlignment::LEFT, 0}, {vl::TextHAlignment::CENTER, 0.5f}, {vl::TextHAlignment::RIGHT, 1}};
    for (const Case& c : cases) {
        // Removes the previous case's label, which would otherwise add its own draw commands and
        // break the count of two.
        scene->removeAllChildren();
        auto* label = vl::Label::createWithTTF("長い一行目のテキスト\n短い", "hiragino_std_w5.otf", 24,
                                               vl::Size(300, 0), c.alignment);
        // Anchoring at the corner makes the position the box's lower left, so the expected
        // coordinates can start from 10 and 20 directly.
        label->setAnchorPoint(vl::Vec2(0, 0));
        label->setPosition(10, 20);
        label->setTextColor(vl::Color4B(255, 0, 0, 255));
        scene->addChild(label);
        auto commands = drawFrame();
        ASSERT_EQ(commands.size(), 2u);
        float lineHeight = label->getLineHeight();
        const auto& shortLine = label->getLines()[1];
        EXPECT_EQ(commands[0].text, "長い一行目のテキスト");
        // The y axis points up, so the first line sits one line height above the second, which
        // rests on the bottom of the box at 20.
        EXPECT_EQ(commands[0].world.origin.y, 20 + lineHeight);
        // If the short line were 48 wide, centring would put it at 10 + (300 - 48) * 0.5 = 136.
        EXPECT_EQ(commands[1].world,
                  vl::Rect(10 + (300 - shortLine.width) * c.factor, 20, shortLine.width, lineHeight));
        EXPECT_EQ(commands[1].color, vl::Color4B(255, 0, 0, 255));
        EXPECT_EQ(commands[1].path, kJapaneseFont);
    }
}

TEST_F(LabelTest, MissingFontFallsBackToTheDefaultFontWithOneLogLine) {
    // Has to exist before the first label is made, or the fallback message would not be counted.
    vl::ScopedLogCapture log;
    auto* fallback = vl::Label::createWithTTF("テスト", "fonts/no_such_font.ttf", 24);
    // Repeats the same missing name on purpose: the second request must fall back without logging
    // again.
    vl::Label::createWithTTF("テスト", "fonts/no_such_font.ttf", 24);
    auto* real = vl::Label::createWithTTF("テスト", kJapaneseFont, 24);
    EXPECT_EQ(fallback->getFontPath(), kJapaneseFont);
    EXPECT_EQ(fallback->getContentSize(), real->getContentSize());
    EXPECT_EQ(log.count(), 1) << log.text();

    // A file that exists but is no font is treated the same.
    uitest::writeBytes(dir + "/broken.ttf", "not a font");
    EXPECT_EQ(vl::Label::createWithTTF("x", "broken.ttf", 24)->getFontPath(), kJapaneseFont);
}

TEST_F(LabelTest, DefaultFontAliasIsLoadedFromTheAssetsWhenStartUpDidNot) {
    auto& files = vl::FileUtils::getInstance();
    // With the aliases cleared, creating the label is the only step left that can lead from the
    // font's name to its path.
    files.clearFilenameAliases();
    files.setDefaultRoot(std::string(vltest::sourceDir()) + "/assets");
    EXPECT_EQ(vl::Label::createWithTTF("あ", "hiragino_std_w5.otf", 20)->getFontPath(), kJapaneseFont);
}

// Text typed onto the end, byte by byte, is laid out exactly as the whole text set at once.
TEST_F(LabelTest, TextAddedAtTheEndIsLaidOutLikeTheWholeText) {
    struct Case {
        const char* text;  // typed one byte at a time
        float width;       // wrap width, 0 = none
    } cases[] = {
        {"春の終わり、わたしは十年ぶりに海辺の町へ帰ってきた。駅を出ると「潮のにおい」が広がった。", 190},
        {"The quick brown fox jumps over the lazy dog,   again and again.", 150},
        {"ハートゲージの上限が２倍になりました。「あいうえおかきく」けこ、さしすせそたちつてとなにぬ",
         17 * 24},
        {"one\n\ntwo\r\nthree  \n\nfour", 0},
        {"ab\xE3\x81 cd\xFF"
         "efg hij klm",
         40},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 60},
    };
    for (const Case& c : cases) {
        vl::Label* typed = vl::Label::createWithTTF("", kJapaneseFont, 24, vl::Size(c.width, 0));
        const std::string text = c.text;
        // Single bytes split the three-byte characters, so many prefixes end in an incomplete
        // sequence. The typed label must treat that tail as the whole label does, then replace it
        // once the missing bytes arrive.
        for (size_t n = 1; n <= text.size(); ++n) {
            typed->appendString(text.substr(n - 1, 1));
            // A fresh label for every prefix serves as the reference, so a wrong intermediate
            // layout is caught even if the final one is right.
            vl::Label* whole =
                vl::Label::createWithTTF(text.substr(0, n), kJapaneseFont, 24, vl::Size(c.width, 0));
            ASSERT_EQ(typed->getString(), whole->getString());
            ASSERT_EQ(typed->getContentSize(), whole->getContentSize()) << c.text << " at byte " << n;
            // The line counts must match before the lines are compared by index below.
            ASSERT_EQ(typed->getLines().size(), whole->getLines().size()) << c.text << " at byte " << n;
            for (size_t i = 0; i < whole->getLines().size(); ++i) {
                ASSERT_EQ(typed->getLines()[i].utf8, whole->getLines()[i].utf8) << c.text << " at byte " << n;
                ASSERT_EQ(typed->getLines()[i].width, whole->getLines()[i].width)
                    << c.text << " at byte " << n;
            }
        }
    }
}

TEST_F(LabelTest, InvalidUtf8IsMeasuredAsReplacementCharactersNotDropped) {
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape before it.
    auto* label = vl::Label::createWithTTF(std::string("a\xff\xfe"
                                                       "b"),
                                           "hiragino_std_w5.otf", 20);
    auto* clean = vl::Label::createWithTTF("ab", "hiragino_std_w5.otf", 20);
    EXPECT_GT(label->getContentSize().width, clean->getContentSize().width);
    // A three-byte sequence cut short after two bytes yields one replacement character per byte,
    // not one for the whole fragment.
    EXPECT_EQ(vl::decodeUtf8("\xe3\x81"), std::u32string(U"\uFFFD\uFFFD"));
    // Four valid bytes outside the basic plane must decode to a single code point.
    EXPECT_EQ(vl::decodeUtf8("\xf0\x9f\x98\x80"), std::u32string(U"\U0001F600"));
}

}  // namespace
