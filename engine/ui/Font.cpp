#include "engine/ui/Font.h"

#include <map>

namespace vl {

Font* Font::get(const std::string& fullPath) {
    static std::map<std::string, std::unique_ptr<Font>> fonts;
    auto it = fonts.find(fullPath);
    if (it != fonts.end()) return it->second.get();
    std::unique_ptr<Font> font = fullPath.empty() ? nullptr : openFontFile(fullPath);
    // Failures are remembered too, so a broken file is not reopened for every label.
    return (fonts[fullPath] = std::move(font)).get();
}

}  // namespace vl
