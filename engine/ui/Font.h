#pragma once
// A font file opened with FreeType, measured the way the backends render it: hinted advances in
// whole pixels plus kerning, and the face's own line height at the requested pixel size.
// Fonts are opened once per path and kept for the run. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace vl {

class Font {
  public:
    // nullptr when FreeType cannot open the file as a font.
    static Font* get(const std::string& fullPath);
    ~Font();

    const std::string& getPath() const { return path_; }
    // Distance between two baselines.
    float lineHeight(float pixelSize);
    float ascender(float pixelSize);
    // Advance of `c` after `previous` (0 at a line start), kerning included.
    float advance(char32_t previous, char32_t c, float pixelSize);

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
