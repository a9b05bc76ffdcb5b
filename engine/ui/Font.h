#pragma once
// A font file opened with FreeType, measured the way the backends render it: hinted advances in
// whole pixels plus kerning, and a line box from the face's ascender down to its descender at the
// requested pixel size. A backend draws a line with rasterLine(), which places every glyph at the
// advances measured here, so what a label measured is what is drawn.
// Fonts are opened once per path and kept for the run. Main thread only.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vl {

class Font {
  public:
    // nullptr when FreeType cannot open the file as a font.
    static Font* get(const std::string& fullPath);
    ~Font();

    const std::string& getPath() const { return path_; }
    // Height of a line's box, which is also the distance between two baselines: ascender to
    // descender, so glyphs that reach below the baseline (an underscore, a "g") stay inside it.
    float lineHeight(float pixelSize);
    // From the top of the line box down to the baseline.
    float ascender(float pixelSize);
    // Advance of `c` after `previous` (0 at a line start), kerning included.
    float advance(char32_t previous, char32_t c, float pixelSize);

    // The largest line rasterLine() draws: a texture this wide is one every renderer takes, and far
    // wider than any screen; the character bound covers glyphs with no advance.
    static constexpr int kMaxLineWidth = 16384;
    static constexpr int kMaxLineHeight = 2048;
    static constexpr size_t kMaxLineCharacters = 8192;

    // One line rendered as 8-bit coverage, row 0 at the top of its line box; as wide as the line's
    // advances (or its ink, where a glyph reaches further right), as high as lineHeight(). A line
    // over the bounds above is not drawn at all: an empty bitmap with `tooLarge` set.
    struct Bitmap {
        int width = 0, height = 0;
        bool tooLarge = false;
        std::vector<unsigned char> coverage;  // width * height
    };
    Bitmap rasterLine(const std::u32string& text, float pixelSize);

  private:
    struct Face;
    explicit Font(std::string path, std::unique_ptr<Face> face);
    bool selectSize(float pixelSize);

    std::string path_;
    std::unique_ptr<Face> face_;
    long selectedSize_ = -1;  // 26.6 fixed point
    std::map<std::pair<long, char32_t>, long> advances_;
};

}  // namespace vl
