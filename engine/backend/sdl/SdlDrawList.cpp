#include "engine/backend/sdl/SdlDrawList.h"

#include <algorithm>
#include <cstring>

namespace vl {
namespace {

// Above this many command pairs the lists are not matched: the frame is drawn whole.
constexpr size_t kMaxMatchCells = 1 << 20;
// Damage covering more of the frame than this is drawn as one whole frame.
constexpr double kWholeFrameShare = 0.6;
// Damaged rectangles closer than this are drawn as one.
constexpr int kMergeDistance = 16;

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool sameFRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && sameColor(a.color, b.color) &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

bool isEmpty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return !isEmpty(intersect(a, b));
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool near(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect grown{a.x - kMergeDistance, a.y - kMergeDistance, a.w + 2 * kMergeDistance,
                   a.h + 2 * kMergeDistance};
    return overlaps(grown, b);
}

long area(const SDL_Rect& r) {
    return long(r.w) * long(r.h);
}

// Joins rectangles that overlap or nearly touch, until no two do.
void merge(std::vector<SDL_Rect>& rects) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects.size() && !joined; ++j)
                if (near(rects[i], rects[j])) {
                    rects[i] = unite(rects[i], rects[j]);
                    rects.erase(rects.begin() + long(j));
                    joined = true;
                }
    }
}

// Marks the commands of both lists that are matched, in order, by a longest common subsequence.
void matchInOrder(const std::vector<SdlDrawCommand>& a, const std::vector<SdlDrawCommand>& b,
                  std::vector<bool>& matchedA, std::vector<bool>& matchedB) {
    // Equal heads and tails are matched directly; only the middle goes through the table.
    size_t head = 0;
    for (; head < a.size() && head < b.size() && a[head].sameAs(b[head]); ++head)
        matchedA[head] = matchedB[head] = true;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail].sameAs(b[b.size() - 1 - tail])) {
        matchedA[a.size() - 1 - tail] = matchedB[b.size() - 1 - tail] = true;
        ++tail;
    }
    size_t n = a.size() - head - tail, m = b.size() - head - tail;
    if (n == 0 || m == 0) return;
    std::vector<uint16_t> length((n + 1) * (m + 1), 0);
    auto at = [m](size_t i, size_t j) { return i * (m + 1) + j; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            length[at(i, j)] = a[head + i].sameAs(b[head + j])
                                   ? uint16_t(length[at(i + 1, j + 1)] + 1)
                                   : std::max(length[at(i + 1, j)], length[at(i, j + 1)]);
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (a[head + i].sameAs(b[head + j])) {
            matchedA[head + i] = matchedB[head + j] = true;
            ++i, ++j;
        } else if (length[at(i + 1, j)] >= length[at(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
}

void setTextureState(SDL_Texture* texture, const SdlDrawCommand& c) {
    SDL_SetTextureBlendMode(texture, c.blend);
    SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(texture, c.color.a);
}

void execute(SDL_Renderer* renderer, const SdlDrawCommand& c) {
    const SDL_Rect* source = c.wholeSource ? nullptr : &c.source;
    switch (c.kind) {
        case SdlDrawCommand::Kind::Copy:
            setTextureState(c.texture, c);
            SDL_RenderCopy(renderer, c.texture, source, &c.dest);
            break;
        case SdlDrawCommand::Kind::Rotated:
            setTextureState(c.texture, c);
            SDL_RenderCopyExF(renderer, c.texture, source, &c.turnedDest, c.angle, nullptr, c.flip);
            break;
        case SdlDrawCommand::Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer, c.blend);
            SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRect(renderer, &c.dest);
            break;
        case SdlDrawCommand::Kind::Geometry: {
            static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
            if (c.texture) {
                SDL_SetTextureBlendMode(c.texture, c.blend);
                SDL_SetTextureColorMod(c.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(c.texture, 255);
            }
            SDL_SetRenderDrawBlendMode(renderer, c.blend);
            SDL_RenderGeometry(renderer, c.texture, c.vertices, 4, kIndices, 6);
            break;
        }
    }
}

}  // namespace

bool SdlDrawCommand::sameAs(const SdlDrawCommand& o) const {
    if (kind != o.kind || textureId != o.textureId || blend != o.blend || clipped != o.clipped ||
        !sameColor(color, o.color) || !sameRect(bounds, o.bounds))
        return false;
    if (clipped && !sameRect(clip, o.clip)) return false;
    if (wholeSource != o.wholeSource || (!wholeSource && !sameRect(source, o.source))) return false;
    switch (kind) {
        case Kind::Copy:
        case Kind::Fill:
            return sameRect(dest, o.dest);
        case Kind::Rotated:
            return sameFRect(turnedDest, o.turnedDest) && angle == o.angle && flip == o.flip;
        case Kind::Geometry:
            for (int i = 0; i < 4; ++i)
                if (!sameVertex(vertices[i], o.vertices[i])) return false;
            return true;
    }
    return false;
}

void SdlDrawList::begin(int width, int height) {
    if (width != width_ || height != height_) whole_ = true;
    width_ = width;
    height_ = height;
    current_.clear();
}

void SdlDrawList::add(const SdlDrawCommand& command) {
    if (!isEmpty(command.bounds)) current_.push_back(command);
}

std::vector<SDL_Rect> SdlDrawList::damage() const {
    const SDL_Rect frame{0, 0, width_, height_};
    if (whole_ || previous_.size() * current_.size() > kMaxMatchCells) return {frame};
    std::vector<bool> matchedBefore(previous_.size(), false), matchedNow(current_.size(), false);
    matchInOrder(previous_, current_, matchedBefore, matchedNow);
    std::vector<SDL_Rect> rects;
    for (size_t i = 0; i < previous_.size(); ++i)
        if (!matchedBefore[i]) rects.push_back(intersect(previous_[i].bounds, frame));
    for (size_t i = 0; i < current_.size(); ++i)
        if (!matchedNow[i]) rects.push_back(intersect(current_[i].bounds, frame));
    rects.erase(std::remove_if(rects.begin(), rects.end(), isEmpty), rects.end());
    merge(rects);
    widenForWholeDraws(rects);
    long damaged = 0;
    for (const SDL_Rect& r : rects) damaged += area(r);
    if (damaged > kWholeFrameShare * area(frame)) return {frame};
    return rects;
}

// A command that must be drawn whole makes every damaged rectangle it reaches cover all of it.
void SdlDrawList::widenForWholeDraws(std::vector<SDL_Rect>& rects) const {
    for (bool widened = true; widened;) {
        widened = false;
        for (const SdlDrawCommand& c : current_) {
            if (c.cutsExactly) continue;
            for (SDL_Rect& r : rects)
                if (overlaps(r, c.bounds) && !contains(r, c.bounds)) {
                    r = unite(r, c.bounds);
                    widened = true;
                }
        }
        if (widened) merge(rects);
    }
}

void SdlDrawList::redraw(SDL_Renderer* renderer, const SDL_Rect& area) const {
    SDL_RenderSetClipRect(renderer, &area);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, &area);
    for (const SdlDrawCommand& c : current_) {
        if (!overlaps(c.bounds, area)) continue;
        SDL_Rect cut = c.clipped ? intersect(c.clip, area) : area;
        if (isEmpty(cut)) continue;
        SDL_RenderSetClipRect(renderer, &cut);
        execute(renderer, c);
    }
}

void SdlDrawList::draw(SDL_Renderer* renderer) {
    lastDamage_ = damage();
    redrawnPixels_ = 0;
    for (const SDL_Rect& r : lastDamage_) {
        redraw(renderer, r);
        redrawnPixels_ += area(r);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    whole_ = false;
    std::swap(previous_, current_);
    current_.clear();
}

}  // namespace vl
