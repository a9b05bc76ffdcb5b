/*
 * Turns a string and a font into positioned lines. resolveFont picks fontPath_, relayout breaks
 * text_ and upcoming_ together into lines_ and sets the content size, and draw places those lines
 * by alignment and hides the upcoming part. Changes to font, size or dimensions lay out again,
 * while alignment and colour are read only when drawing. lines_ must match text_ + upcoming_ at
 * all times, because draw cuts lines by their byte offsets in that joined string.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Renderer.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"
#include "engine/ui/Font.h"

namespace vl {
namespace {

// A usable font path for `name`, or "".
std::string openableFont(const std::string& name) {
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    return Font::get(path) ? path : "";
}

// The alias file maps the default font's name to a font installed on the system. Start-up may load
// it; if it did not, it is loaded here the first time a label needs it (once per asset root).
bool loadFontAliasesOnce() {
    static std::set<std::string> tried;
    FileUtils& files = FileUtils::getInstance();
    std::string file =
        Settings::getInstance().getString(Label::kFontAliasesSetting, Label::kBuiltInFontAliases);
    // Recorded before loading, so a failed load is not repeated; another asset root or alias file
    // gets its own try.
    if (!tried.insert(files.getDefaultRoot() + "\n" + file).second) return false;
    return files.loadFilenameAliases(file);
}

void reportOnce(const std::string& key, const std::string& message) {
    static std::set<std::string> reported;
    if (reported.insert(key).second) logWarning("label", message);
}

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // Fields are set directly so that layout runs once, after the font is resolved.
    auto* label = make<Label>();
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlignment_ = hAlignment;
    label->vAlignment_ = vAlignment;
    label->resolveFont();
    label->relayout();
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            float maxLineWidth) {
    return createWithTTF(text, config.fontFilePath, config.fontSize, Size(maxLineWidth, 0), hAlignment);
}

// Tries the asked font, then the default, then the default again after loading the aliases, which
// may be what gives its name a file. If all fail, fontPath_ stays empty and nothing is drawn.
void Label::resolveFont() {
    fontPath_ = openableFont(fontFile_);
    if (!fontPath_.empty()) return;
    std::string fallback = Settings::getInstance().getString(kDefaultFontSetting, kBuiltInDefaultFont);
    fontPath_ = openableFont(fallback);
    if (fontPath_.empty() && loadFontAliasesOnce()) fontPath_ = openableFont(fallback);
    if (fontPath_.empty()) {
        // Both names form the key, so the same font failing with another default is reported
        // again.
        reportOnce(fontFile_ + "\n" + fallback,
                   "font \"" + fontFile_ + "\" and the default font \"" + fallback + "\" are both unusable");
    } else if (fontFile_ != fallback) {
        reportOnce(fontFile_, "font \"" + fontFile_ + "\" not found; using the default font " + fontPath_);
    }
}

void Label::relayout() {
    Font* font = fontPath_.empty() ? nullptr : Font::get(fontPath_);
    lines_ = layoutText(text_ + upcoming_, font, fontSize_, dimensions_.width);
    lineHeight_ = font ? font->lineHeight(fontSize_) : 0;
    fitContentSize();
}

// Lays out only what an append can change. laidOut is the byte length of text_ before the append;
// lines_ must still describe exactly that text, with upcoming_ empty.
void Label::relayoutEnd(size_t laidOut) {
    Font* font = fontPath_.empty() ? nullptr : Font::get(fontPath_);
    extendLayout(text_, laidOut, font, fontSize_, dimensions_.width, lines_);
    fitContentSize();
}

// A dimension of 0 follows the text: three lines of height 20 with dimensions 200 by 0 give 200 by
// 60.
void Label::fitContentSize() {
    float widest = 0;
    for (const TextLine& line : lines_) widest = std::max(widest, line.width);
    float width = dimensions_.width > 0 ? dimensions_.width : widest;
    float height = dimensions_.height > 0 ? dimensions_.height : lineHeight_ * float(lines_.size());
    setContentSize(Size(width, height));
}

void Label::setString(const std::string& text) {
    // Setting the same text still drops the upcoming rest, and lays out again only if there was
    // one.
    if (text == text_) return setUpcomingText("");
    if (!text_.empty() && text.size() > text_.size() && text.compare(0, text_.size(), text_) == 0) {
        appendString(text.substr(text_.size()));
        return;
    }
    text_ = text;
    upcoming_.clear();
    relayout();
}

void Label::setUpcomingText(const std::string& rest) {
    if (rest == upcoming_) return;
    upcoming_ = rest;
    relayout();
}

void Label::appendString(const std::string& text) {
    if (text.empty()) return;
    if (!upcoming_.empty()) {
        // With text_ "He" and upcoming_ "llo", appending "l" gives "Hel" and "lo". The joined
        // string is unchanged, so lines_ stays valid.
        if (upcoming_.compare(0, text.size(), text) == 0) {
            // Already laid out: only more of it is drawn.
            text_ += text;
            upcoming_.erase(0, text.size());
            return;
        }
        // lines_ still contains the abandoned rest, so extending it would be wrong; everything is
        // laid out anew.
        text_ += text;
        upcoming_.clear();
        relayout();
        return;
    }
    size_t laidOut = text_.size();
    text_ += text;
    relayoutEnd(laidOut);
}

void Label::setTTFConfig(const TTFConfig& config) {
    fontFile_ = config.fontFilePath;
    fontSize_ = config.fontSize;
    resolveFont();
    relayout();
}

void Label::setFontFile(const std::string& fontFile) {
    setTTFConfig(TTFConfig(fontFile, fontSize_));
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(float width, float height) {
    // Negative sizes become 0, which means no limit.
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlignment_ = h;
    vAlignment_ = v;
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    hAlignment_ = h;
}

void Label::setVerticalAlignment(TextVAlignment v) {
    vAlignment_ = v;
}

// Left edge of the line in the label's space: a 150 wide line in a 200 wide label starts at 0, 25
// or 50.
float Label::lineX(const TextLine& line) const {
    float room = getContentSize().width - line.width;
    switch (hAlignment_) {
        case TextHAlignment::LEFT:
            return 0;
        case TextHAlignment::CENTER:
            return room / 2;
        case TextHAlignment::RIGHT:
            return room;
    }
    return 0;
}

// y points up, so this is the highest edge of the text. Two lines of 20 in a height of 100 leave
// room 60, giving 100, 70 or 40. Centred text taller than its box overflows equally above and
// below.
float Label::firstLineTop() const {
    float height = getContentSize().height;
    float room = height - lineHeight_ * float(lines_.size());
    switch (vAlignment_) {
        case TextVAlignment::TOP:
            return height;
        case TextVAlignment::CENTER:
            return height - room / 2;
        case TextVAlignment::BOTTOM:
            return height - room;
    }
    return height;
}

void Label::draw(Renderer& renderer, const Affine& toWorld) {
    if (fontPath_.empty()) return;
    const Color3B& tint = getColor();
    // 255 leaves a channel unchanged; 200 tinted by 128 gives 100.
    Color4B color(uint8_t(textColor_.r * tint.r / 255), uint8_t(textColor_.g * tint.g / 255),
                  uint8_t(textColor_.b * tint.b / 255), uint8_t(textColor_.a * getDisplayedOpacity() / 255));
    float top = firstLineTop();
    for (const TextLine& line : lines_) {
        top -= lineHeight_;
        // The rectangle below keeps the full line's width even when only part is shown, so typed
        // characters do not shift.
        const std::string shown = shownPart(line);
        if (!shown.empty())
            renderer.drawText(fontPath_, fontSize_, shown, toWorld,
                              Rect(lineX(line), top, line.width, lineHeight_), color);
    }
}

// The part of a line that belongs to the text, not to the upcoming rest.
std::string Label::shownPart(const TextLine& line) const {
    if (upcoming_.empty()) return line.utf8;
    if (line.byteBegin >= text_.size()) return "";
    // With 10 bytes in text_, a line beginning at byte 6 shows 4; substr shortens a count that
    // runs past the line.
    return line.utf8.substr(0, text_.size() - line.byteBegin);
}

}  // namespace vl
