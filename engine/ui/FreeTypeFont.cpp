/*
 * Measures and rasterises lines of text with FreeType. openFontFile wraps an opened face in a
 * FreeTypeFont, and each measurement first passes through selectSize, because metrics and glyphs
 * belong to whatever size was last set on that face. rasterLine takes its pen positions from
 * advance, so a drawn line keeps the widths that layout measured. Inside, sizes and advances are
 * 26.6 fixed point, 64 units to a pixel; callers see pixels as floats.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace vl {
namespace {

// Made on first use and kept for the run. If FreeType cannot start, the null is kept too, and
// openFontFile then returns nullptr for every path.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// Pixels to 26.6 fixed point, rounded to the nearest unit: 12.5 becomes 800.
long toFixed(float pixelSize) {
    return std::lround(pixelSize * 64.0f);
}

// Light hinting snaps glyphs to whole pixels vertically only; full hinting collapses thin
// horizontal strokes (an underscore at 18-20 or 27-29 pixels) to nothing. Measuring and drawing
// load glyphs the same way.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT;

// Owns the FT_Face. The null check covers a Face destroyed before a font was opened into it.
struct Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// The native reader: FreeType, which the SDL backend also rasterises lines with.
class FreeTypeFont : public Font {
  public:
    FreeTypeFont(std::string path, std::unique_ptr<Face> face)
        : Font(std::move(path)), face_(std::move(face)) {}

    float lineHeight(float pixelSize) override;
    float ascender(float pixelSize) override;
    float advance(char32_t previous, char32_t c, float pixelSize) override;
    Bitmap rasterLine(const std::u32string& text, float pixelSize) override;

  private:
    bool selectSize(float pixelSize);

    std::unique_ptr<Face> face_;
    long selectedSize_ = -1;  // 26.6 fixed point
    // Keyed by size and character, without kerning, which depends on the pair.
    std::map<std::pair<long, char32_t>, long> advances_;
};

}  // namespace

std::unique_ptr<Font> openFontFile(const std::string& fullPath) {
    auto face = std::make_unique<Face>();
    if (!library() || FT_New_Face(library(), fullPath.c_str(), 0, &face->face) != 0 ||
        !FT_IS_SCALABLE(face->face))
        return nullptr;
    return std::make_unique<FreeTypeFont>(fullPath, std::move(face));
}

// Must succeed before metrics or glyphs are read. Sizes that round to zero or less are refused,
// and callers then answer 0 or an empty bitmap.
bool FreeTypeFont::selectSize(float pixelSize) {
    long size = toFixed(pixelSize);
    if (size <= 0) return false;
    if (size == selectedSize_) return true;
    // At 72 dpi one point is one pixel, so the size counts as pixels; width 0 means the same as
    // the height.
    if (FT_Set_Char_Size(face_->face, 0, size, 72, 72) != 0) return false;
    selectedSize_ = size;
    return true;
}

float FreeTypeFont::lineHeight(float pixelSize) {
    if (!selectSize(pixelSize)) return 0;
    const FT_Size_Metrics& m = face_->face->size->metrics;
    return float(m.ascender - m.descender) / 64.0f;
}

float FreeTypeFont::ascender(float pixelSize) {
    if (!selectSize(pixelSize)) return 0;
    return float(face_->face->size->metrics.ascender) / 64.0f;
}

float FreeTypeFont::advance(char32_t previous, char32_t c, float pixelSize) {
    if (!selectSize(pixelSize)) return 0;
    FT_Face face = face_->face;
    long total = 0;
    auto cached = advances_.find({selectedSize_, c});
    // Looked up even when the advance is cached, since kerning below needs the index.
    FT_UInt index = FT_Get_Char_Index(face, c);
    if (cached != advances_.end()) {
        total = cached->second;
    } else {
        if (FT_Load_Glyph(face, index, kLoadFlags) == 0) total = face->glyph->advance.x;
        // A glyph that fails to load is remembered with advance 0.
        advances_[{selectedSize_, c}] = total;
    }
    if (previous != 0 && FT_HAS_KERNING(face)) {
        FT_Vector kerning{0, 0};
        if (FT_Get_Kerning(face, FT_Get_Char_Index(face, previous), index, FT_KERNING_DEFAULT, &kerning) == 0)
            total += kerning.x;
    }
    return float(total) / 64.0f;
}

Font::Bitmap FreeTypeFont::rasterLine(const std::u32string& text, float pixelSize) {
    Bitmap out;
    if (text.empty() || !selectSize(pixelSize)) return out;
    auto tooLarge = [&out] {
        out = Bitmap();
        out.tooLarge = true;
        return out;
    };
    const float height = std::ceil(lineHeight(pixelSize));
    if (text.size() > kMaxLineCharacters || !(height <= float(kMaxLineHeight))) return tooLarge();
    // Pen positions first, from the same advances the label measured the line with; a line that
    // outgrows the bound stops here, before any glyph is rendered.
    std::vector<float> pens;
    pens.reserve(text.size());
    float pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        pens.push_back(pen);
        pen += advance(i ? text[i - 1] : 0, text[i], pixelSize);
        // Negated so that a NaN would be refused as well.
        if (!(pen <= float(kMaxLineWidth))) return tooLarge();
    }
    FT_Face face = face_->face;
    const int baseline = int(std::lround(ascender(pixelSize)));
    out.height = int(height);
    out.width = int(std::ceil(pen));
    struct Placed {
        int x, top;
        FT_Bitmap bitmap;
    };
    // The next load overwrites the face's glyph slot, so each glyph is copied. The entries in
    // placed point into these copies, which must live until blending ends and be freed on both
    // ways out.
    std::vector<FT_Glyph> glyphs;
    std::vector<Placed> placed;
    for (size_t i = 0; i < text.size(); ++i) {
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, text[i]), kLoadFlags | FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        // Blank glyphs such as a space have no rows; their advance is already in pens.
        if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || slot->bitmap.rows == 0) continue;
        int x = int(std::lround(pens[i])) + slot->bitmap_left;
        out.width = std::max(out.width, x + int(slot->bitmap.width));
        FT_Glyph copy = nullptr;
        if (FT_Get_Glyph(slot, &copy) != 0) continue;
        glyphs.push_back(copy);
        // Rows count downwards: with the baseline at 15 and bitmap_top 11, the glyph starts at row
        // 4.
        placed.push_back({x, baseline - slot->bitmap_top, reinterpret_cast<FT_BitmapGlyph>(copy)->bitmap});
    }
    if (out.width > kMaxLineWidth) {  // ink past the last advance
        for (FT_Glyph g : glyphs) FT_Done_Glyph(g);
        return tooLarge();
    }
    out.coverage.assign(size_t(out.width) * size_t(out.height), 0);
    for (const Placed& g : placed) {
        for (unsigned row = 0; row < g.bitmap.rows; ++row) {
            int y = g.top + int(row);
            if (y < 0 || y >= out.height) continue;  // ink beyond the face's own box
            const unsigned char* src = g.bitmap.buffer + long(row) * g.bitmap.pitch;
            for (unsigned col = 0; col < g.bitmap.width; ++col) {
                int x = g.x + int(col);
                if (x < 0 || x >= out.width) continue;
                unsigned char& dst = out.coverage[size_t(y) * size_t(out.width) + size_t(x)];
                // Where neighbouring glyphs overlap the stronger coverage wins; a sum could wrap
                // past 255.
                dst = std::max(dst, src[col]);
            }
        }
    }
    for (FT_Glyph g : glyphs) FT_Done_Glyph(g);
    return out;
}

}  // namespace vl
