#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace vl {
namespace {

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

long toFixed(float pixelSize) {
    return std::lround(pixelSize * 64.0f);
}

}  // namespace

struct Font::Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

Font::Font(std::string path, std::unique_ptr<Face> face) : path_(std::move(path)), face_(std::move(face)) {}

Font::~Font() = default;

Font* Font::get(const std::string& fullPath) {
    static std::map<std::string, std::unique_ptr<Font>> fonts;
    auto it = fonts.find(fullPath);
    if (it != fonts.end()) return it->second.get();
    std::unique_ptr<Font> font;
    auto face = std::make_unique<Face>();
    if (library() && !fullPath.empty() && FT_New_Face(library(), fullPath.c_str(), 0, &face->face) == 0 &&
        FT_IS_SCALABLE(face->face)) {
        font.reset(new Font(fullPath, std::move(face)));
    }
    // Failures are remembered too, so a broken file is not reopened for every label.
    return (fonts[fullPath] = std::move(font)).get();
}

bool Font::selectSize(float pixelSize) {
    long size = toFixed(pixelSize);
    if (size <= 0) return false;
    if (size == selectedSize_) return true;
    if (FT_Set_Char_Size(face_->face, 0, size, 72, 72) != 0) return false;
    selectedSize_ = size;
    return true;
}

float Font::lineHeight(float pixelSize) {
    if (!selectSize(pixelSize)) return 0;
    return float(face_->face->size->metrics.height) / 64.0f;
}

float Font::ascender(float pixelSize) {
    if (!selectSize(pixelSize)) return 0;
    return float(face_->face->size->metrics.ascender) / 64.0f;
}

float Font::advance(char32_t previous, char32_t c, float pixelSize) {
    if (!selectSize(pixelSize)) return 0;
    FT_Face face = face_->face;
    long total = 0;
    auto cached = advances_.find({selectedSize_, c});
    FT_UInt index = FT_Get_Char_Index(face, c);
    if (cached != advances_.end()) {
        total = cached->second;
    } else {
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) total = face->glyph->advance.x;
        advances_[{selectedSize_, c}] = total;
    }
    if (previous != 0 && FT_HAS_KERNING(face)) {
        FT_Vector kerning{0, 0};
        if (FT_Get_Kerning(face, FT_Get_Char_Index(face, previous), index, FT_KERNING_DEFAULT, &kerning) == 0)
            total += kerning.x;
    }
    return float(total) / 64.0f;
}

}  // namespace vl
