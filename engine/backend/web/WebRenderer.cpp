/*
 * Turns the engine's draw calls into calls on the page's canvas. The backend brackets each frame
 * with beginFrame() and endFrame(), and the transform given to the first applies to the draws and
 * clips in between. Images and text lines live on the page under ids from one shared counter and
 * are made at first use. A text line is laid out here with the font's metrics, kept as its own
 * small canvas, and dropped after it has gone undrawn for a while.
 */
#include "engine/backend/web/WebRenderer.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

namespace vl {
namespace {

// A line not drawn for this many frames gives its canvas back (the story's typing makes a new
// line for every character).
constexpr uint64_t kTextKeptFrames = 120;

EM_JS(void, vl_image, (int id, const char* url), { VL.image(id, UTF8ToString(url)); });
EM_JS(void, vl_begin_frame, (), { VL.beginFrame(); });
EM_JS(void, vl_end_frame, (), { VL.endFrame(); });
EM_JS(void, vl_draw_image,
      (int id, float sx, float sy, float sw, float sh, float a, float b, float c, float d, float e, float f,
       float w, float h, int r, int g, int bl, int alpha),
      { VL.drawImage(id, sx, sy, sw, sh, a, b, c, d, e, f, w, h, r, g, bl, alpha); });
EM_JS(void, vl_draw_solid,
      (float a, float b, float c, float d, float e, float f, float w, float h, int r, int g, int bl,
       int alpha),
      { VL.drawSolid(a, b, c, d, e, f, w, h, r, g, bl, alpha); });
EM_JS(void, vl_make_text,
      (int id, const char* text, const float* pens, int count, int size, float ascender, int width,
       int height, int r, int g, int b),
      {
          var p = Array.from(HEAPF32.subarray(pens >> 2, (pens >> 2) + count));
          VL.makeText(id, UTF8ToString(text), p, size, ascender, width, height, r, g, b);
      });
EM_JS(void, vl_drop_text, (int id), { VL.dropText(id); });
EM_JS(void, vl_draw_text,
      (int id, float a, float b, float c, float d, float e, float f, float w, float h, int alpha),
      { VL.drawText(id, a, b, c, d, e, f, w, h, alpha); });
EM_JS(void, vl_push_clip, (float x, float y, float w, float h), { VL.pushClip(x, y, w, h); });
EM_JS(void, vl_pop_clip, (), { VL.popClip(); });

// Node space has y up and the rectangle's origin at its bottom-left; the canvas draws from the
// top-left with y down. This maps the canvas's (0,0)-(w,h) box onto `rect` of the node.
Affine boxToCanvas(const Affine& toCanvas, const Rect& rect) {
    // For a rect at (10, 20) of size 100 x 50, the box corner (0, 0) goes to (10, 70), the
    // top-left, and (100, 50) goes to (110, 20), the bottom-right.
    return toCanvas * Affine{1, 0, 0, -1, rect.getMinX(), rect.getMaxY()};
}

// The square root of the area scale, which rotation and flips leave alone: a = 2, d = -2 gives 2.
// Uneven scales are averaged, so 2 by 8 gives 4.
float pixelsPerUnit(const Affine& m) {
    return std::sqrt(std::abs(m.a * m.d - m.b * m.c));
}

}  // namespace

// Drops one leading slash, so "/res/a.png" becomes "res/a.png" and is resolved against the page's
// address and not the server's root. The empty check has to come before the look at the first
// character.
std::string WebRenderer::urlOf(const std::string& fullPath) {
    return !fullPath.empty() && fullPath[0] == '/' ? fullPath.substr(1) : fullPath;
}

void WebRenderer::beginFrame(const Affine& worldToCanvas) {
    worldToCanvas_ = worldToCanvas;
    // The frame count is the clock by which text lines age.
    ++frame_;
    vl_begin_frame();
}

void WebRenderer::endFrame() {
    // Because the sweep runs only every 120 frames, a line really goes 121 to 240 frames after its
    // last use: one last drawn in frame 119 goes at 240, one drawn in 120 goes at 360.
    if (frame_ % kTextKeptFrames == 0) dropUnusedText();
    vl_end_frame();
}

// The page is asked for an image only on the first use of its path; later draws reuse the id.
int WebRenderer::imageId(const std::string& fullPath) {
    auto it = images_.find(fullPath);
    if (it != images_.end()) return it->second;
    int id = nextId_++;
    images_.emplace(fullPath, id);
    vl_image(id, urlOf(fullPath).c_str());
    return id;
}

void WebRenderer::drawImage(const std::string& fullPath, const Rect& sourcePixels, const Affine& toWorld,
                            const Rect& rect, Color4B tint) {
    // Tested before imageId(), so a fully transparent image is not even requested.
    if (tint.a == 0 || fullPath.empty()) return;
    Affine m = boxToCanvas(worldToCanvas_ * toWorld, rect);
    const Rect& s = sourcePixels;
    vl_draw_image(imageId(fullPath), s.getMinX(), s.getMinY(), s.size.width, s.size.height, m.a, m.b, m.c,
                  m.d, m.tx, m.ty, rect.size.width, rect.size.height, tint.r, tint.g, tint.b, tint.a);
}

void WebRenderer::drawSolid(const Affine& toWorld, const Rect& rect, Color4B color) {
    if (color.a == 0) return;
    Affine m = boxToCanvas(worldToCanvas_ * toWorld, rect);
    vl_draw_solid(m.a, m.b, m.c, m.d, m.tx, m.ty, rect.size.width, rect.size.height, color.r, color.g,
                  color.b, color.a);
}

const WebRenderer::TextLine* WebRenderer::textLine(const std::string& fontPath, int renderSize,
                                                   const std::string& utf8Line, Color4B color) {
    // The key holds what the line's pixels depend on. Alpha is left out because it is applied when
    // drawing, so a fading line keeps using one canvas.
    std::string key = fontPath + '\n' + std::to_string(renderSize) + '\n' + std::to_string(color.r) + ',' +
                      std::to_string(color.g) + ',' + std::to_string(color.b) + '\n' + utf8Line;
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastFrame = frame_;
        return &it->second;
    }
    Font* font = Font::get(fontPath);
    // Nothing is cached for a missing font, so the next draw asks for it again.
    if (!font) return nullptr;
    std::u32string chars = decodeUtf8(utf8Line);
    std::vector<float> pens;
    float pen = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        // Only the stored position is rounded, while the running sum keeps its fraction, so errors
        // do not add up: advances of 7.4 give 0, 7, 15, 22. The previous character is passed along
        // with each one, 0 for the first.
        pens.push_back(std::round(pen));
        pen += font->advance(i ? chars[i - 1] : 0, chars[i], float(renderSize));
    }
    TextLine line;
    line.id = nextId_++;
    // A little room on the right for a last glyph whose ink reaches past its advance.
    line.width = int(std::ceil(pen)) + renderSize / 4;
    line.height = int(std::ceil(font->lineHeight(float(renderSize))));
    line.lastFrame = frame_;
    vl_make_text(line.id, utf8Line.c_str(), pens.data(), int(pens.size()), renderSize,
                 std::round(font->ascender(float(renderSize))), line.width, line.height, color.r, color.g,
                 color.b);
    // Points into texts_, so it holds only until dropUnusedText() erases the entry; drawText()
    // uses it at once.
    return &texts_.emplace(key, line).first->second;
}

void WebRenderer::drawText(const std::string& fontPath, float pixelSize, const std::string& utf8Line,
                           const Affine& toWorld, const Rect& rect, Color4B color) {
    if (utf8Line.empty() || pixelSize <= 0 || color.a == 0) return;
    Affine toCanvas = worldToCanvas_ * toWorld;
    // Text is rendered at the size it has on the canvas: 20 units at 1.33 pixels per unit become
    // 27 pixels. The minimum of 1 keeps tiny text from a size of zero, by which drawText() would
    // later divide.
    int renderSize = std::max(1, int(std::lround(pixelSize * pixelsPerUnit(toCanvas))));
    const TextLine* line = textLine(fontPath, renderSize, utf8Line, color);
    if (!line) return;
    // Canvas pixels back to node units; the line hangs from the top of its box.
    float unitsPerPixel = pixelSize / float(renderSize);
    // At size 20 rendered with 27 pixels, a canvas 270 pixels wide covers 200 units, so rounding
    // the size does not change the text's extent in the node.
    float w = float(line->width) * unitsPerPixel, h = float(line->height) * unitsPerPixel;
    Affine m = boxToCanvas(toCanvas, Rect(rect.getMinX(), rect.getMaxY() - h, w, h));
    vl_draw_text(line->id, m.a, m.b, m.c, m.d, m.tx, m.ty, w, h, color.a);
}

void WebRenderer::pushClip(const Rect& worldRect) {
    // The rectangle is already in world units, so no node transform is applied here.
    Rect r = worldToCanvas_.applyToRect(worldRect);
    vl_push_clip(r.getMinX(), r.getMinY(), r.size.width, r.size.height);
}

void WebRenderer::popClip() {
    vl_pop_clip();
}

void WebRenderer::dropUnusedText() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastFrame > kTextKeptFrames) {
            // The page's canvas is dropped before the entry, which holds its id. erase() returns
            // the next entry, so the loop steps forward by hand only when it keeps one.
            vl_drop_text(it->second.id);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vl
