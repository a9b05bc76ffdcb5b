#pragma once
// Text from a TTF/OTF font file. The content size comes from the font itself (FreeType): the widest
// line by its hinted advances, and one line height per line; with dimensions, the given width (and
// height, when not 0) instead. Lines break at "\n" and, with a width, wrap inside it.
// A font that cannot be found or opened is replaced by the configured default font
// (setting "default_font", a name looked up through FileUtils like any other; its filename alias
// comes from the file named by the setting "font_aliases").
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/TextLayout.h"

namespace vl {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
    TTFConfig() = default;
    TTFConfig(std::string path, float size) : fontFilePath(std::move(path)), fontSize(size) {}
};

class Label : public Node {
  public:
    static constexpr const char* kDefaultFontSetting = "default_font";
    static constexpr const char* kBuiltInDefaultFont = "hiragino_std_w5.otf";
    static constexpr const char* kFontAliasesSetting = "font_aliases";
    static constexpr const char* kBuiltInFontAliases = "fonts/aliases.json";

    // Never null: a missing font falls back to the default font.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(),
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0);

    // A text that only adds to the end of the current one lays out just the last line again.
    void setString(const std::string& text);
    // Adds to the end of the text; typing a page character by character this way costs time in
    // proportion to the page, not to its square.
    void appendString(const std::string& text);
    const std::string& getString() const { return text_; }
    // The text that is going to be appended (the rest of a page being typed): the lines are laid
    // out for the text and the rest together, so that a character once shown never moves as the
    // rest is typed; only the text itself is drawn. Appending other text, or setting a new text,
    // forgets the rest.
    void setUpcomingText(const std::string& rest);
    void setTTFConfig(const TTFConfig& config);
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    // The font file actually used (the default font when the asked one was missing); "" when none.
    const std::string& getFontPath() const { return fontPath_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }

    // Width to wrap to (0 = no wrapping) and height of the text box (0 = as tall as the text).
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setMaxLineWidth(float width) { setWidth(width); }

    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    // Multiplied with the node's colour and displayed opacity when drawn.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    const std::vector<TextLine>& getLines() const { return lines_; }
    int getStringNumLines() const { return static_cast<int>(lines_.size()); }
    float getLineHeight() const { return lineHeight_; }

    void draw(Renderer& renderer, const Affine& toWorld) override;

    Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

  private:
    std::string text_, fontFile_, fontPath_;
    std::string upcoming_;  // laid out after text_, not drawn
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    Color4B textColor_;
    std::vector<TextLine> lines_;
    float lineHeight_ = 0;

    void resolveFont();
    void relayout();
    void relayoutEnd(size_t laidOut);
    void fitContentSize();
    float lineX(const TextLine& line) const;
    std::string shownPart(const TextLine& line) const;
    float firstLineTop() const;
};

}  // namespace vl
