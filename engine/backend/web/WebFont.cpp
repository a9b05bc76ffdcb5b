// The browser build reads fonts from their own metric tables; the page draws the glyphs with the
// same file loaded as a web font.
#include "engine/ui/Font.h"
#include "engine/ui/SfntFont.h"

namespace vl {

std::unique_ptr<Font> openFontFile(const std::string& fullPath) {
    return SfntFont::open(fullPath);
}

}  // namespace vl
