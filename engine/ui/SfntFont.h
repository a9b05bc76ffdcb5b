#pragma once
// A TrueType/OpenType font measured from its own tables (head, hhea, OS/2, hmtx, cmap), with the
// same fixed-point scaling and rounding as FreeType's light hinting, so a platform without FreeType
// lays text out exactly as the native build does. It measures only; it draws nothing. Kerning
// tables are not read (the shipped font has none; the native comparison test would show one).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/Font.h"

namespace vl {

class SfntFont : public Font {
  public:
    // nullptr when the file is missing or its tables are absent or malformed.
    static std::unique_ptr<SfntFont> open(const std::string& fullPath);
    // The same from bytes already in memory.
    static std::unique_ptr<SfntFont> fromBytes(const std::string& path,
                                               const std::vector<unsigned char>& bytes);

    float lineHeight(float pixelSize) override;
    float ascender(float pixelSize) override;
    float advance(char32_t previous, char32_t c, float pixelSize) override;

    uint16_t glyphFor(char32_t c) const;

  private:
    explicit SfntFont(std::string path) : Font(std::move(path)) {}

    long scaleFor(float pixelSize) const;  // 16.16, font units to 26.6 pixels

    int unitsPerEm_ = 0;
    int ascender_ = 0, descender_ = 0;  // font units
    std::vector<uint16_t> advances_;    // per glyph, font units
    std::unordered_map<char32_t, uint16_t> glyphs_;
};

}  // namespace vl
