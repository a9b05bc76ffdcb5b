#include "engine/backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/SdlTextSurface.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

namespace vl {
namespace {

// A text line not drawn for this many frames gives its texture back.
constexpr uint64_t kTextKeepFrames = 180;
// A scaled copy drawn in a single frame (a size a scale action passes through) is dropped as soon
// as it misses one; the others stay while they fit the budget, the least recently drawn going
// first, so a screen popped back to finds its copies.
constexpr uint64_t kPassingSizeKeepFrames = 1;
constexpr long kScaledBudgetBytes = 40L << 20;
// Decoded pixels not needed for this many frames are let go (the scaled copies stay).
constexpr uint64_t kPixelsKeepFrames = 30;
// A text texture drawn within this many pixels of its own size is copied unscaled.
constexpr int kTextSnapPixels = 2;
// Turned copies and triangles may touch a pixel more beyond their exact outline.
constexpr int kOutlineMargin = 2;
// A picture scaled by an action is drawn at sizes in steps of this factor.
constexpr double kSizeStep = 1.03;

// `dest` resized to the nearest step of the source's size, around the same centre.
SDL_Rect sizeStep(const SDL_Rect& dest, const SDL_Rect& source) {
    double steps = std::lround(std::log(double(dest.w) / source.w) / std::log(kSizeStep));
    double scale = std::pow(kSizeStep, steps);
    int w = std::max(1, int(std::lround(source.w * scale))),
        h = std::max(1, int(std::lround(source.h * scale)));
    return SDL_Rect{dest.x + (dest.w - w) / 2, dest.y + (dest.h - h) / 2, w, h};
}

// Turned pictures are kept turned by angles in steps of a quarter degree (a step moves a corner
// of a 200-pixel picture by less than half a pixel): an effect that plays again finds its copies.
constexpr int kAngleSteps = 4;
// Turned copies not drawn for this many frames are dropped, and the oldest go beyond the budget.
constexpr uint64_t kTurnedKeepFrames = 180;
constexpr long kTurnedBudgetBytes = 16L << 20;

SDL_Color toSdl(Color4B c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

// How many target pixels one node unit covers (the mean of both axes).
float pixelsPerUnit(const Affine& toFrame) {
    // The root of the determinant's size, so turning or mirroring does not change it. Scales of 2
    // and -8 give sqrt(16) = 4.
    return std::sqrt(std::fabs(toFrame.a * toFrame.d - toFrame.b * toFrame.c));
}

bool isEmpty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

// Rectangles that do not meet give a size of 0, never a negative one: x ranges 0 to 10 and 20 to
// 30 give x0 = 20, x1 = 10 and width 0.
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Rounds outwards before adding the margin, so the result covers every touched pixel. From 1.2 to
// 5.1 with margin 2, left is 1 - 2 = -1, right is 6 + 2 = 8 and the width is 9.
SDL_Rect enclosing(float x0, float y0, float x1, float y1, int margin) {
    int left = int(std::floor(x0)) - margin, top = int(std::floor(y0)) - margin;
    int right = int(std::ceil(x1)) + margin, bottom = int(std::ceil(y1)) + margin;
    return SDL_Rect{left, top, right - left, bottom - top};
}

// The frame pixels of `rect` when the transform only scales, mirrors and moves it: each edge
// rounded to a pixel, the size rounded on its own so a moving picture keeps its drawn size.
// `flip` says which mirrors the picture needs. False when the transform turns or shears.
bool axisAligned(const Affine& toFrame, const Rect& rect, SDL_Rect& dest, int& flip) {
    // The turn and shear terms are measured against the scale, so a very small picture is judged
    // like a large one. A quarter turn has a = d = 0 and is refused here.
    float scale = std::fabs(toFrame.a) + std::fabs(toFrame.d);
    if (scale == 0 || std::fabs(toFrame.b) > 1e-6f * scale || std::fabs(toFrame.c) > 1e-6f * scale)
        return false;
    Vec2 p = toFrame.apply(Vec2(rect.getMinX(), rect.getMinY()));
    Vec2 q = toFrame.apply(Vec2(rect.getMaxX(), rect.getMaxY()));
    float x0 = std::min(p.x, q.x), y0 = std::min(p.y, q.y);
    dest = SDL_Rect{int(x0), int(y0), int(std::fabs(q.x - p.x)), int(std::fabs(q.y - p.y))};
    // The node's y runs up and the frame's down: an upright picture has d < 0.
    flip = (toFrame.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (toFrame.d > 0 ? SDL_FLIP_VERTICAL : 0);
    return true;
}

// Works in place and needs 4 bytes per pixel. Rows are found by the pitch, which may be larger
// than the width in bytes.
void mirror(SDL_Surface* surface, int flip) {
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    if (flip & SDL_FLIP_HORIZONTAL)
        for (int y = 0; y < surface->h; ++y) {
            Uint32* row = reinterpret_cast<Uint32*>(pixels + y * surface->pitch);
            std::reverse(row, row + surface->w);
        }
    // Rows are swapped from the outside in. With 5 rows, 0 and 4 then 1 and 3 change places, and
    // row 2 stays.
    if (flip & SDL_FLIP_VERTICAL)
        for (int top = 0, bottom = surface->h - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels + top * surface->pitch, pixels + top * surface->pitch + surface->w * 4,
                             pixels + bottom * surface->pitch);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, entry] : texts_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    dropScaledCopies();
    dropTurnedCopies(true);
    for (auto& [path, image] : images_) {
        if (image.texture) SDL_DestroyTexture(image.texture);
        if (image.surface) SDL_FreeSurface(image.surface);
    }
}

void SdlRenderer::beginFrame(const Affine& worldToFrame) {
    worldToFrame_ = worldToFrame;
    clips_.clear();
    clippedAway_ = clipped_ = false;
    ++frame_;
    if (worldToFrame.a != scaleX_ || worldToFrame.d != scaleY_) {
        dropScaledCopies();
        scaleX_ = worldToFrame.a;
        scaleY_ = worldToFrame.d;
        drawList_.forget();
    }
    // Files were replaced under the asset paths (a writer's reload): pictures are decoded again.
    if (const uint64_t generation = FileUtils::getInstance().getGeneration();
        generation != filesGeneration_) {
        filesGeneration_ = generation;
        forgetImages();
    }
    adopt(decoder_.takeFinished());
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    if (target != lastTarget_) drawList_.forget();
    lastTarget_ = target;
    int w = 0, h = 0;
    if (target)
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    else
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    drawList_.begin(w, h);
}

void SdlRenderer::forgetImages() {
    dropScaledCopies();
    for (auto& [path, image] : images_) {
        if (image.texture) SDL_DestroyTexture(image.texture);
        if (image.surface) SDL_FreeSurface(image.surface);
    }
    images_.clear();
    missingImages_.clear();
    drawList_.forget();
}

void SdlRenderer::endFrame() {
    // Drawn before anything is dropped, because the recorded commands still point at the cached
    // textures.
    drawList_.draw(renderer_);
    dropUnused();
}

void SdlRenderer::dropUnused() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        const Scaled& copy = it->second;
        if (!copy.pinned && copy.firstUsed == copy.lastUsed &&
            frame_ - copy.lastUsed > kPassingSizeKeepFrames) {
            SDL_DestroyTexture(copy.texture);
            scaledBytes_ -= copy.bytes;
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    keepScaledCopiesInBudget();
    dropTurnedCopies(false);
    for (auto& [path, image] : images_) {
        if (image.surface && image.drawn && frame_ - image.surfaceUsed > kPixelsKeepFrames) {
            SDL_FreeSurface(image.surface);
            image.surface = nullptr;
        }
        if (image.texture && frame_ - image.textureUsed > kPixelsKeepFrames) {
            SDL_DestroyTexture(image.texture);
            image.texture = nullptr;
        }
    }
}

void SdlRenderer::keepScaledCopiesInBudget() {
    if (scaledBytes_ <= kScaledBudgetBytes) return;
    std::vector<std::map<ScaledKey, Scaled>::iterator> candidates;
    // Copies drawn in this frame are not candidates, so a frame that needs more than the budget by
    // itself goes over it rather than making the same copies again next time.
    for (auto it = scaled_.begin(); it != scaled_.end(); ++it)
        if (it->second.lastUsed < frame_) candidates.push_back(it);
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        // Copies made ahead for a screen still to come go last.
        return std::make_pair(a->second.pinned, a->second.lastUsed) <
               std::make_pair(b->second.pinned, b->second.lastUsed);
    });
    // Erasing from a map leaves the iterators to its other entries valid, so the sorted list can
    // be used to its end.
    for (auto it : candidates) {
        if (scaledBytes_ <= kScaledBudgetBytes) break;
        SDL_DestroyTexture(it->second.texture);
        scaledBytes_ -= it->second.bytes;
        scaled_.erase(it);
    }
}

void SdlRenderer::dropScaledCopies() {
    for (auto& [key, copy] : scaled_) SDL_DestroyTexture(copy.texture);
    scaled_.clear();
    // The byte count has to be reset along with the map, or the budget would go on counting
    // textures that are gone.
    scaledBytes_ = 0;
}

// The pointer returned stays valid while other images are added, because an unordered_map does not
// move its elements when it grows.
SdlRenderer::Image* SdlRenderer::image(const std::string& fullPath) {
    auto it = images_.find(fullPath);
    if (it != images_.end()) return &it->second;
    // A path that failed once is not read again, which saves a file access and a warning on every
    // frame that asks for it.
    if (missingImages_.count(fullPath)) return nullptr;
    // The worker already has this image, so waiting for it avoids decoding the file twice.
    if (decoder_.pending(fullPath)) {
        adopt(decoder_.waitFor(fullPath));
    } else {
        std::vector<DecodedImage> decoded;
        decoded.push_back(decodeImage(fullPath));
        adopt(std::move(decoded));
    }
    // adopt has either stored the image or noted it as missing, so a second lookup tells which.
    it = images_.find(fullPath);
    return it != images_.end() ? &it->second : nullptr;
}

void SdlRenderer::adopt(std::vector<DecodedImage> decoded) {
    for (DecodedImage& d : decoded) {
        if (!d.surface) {
            logWarning("sdl", "cannot load image " + d.path + ": " + d.error);
            missingImages_[d.path] = true;
            continue;
        }
        if (images_.count(d.path)) {
            SDL_FreeSurface(d.surface);
            SDL_FreeSurface(d.scaled);
            continue;
        }
        Image& entry = images_[d.path];
        entry.path = d.path;
        entry.surface = d.surface;
        entry.id = nextId();
        entry.width = d.surface->w;
        entry.height = d.surface->h;
        entry.opaque = d.opaque;
        entry.surfaceUsed = frame_;
        if (!d.scaled) continue;
        // Kept only when the frame still has the scale it was made for.
        int w = d.surface->w, h = d.surface->h, width = d.scaled->w, height = d.scaled->h;
        bool current = width == int(std::lround(w * std::fabs(scaleX_))) &&
                       height == int(std::lround(h * std::fabs(scaleY_)));
        SDL_Texture* texture = current ? SDL_CreateTextureFromSurface(renderer_, d.scaled) : nullptr;
        SDL_FreeSurface(d.scaled);
        if (!texture) continue;
        keepCopy(scaled_[ScaledKey{entry.id, 0, 0, w, h, width, height, 0}], texture, width, height,
                 scaledBytes_)
            .pinned = true;
    }
}

// Marks the pixels as used even when they are already there, which restarts the wait before
// dropUnused frees them.
bool SdlRenderer::pixels(Image& image) {
    image.surfaceUsed = frame_;
    if (image.surface) return true;
    DecodedImage again = decodeImage(image.path);
    // The file may have changed since the first decode. Source rectangles and scaled copies rely
    // on the stored size, so pixels of another size are refused.
    if (!again.surface || again.surface->w != image.width || again.surface->h != image.height) {
        logWarning("sdl", "cannot load image " + image.path + " again: " + again.error);
        SDL_FreeSurface(again.surface);
        return false;
    }
    image.surface = again.surface;
    return true;
}

// Returns null when the pixels cannot be had or the texture cannot be made. Once the texture
// exists the pixels are no longer touched, so they can be let go while it is still being drawn.
SDL_Texture* SdlRenderer::unscaledTexture(Image& image) {
    image.textureUsed = frame_;
    if (!image.texture && pixels(image))
        image.texture = SDL_CreateTextureFromSurface(renderer_, image.surface);
    return image.texture;
}

SDL_Texture* SdlRenderer::texture(const std::string& fullPath) {
    Image* found = image(fullPath);
    return found ? unscaledTexture(*found) : nullptr;
}

void SdlRenderer::preloadImage(const std::string& fullPath) {
    if (images_.count(fullPath) || missingImages_.count(fullPath)) return;
    // The scale is the one from the latest beginFrame. If it has changed by the time the image
    // arrives, adopt discards the copy that was made ahead.
    decoder_.request(fullPath, scaleX_, scaleY_);
}

SdlRenderer::Scaled& SdlRenderer::keepCopy(Scaled& copy, SDL_Texture* texture, int width, int height,
                                           long& budgetBytes) {
    copy.texture = texture;
    copy.id = nextId();
    copy.firstUsed = copy.lastUsed = frame_;
    copy.bytes = long(width) * height * 4;
    budgetBytes += copy.bytes;
    return copy;
}

bool SdlRenderer::hasScaledCopy(const Image& image, const SDL_Rect& source, int width, int height,
                                int flip) const {
    return scaled_.count(ScaledKey{image.id, source.x, source.y, source.w, source.h, width, height, flip}) !=
           0;
}

bool SdlRenderer::passingSize(Image& image, int width, int height) {
    if (image.sizesFrame != frame_) {
        image.previousSizes.clear();
        if (image.sizesFrame + 1 == frame_) std::swap(image.previousSizes, image.sizes);
        image.sizes.clear();
        image.sizesFrame = frame_;
    }
    const std::pair<int, int> size{width, height};
    image.sizes.push_back(size);
    const auto& before = image.previousSizes;
    if (std::find(before.begin(), before.end(), size) != before.end()) return false;  // at rest
    bool changing = image.lastNewSize != 0 && image.lastNewSize + 1 >= frame_;
    image.lastNewSize = frame_;
    return changing;
}

SdlRenderer::Scaled* SdlRenderer::scaledCopy(Image& image, const SDL_Rect& source, int width, int height,
                                             int flip) {
    ScaledKey key{image.id, source.x, source.y, source.w, source.h, width, height, flip};
    auto it = scaled_.find(key);
    if (it != scaled_.end()) {
        it->second.lastUsed = frame_;
        it->second.pinned = false;
        return &it->second;
    }
    if (!pixels(image)) return nullptr;
    SDL_Surface* surface = stretchImage(image.surface, source, width, height);
    if (!surface) return nullptr;
    if (flip) mirror(surface, flip);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    return &keepCopy(scaled_[key], texture, width, height, scaledBytes_);
}

// Only the bounds are cut; the destination stays whole so that the picture keeps its scale.
// Callers must return early when clippedAway_ is set, because clipPixels_ then still holds an
// older rectangle.
void SdlRenderer::clipCommand(SdlDrawCommand& command) const {
    if (!clipped_) return;
    command.clipped = true;
    command.clip = clipPixels_;
    command.bounds = intersect(command.bounds, clipPixels_);
}

void SdlRenderer::recordCopy(SDL_Texture* texture, uint64_t id, const SDL_Rect* source, const SDL_Rect& dest,
                             Color4B tint, bool opaque, bool exact) {
    SdlDrawCommand c;
    c.kind = SdlDrawCommand::Kind::Copy;
    c.texture = texture;
    c.textureId = id;
    c.wholeSource = source == nullptr;
    if (source) c.source = *source;
    c.dest = dest;
    c.color = toSdl(tint);
    // Blending can be skipped only if neither the picture nor the tint lets anything through. A
    // tint alpha of 254 is enough to need it.
    c.blend = opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    c.bounds = dest;
    c.cutsExactly = exact;
    clipCommand(c);
    drawList_.add(c);
}

void SdlRenderer::recordQuad(SDL_Texture* texture, uint64_t id, const Affine& toFrame, const Rect& rect,
                             const SDL_FPoint uv[4], Color4B color) {
    if (clippedAway_ || color.a == 0) return;
    // Corners counter-clockwise from the bottom-left in node space (y up).
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMaxY()},
                             {rect.getMinX(), rect.getMaxY()}};
    SdlDrawCommand c;
    c.kind = SdlDrawCommand::Kind::Geometry;
    c.texture = texture;
    c.textureId = id;
    c.color = toSdl(color);
    c.blend = SDL_BLENDMODE_BLEND;
    // The bounds start inside out, so the first corner replaces all four values.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = toFrame.apply(corners[i]);
        c.vertices[i].position = SDL_FPoint{p.x, p.y};
        c.vertices[i].color = toSdl(color);
        c.vertices[i].tex_coord = uv ? uv[i] : SDL_FPoint{0, 0};
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    c.bounds = enclosing(x0, y0, x1, y1, kOutlineMargin);
    clipCommand(c);
    drawList_.add(c);
}

void SdlRenderer::dropTurnedCopies(bool all) {
    std::vector<std::map<TurnedKey, Scaled>::iterator> old;
    for (auto it = turned_.begin(); it != turned_.end(); ++it)
        if (all || frame_ - it->second.lastUsed > kTurnedKeepFrames) old.push_back(it);
    if (!all && turnedBytes_ > kTurnedBudgetBytes) {
        old.clear();
        for (auto it = turned_.begin(); it != turned_.end(); ++it) old.push_back(it);
        std::sort(old.begin(), old.end(),
                  [](const auto& a, const auto& b) { return a->second.lastUsed < b->second.lastUsed; });
        size_t keep = old.size();
        long bytes = turnedBytes_;
        for (size_t i = 0; i < old.size() && bytes > kTurnedBudgetBytes / 2; ++i) {
            bytes -= old[i]->second.bytes;
            keep = old.size() - i - 1;
        }
        old.resize(old.size() - keep);
    }
    for (auto it : old) {
        SDL_DestroyTexture(it->second.texture);
        turnedBytes_ -= it->second.bytes;
        turned_.erase(it);
    }
}

SdlRenderer::Scaled* SdlRenderer::turnedCopy(SDL_Texture* texture, const SDL_Rect* source,
                                             const TurnedKey& key) {
    auto it = turned_.find(key);
    if (it != turned_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    double angle = double(key.angle) / kAngleSteps;
    double radians = angle * M_PI / 180.0;
    double cosine = std::fabs(std::cos(radians)), sine = std::fabs(std::sin(radians));
    int width = int(std::ceil(key.width * cosine + key.height * sine)) + 2;
    int height = int(std::ceil(key.width * sine + key.height * cosine)) + 2;
    SDL_Texture* copy =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) return nullptr;
    // SDL turns the picture into the cleared copy as it would into the frame, its colours and
    // opacity untouched: the draws that use the copy tint and blend it.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip;
    SDL_bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_SetRenderTarget(renderer_, copy);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_FRect dest{(width - key.width) / 2.0f, (height - key.height) / 2.0f, float(key.width),
                   float(key.height)};
    SDL_RenderCopyExF(renderer_, texture, source, &dest, angle, nullptr, SDL_RendererFlip(key.flip));
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    return &keepCopy(turned_[key], copy, width, height, turnedBytes_);
}

bool SdlRenderer::recordTurned(SDL_Texture* texture, uint64_t id, const SDL_Rect* source,
                               const Affine& toFrame, const Rect& rect, Color4B color) {
    // A picture turned and scaled without shear is one rotated copy: no seam between two
    // triangles that sample the texture each its own way (visible with the software renderer).
    float ux = toFrame.a, uy = toFrame.b, vx = toFrame.c, vy = toFrame.d;
    float lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu == 0 || lv == 0 || std::fabs(ux * vx + uy * vy) > 1e-4f * lu * lv) return false;
    float w = lu * rect.size.width, h = lv * rect.size.height;
    Vec2 centre = toFrame.apply(Vec2(rect.getMidX(), rect.getMidY()));
    if (clippedAway_ || color.a == 0) return true;
    const SDL_RendererFlip mirrored = ux * vy - uy * vx > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    const int angleSteps = int(std::lround(std::atan2(uy, ux) * 180.0 / M_PI * kAngleSteps));
    SDL_Rect part = source ? *source : SDL_Rect{0, 0, 0, 0};
    TurnedKey key{id,         part.x,       part.y, part.w, part.h, int(std::lround(w)), int(std::lround(h)),
                  angleSteps, int(mirrored)};
    if (key.width > 0 && key.height > 0) {
        if (Scaled* copy = turnedCopy(texture, source, key)) {
            int cw = 0, ch = 0;
            SDL_QueryTexture(copy->texture, nullptr, nullptr, &cw, &ch);
            SDL_Rect dest{int(std::lround(centre.x - cw / 2.0f)), int(std::lround(centre.y - ch / 2.0f)), cw,
                          ch};
            recordCopy(copy->texture, copy->id, nullptr, dest, color, false, true);
            return true;
        }
    }
    SdlDrawCommand c;
    c.kind = SdlDrawCommand::Kind::Rotated;
    c.texture = texture;
    c.textureId = id;
    c.wholeSource = source == nullptr;
    if (source) c.source = *source;
    c.turnedDest = SDL_FRect{centre.x - w / 2, centre.y - h / 2, w, h};
    c.angle = std::atan2(uy, ux) * 180.0 / M_PI;
    // The node's up maps to the screen's up unless a negative scale mirrored it.
    c.flip = ux * vy - uy * vx > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    c.color = toSdl(color);
    c.blend = SDL_BLENDMODE_BLEND;
    float cosine = std::fabs(ux / lu), sine = std::fabs(uy / lu);
    float halfW = (w * cosine + h * sine) / 2, halfH = (w * sine + h * cosine) / 2;
    c.bounds =
        enclosing(centre.x - halfW, centre.y - halfH, centre.x + halfW, centre.y + halfH, kOutlineMargin);
    c.cutsExactly = false;
    clipCommand(c);
    drawList_.add(c);
    return true;
}

void SdlRenderer::drawImage(const std::string& fullPath, const Rect& sourcePixels, const Affine& toWorld,
                            const Rect& rect, Color4B tint) {
    if (clippedAway_ || tint.a == 0) return;
    Image* img = image(fullPath);
    if (!img) return;
    img->drawn = true;
    int w = img->width, h = img->height;
    Rect src = sourcePixels.size.width > 0 && sourcePixels.size.height > 0 ? sourcePixels
                                                                           : Rect(0, 0, float(w), float(h));
    // The texture rect in whole pixels, inside the image.
    int sx0 = std::clamp(int(std::lround(src.getMinX())), 0, w),
        sy0 = std::clamp(int(std::lround(src.getMinY())), 0, h);
    int sx1 = std::clamp(int(std::lround(src.getMaxX())), 0, w),
        sy1 = std::clamp(int(std::lround(src.getMaxY())), 0, h);
    SDL_Rect source{sx0, sy0, sx1 - sx0, sy1 - sy0};
    if (isEmpty(source)) return;
    bool whole = source.x == 0 && source.y == 0 && source.w == w && source.h == h;
    Affine toFrame = worldToFrame_ * toWorld;
    SDL_Rect dest;
    int flip = 0;
    if (axisAligned(toFrame, rect, dest, flip)) {
        if (isEmpty(dest)) return;
        if (!flip && dest.w == source.w && dest.h == source.h) {
            if (SDL_Texture* texture = unscaledTexture(*img))
                recordCopy(texture, img->id, whole ? nullptr : &source, dest, tint, img->opaque, true);
            return;
        }
        // A picture whose size changes from frame to frame (a scale action) is drawn from copies
        // at steps of its size, each centred where the exact size would be: a copy for every size
        // it passes through would be made for a single draw.
        if (passingSize(*img, dest.w, dest.h) && !hasScaledCopy(*img, source, dest.w, dest.h, flip))
            dest = sizeStep(dest, source);
        if (Scaled* copy = scaledCopy(*img, source, dest.w, dest.h, flip)) {
            recordCopy(copy->texture, copy->id, nullptr, dest, tint, img->opaque, true);
            return;
        }
    }
    SDL_Texture* texture = unscaledTexture(*img);
    if (!texture || recordTurned(texture, img->id, &source, toFrame, rect, tint)) return;
    // The source rect is y down: the node's bottom edge takes the source's bottom row.
    float u0 = src.getMinX() / w, u1 = src.getMaxX() / w;
    float vTop = src.getMinY() / h, vBottom = src.getMaxY() / h;
    const SDL_FPoint uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    recordQuad(texture, img->id, toFrame, rect, uv, tint);
}

void SdlRenderer::drawTexture(SDL_Texture* texture, uint64_t contentId, const Rect& world, Color4B tint,
                              bool opaque) {
    if (!texture || clippedAway_ || tint.a == 0) return;
    SDL_Rect dest;
    int flip = 0;
    if (axisAligned(worldToFrame_, world, dest, flip) && !flip) {
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        if (!isEmpty(dest))
            recordCopy(texture, contentId, nullptr, dest, tint, opaque, w == dest.w && h == dest.h);
        return;
    }
    recordTurned(texture, contentId, nullptr, worldToFrame_, world, tint);
}

void SdlRenderer::drawSolid(const Affine& toWorld, const Rect& rect, Color4B color) {
    if (clippedAway_ || color.a == 0) return;
    Affine toFrame = worldToFrame_ * toWorld;
    SDL_Rect dest;
    int flip = 0;
    // The mirror flags are ignored for a solid, because a single colour looks the same mirrored.
    if (!axisAligned(toFrame, rect, dest, flip)) {
        recordQuad(nullptr, 0, toFrame, rect, nullptr, color);
        return;
    }
    SdlDrawCommand c;
    c.kind = SdlDrawCommand::Kind::Fill;
    c.dest = dest;
    c.color = toSdl(color);
    c.blend = color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    c.bounds = dest;
    clipCommand(c);
    drawList_.add(c);
}

SdlRenderer::TextEntry* SdlRenderer::textTexture(const std::string& fontPath, int size64,
                                                 const std::string& line) {
    TextKey key{fontPath, size64, line};
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    // Rendered white so one texture serves every colour and opacity.
    bool tooLarge = false;
    SDL_Surface* surface = renderTextLine(fontPath, size64 / 64.0f, line, &tooLarge);
    TextEntry entry;
    entry.lastUsed = frame_;
    if (surface) {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        entry.id = nextId();
        entry.width = surface->w;
        entry.height = surface->h;
        tooLarge = tooLarge || !entry.texture;
        SDL_FreeSurface(surface);
    }
    // A line that cannot be shown is remembered as such, so it is not rasterised again every frame.
    if (tooLarge)
        logWarning("sdl", "a line of " + std::to_string(line.size()) + " bytes at " +
                              std::to_string(size64 / 64) +
                              " px is too large to draw; nothing drawn for it: " + logExcerpt(line));
    TextEntry& kept = texts_[key] = entry;
    return kept.texture ? &kept : nullptr;
}

void SdlRenderer::drawText(const std::string& fontPath, float pixelSize, const std::string& utf8Line,
                           const Affine& toWorld, const Rect& rect, Color4B color) {
    if (utf8Line.empty() || pixelSize <= 0 || clippedAway_ || color.a == 0) return;
    Affine toFrame = worldToFrame_ * toWorld;
    float screenScale = pixelsPerUnit(toFrame);
    // Rasterised at exactly the size the line covers on screen, so it is copied pixel for pixel.
    int size64 = std::max(1, int(std::lround(pixelSize * screenScale * 64)));
    TextEntry* text = textTexture(fontPath, size64, utf8Line);
    if (!text) return;
    // Texture pixels back to node units; the line hangs from the top of its box.
    float unitsPerPixel = pixelSize * 64 / size64;
    float w = text->width * unitsPerPixel, h = text->height * unitsPerPixel;
    Rect quad(rect.getMinX(), rect.getMaxY() - h, w, h);
    SDL_Rect dest;
    int flip = 0;
    if (axisAligned(toFrame, quad, dest, flip) && !flip) {
        // Rendered at the size it covers, the line is copied pixel for pixel.
        bool nearSize = std::abs(dest.w - text->width) <= kTextSnapPixels &&
                        std::abs(dest.h - text->height) <= kTextSnapPixels;
        if (nearSize) {
            dest.w = text->width;
            dest.h = text->height;
        }
        recordCopy(text->texture, text->id, nullptr, dest, color, false, nearSize);
        return;
    }
    if (recordTurned(text->texture, text->id, nullptr, toFrame, quad, color)) return;
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    recordQuad(text->texture, text->id, toFrame, quad, uv, color);
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    // Cutting with the clip below means a nested clip can only narrow the area, and the top of the
    // stack alone describes it.
    clips_.push_back(clips_.empty() ? worldRect : clips_.back().intersection(worldRect));
    applyClip();
}

void SdlRenderer::popClip() {
    // A pop without a matching push changes nothing.
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    // Both flags are worked out again from the top of the stack, so popping an empty clip brings
    // drawing back.
    clippedAway_ = false;
    clipped_ = !clips_.empty();
    if (!clipped_) return;
    Rect frame = worldToFrame_.applyToRect(clips_.back());
    // The edges are rounded, not the size, so two clips that share an edge meet without a gap or
    // an overlap. From 10.4 to 20.6 becomes 10 to 21, a width of 11.
    int x0 = int(std::lround(frame.getMinX())), y0 = int(std::lround(frame.getMinY()));
    int x1 = int(std::lround(frame.getMaxX())), y1 = int(std::lround(frame.getMaxY()));
    // An empty intersection draws nothing at all.
    if (x1 <= x0 || y1 <= y0) {
        clippedAway_ = true;
        return;
    }
    clipPixels_ = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace vl
