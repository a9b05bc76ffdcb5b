#include "engine/backend/sdl/SdlRenderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>

#include "engine/backend/sdl/SdlTextSurface.h"
#include "engine/core/Log.h"

namespace vl {
namespace {

// A text line not drawn for this many frames gives its texture back.
constexpr uint64_t kTextKeepFrames = 180;

SDL_Color toSdl(Color4B c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

// How many target pixels one node unit covers (the mean of both axes).
float pixelsPerUnit(const Affine& toFrame) {
    return std::sqrt(std::fabs(toFrame.a * toFrame.d - toFrame.b * toFrame.c));
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    if (!TTF_WasInit() && TTF_Init() != 0) logError("sdl", std::string("TTF_Init: ") + TTF_GetError());
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, entry] : texts_) SDL_DestroyTexture(entry.texture);
    for (auto& [path, texture] : images_) SDL_DestroyTexture(texture);
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

void SdlRenderer::beginFrame(const Affine& worldToFrame) {
    worldToFrame_ = worldToFrame;
    clips_.clear();
    clippedAway_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    ++frame_;
}

void SdlRenderer::endFrame() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* SdlRenderer::texture(const std::string& fullPath) {
    auto it = images_.find(fullPath);
    if (it != images_.end()) return it->second;
    if (missingImages_.count(fullPath)) return nullptr;
    SDL_Texture* texture = IMG_LoadTexture(renderer_, fullPath.c_str());
    if (!texture) {
        logWarning("sdl", "cannot load image " + fullPath + ": " + IMG_GetError());
        missingImages_[fullPath] = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    images_[fullPath] = texture;
    return texture;
}

void SdlRenderer::drawQuad(SDL_Texture* texture, const Affine& toFrame, const Rect& rect,
                           const SDL_FPoint uv[4], Color4B color) {
    if (clippedAway_ || color.a == 0) return;
    // Corners counter-clockwise from the bottom-left in node space (y up).
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMaxY()},
                             {rect.getMinX(), rect.getMaxY()}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = toFrame.apply(corners[i]);
        vertices[i].position = SDL_FPoint{p.x, p.y};
        vertices[i].color = toSdl(color);
        vertices[i].tex_coord = uv ? uv[i] : SDL_FPoint{0, 0};
    }
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (SDL_RenderGeometry(renderer_, texture, vertices, 4, kIndices, 6) != 0)
        logWarning("sdl", std::string("SDL_RenderGeometry: ") + SDL_GetError());
}

bool SdlRenderer::copyTexture(SDL_Texture* texture, const SDL_Rect* source, const Affine& toFrame,
                              const Rect& rect, Color4B color) {
    // A picture turned and scaled without shear is one rotated copy: no seam between two
    // triangles that sample the texture each its own way (visible with the software renderer).
    float ux = toFrame.a, uy = toFrame.b, vx = toFrame.c, vy = toFrame.d;
    float lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu == 0 || lv == 0 || std::fabs(ux * vx + uy * vy) > 1e-4f * lu * lv) return false;
    float w = lu * rect.size.width, h = lv * rect.size.height;
    Vec2 centre = toFrame.apply(Vec2(rect.getMidX(), rect.getMidY()));
    SDL_FRect target{centre.x - w / 2, centre.y - h / 2, w, h};
    double angle = std::atan2(uy, ux) * 180.0 / M_PI;
    // The node's up maps to the screen's up unless a negative scale mirrored it.
    SDL_RendererFlip flip = ux * vy - uy * vx > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    int failed = SDL_RenderCopyExF(renderer_, texture, source, &target, angle, nullptr, flip);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return failed == 0;
}

void SdlRenderer::drawImage(const std::string& fullPath, const Rect& sourcePixels, const Affine& toWorld,
                            const Rect& rect, Color4B tint) {
    SDL_Texture* tex = texture(fullPath);
    if (!tex) return;
    int w = 0, h = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    if (w <= 0 || h <= 0) return;
    Rect src = sourcePixels.size.width > 0 && sourcePixels.size.height > 0 ? sourcePixels
                                                                           : Rect(0, 0, float(w), float(h));
    // The source rect is y down: the node's bottom edge takes the source's bottom row.
    float u0 = src.getMinX() / w, u1 = src.getMaxX() / w;
    float vTop = src.getMinY() / h, vBottom = src.getMaxY() / h;
    Affine toFrame = worldToFrame_ * toWorld;
    if (clippedAway_ || tint.a == 0) return;
    SDL_Rect source{int(std::lround(src.getMinX())), int(std::lround(src.getMinY())),
                    int(std::lround(src.size.width)), int(std::lround(src.size.height))};
    if (copyTexture(tex, &source, toFrame, rect, tint)) return;
    const SDL_FPoint uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    drawQuad(tex, toFrame, rect, uv, tint);
}

void SdlRenderer::drawTexture(SDL_Texture* texture, const Rect& world, Color4B tint) {
    if (!texture || clippedAway_ || tint.a == 0) return;
    copyTexture(texture, nullptr, worldToFrame_, world, tint);
}

void SdlRenderer::drawSolid(const Affine& toWorld, const Rect& rect, Color4B color) {
    drawQuad(nullptr, worldToFrame_ * toWorld, rect, nullptr, color);
}

TTF_Font* SdlRenderer::font(const std::string& path, int pixelSize) {
    auto key = std::make_pair(path, pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    // At 72 dpi a point is a pixel, so this is the pixel size FreeType was asked for when measuring.
    TTF_Font* font = TTF_OpenFontDPI(path.c_str(), pixelSize, 72, 72);
    if (!font) logWarning("sdl", "cannot open font " + path + ": " + TTF_GetError());
    fonts_[key] = font;
    return font;
}

SdlRenderer::TextEntry* SdlRenderer::textTexture(const std::string& fontPath, int pixelSize,
                                                 const std::string& line) {
    TextKey key{fontPath, pixelSize, line};
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    // Rendered white so one texture serves every colour and opacity.
    SDL_Surface* surface = renderTextLine(fontPath, pixelSize, line);
    if (!surface) return nullptr;
    TextEntry entry;
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    entry.width = surface->w;
    entry.height = surface->h;
    entry.lastUsed = frame_;
    SDL_FreeSurface(surface);
    if (!entry.texture) return nullptr;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    return &(texts_[key] = entry);
}

void SdlRenderer::drawText(const std::string& fontPath, float pixelSize, const std::string& utf8Line,
                           const Affine& toWorld, const Rect& rect, Color4B color) {
    if (utf8Line.empty() || pixelSize <= 0 || clippedAway_) return;
    Affine toFrame = worldToFrame_ * toWorld;
    float screenScale = pixelsPerUnit(toFrame);
    int renderSize = std::max(1, int(std::lround(pixelSize * screenScale)));
    TextEntry* text = textTexture(fontPath, renderSize, utf8Line);
    if (!text) return;
    // Texture pixels back to node units; the line hangs from the top of its box.
    float unitsPerPixel = pixelSize / renderSize;
    float w = text->width * unitsPerPixel, h = text->height * unitsPerPixel;
    Rect quad(rect.getMinX(), rect.getMaxY() - h, w, h);
    if (color.a == 0 || copyTexture(text->texture, nullptr, toFrame, quad, color)) return;
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    drawQuad(text->texture, toFrame, quad, uv, color);
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    clips_.push_back(clips_.empty() ? worldRect : clips_.back().intersection(worldRect));
    applyClip();
}

void SdlRenderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    clippedAway_ = false;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    Rect frame = worldToFrame_.applyToRect(clips_.back());
    int x0 = int(std::lround(frame.getMinX())), y0 = int(std::lround(frame.getMinY()));
    int x1 = int(std::lround(frame.getMaxX())), y1 = int(std::lround(frame.getMaxY()));
    // SDL takes an empty clip rect as "no clipping", so an empty intersection skips drawing instead.
    if (x1 <= x0 || y1 <= y0) {
        clippedAway_ = true;
        return;
    }
    SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &clip);
}

}  // namespace vl
