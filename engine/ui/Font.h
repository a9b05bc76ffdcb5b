#pragma once
// A font file as the engine measures it: hinted advances in whole pixels plus kerning, and a line
// box from the face's ascender down to its descender at the requested pixel size. Labels lay their
// lines out with these numbers and a backend draws each line at the advances measured here, so what
// a label measured is what is drawn.
//
// The platform reads the file (openFontFile): FreeType natively, where a backend may also rasterise a
// line with rasterLine(); the font's own metric tables in the browser, which draws the text itself.
// Fonts are opened once per path and kept for the run. Main thread only.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vl {

class Font {
  public:
    // nullptr when the platform cannot open the file as a font.
    static Font* get(const std::string& fullPath);
    virtual ~Font() = default;

    const std::string& getPath() const { return path_; }
    // Height of a line's box, which is also the distance between two baselines: ascender to
    // descender, so glyphs that reach below the baseline (an underscore, a "g") stay inside it.
    virtual float lineHeight(float pixelSize) = 0;
    // From the top of the line box down to the baseline.
    virtual float ascender(float pixelSize) = 0;
    // Advance of `c` after `previous` (0 at a line start), kerning included.
    virtual float advance(char32_t previous, char32_t c, float pixelSize) = 0;

    // The largest line rasterLine() draws: a texture this wide is one every renderer takes, and far
    // wider than any screen; the character bound covers glyphs with no advance.
    static constexpr int kMaxLineWidth = 16384;
    static constexpr int kMaxLineHeight = 2048;
    static constexpr size_t kMaxLineCharacters = 8192;

    // One line rendered as 8-bit coverage, row 0 at the top of its line box; as wide as the line's
    // advances (or its ink, where a glyph reaches further right), as high as lineHeight(). A line
    // over the bounds above is not drawn at all: an empty bitmap with `tooLarge` set. Empty where
    // the platform draws text itself.
    struct Bitmap {
        int width = 0, height = 0;
        bool tooLarge = false;
        std::vector<unsigned char> coverage;  // width * height
    };
    virtual Bitmap rasterLine(const std::u32string& text, float pixelSize) {
        (void)text;
        (void)pixelSize;
        return {};
    }

  protected:
    explicit Font(std::string path) : path_(std::move(path)) {}

  private:
    std::string path_;
};

// The platform's reader of font files (one per build); nullptr when the file is not a usable font.
std::unique_ptr<Font> openFontFile(const std::string& fullPath);

}  // namespace vl
