#pragma once
// One line of text as a white surface whose alpha is the glyphs' coverage, drawn by our own font
// code so that the window shows exactly the line box and advances a label measured.
#include <SDL.h>

#include <string>

namespace vl {

// nullptr when the font cannot be opened, the line has no pixels or it is larger than the font
// draws (then `tooLarge`, when given, is set). The caller frees the surface.
SDL_Surface* renderTextLine(const std::string& fontPath, float pixelSize, const std::string& utf8Line,
                            bool* tooLarge = nullptr);

}  // namespace vl
