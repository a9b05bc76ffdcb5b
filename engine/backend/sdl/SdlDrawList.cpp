#include "engine/backend/sdl/SdlDrawList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace vl {
namespace {

// Damage covering more of the frame than this is drawn as one whole frame.
constexpr double kWholeFrameShare = 0.6;
// Damaged rectangles closer than this are drawn as one.
constexpr int kMergeDistance = 16;
// A backdrop is drawn once the same bottom commands have stayed under changes for this many
// frames, and only for at least this many commands.
constexpr int kBackdropSteadyFrames = 3;
constexpr size_t kBackdropMinCommands = 2;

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

// An empty rectangle still stretches the bounding box, which is why damage() drops empty ones
// before merging.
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

// True for gaps smaller than kMergeDistance: a rectangle spanning 0 to 10 grows to -16 to 26, so
// one starting at 25 is near and one starting at 26 is not.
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
                    // The scan starts over, as the erase shifts the indices and the larger box may
                    // reach rectangles already passed.
                    joined = true;
                }
    }
}

uint64_t mix(uint64_t hash, uint64_t value) {
    return (hash ^ value) * 0x100000001b3ull;
}

uint64_t rectHash(uint64_t h, const SDL_Rect& r) {
    return mix(mix(mix(mix(h, uint64_t(r.x)), uint64_t(r.y)), uint64_t(r.w)), uint64_t(r.h));
}

// A hash of what sameAs compares, so that equal commands are found without comparing every pair.
uint64_t identity(const SdlDrawCommand& c) {
    uint64_t h = 0xcbf29ce484222325ull;
    h = mix(h, uint64_t(c.kind));
    h = mix(h, c.textureId);
    h = mix(h, uint64_t(c.blend));
    h = mix(h, (uint64_t(c.color.r) << 24) | (uint64_t(c.color.g) << 16) | (uint64_t(c.color.b) << 8) |
                   c.color.a);
    h = rectHash(h, c.bounds);
    if (c.clipped) h = rectHash(h, c.clip);
    if (!c.wholeSource) h = rectHash(h, c.source);
    if (c.kind == SdlDrawCommand::Kind::Copy || c.kind == SdlDrawCommand::Kind::Fill) h = rectHash(h, c.dest);
    return h;
}

// The longest run of anchors whose indices in the last frame increase (anchors come in this
// frame's order): O(n log n), patience sorting.
std::vector<std::pair<size_t, size_t>> increasingAnchors(
    const std::vector<std::pair<size_t, size_t>>& anchors) {
    std::vector<size_t> tops, previous(anchors.size());
    for (size_t i = 0; i < anchors.size(); ++i) {
        auto at = std::lower_bound(tops.begin(), tops.end(), anchors[i].first,
                                   [&](size_t top, size_t value) { return anchors[top].first < value; });
        previous[i] = at == tops.begin() ? SIZE_MAX : *(at - 1);
        if (at == tops.end())
            tops.push_back(i);
        else
            *at = i;
    }
    std::vector<std::pair<size_t, size_t>> chosen;
    for (size_t i = tops.empty() ? SIZE_MAX : tops.back(); i != SIZE_MAX; i = previous[i])
        chosen.push_back(anchors[i]);
    std::reverse(chosen.begin(), chosen.end());
    return chosen;
}

// Marks the commands of both lists that are matched, in order. Equal heads and tails are matched
// directly. In the middle, a command found exactly once in each list is an anchor; the longest
// run of anchors in the same order in both is matched, and each match is grown forward and back
// over equal neighbours. Any common subsequence is a correct match (what it leaves out is drawn
// again); this one takes time in proportion to the lists, not to their product.
void matchInOrder(const std::vector<SdlDrawCommand>& a, const std::vector<SdlDrawCommand>& b,
                  std::vector<bool>& matchedA, std::vector<bool>& matchedB) {
    size_t head = 0;
    for (; head < a.size() && head < b.size() && a[head].sameAs(b[head]); ++head)
        matchedA[head] = matchedB[head] = true;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail].sameAs(b[b.size() - 1 - tail])) {
        matchedA[a.size() - 1 - tail] = matchedB[b.size() - 1 - tail] = true;
        ++tail;
    }
    const size_t endA = a.size() - tail, endB = b.size() - tail;
    if (head == endA || head == endB) return;
    struct Seen {
        int inA = 0, inB = 0;
        size_t at = 0;  // the index in `a`
    };
    std::unordered_map<uint64_t, Seen> seen;
    seen.reserve(endA - head);
    for (size_t i = head; i < endA; ++i) {
        Seen& s = seen[identity(a[i])];
        ++s.inA;
        s.at = i;
    }
    std::vector<uint64_t> idsB(endB - head);
    for (size_t j = head; j < endB; ++j) {
        idsB[j - head] = identity(b[j]);
        auto found = seen.find(idsB[j - head]);
        if (found != seen.end()) ++found->second.inB;
    }
    std::vector<std::pair<size_t, size_t>> anchors;
    for (size_t j = head; j < endB; ++j) {
        const Seen& s = seen.find(idsB[j - head]) != seen.end() ? seen[idsB[j - head]] : Seen{};
        if (s.inA == 1 && s.inB == 1 && a[s.at].sameAs(b[j])) anchors.emplace_back(s.at, j);
    }
    std::vector<std::pair<size_t, size_t>> chosen = increasingAnchors(anchors);
    // Grown between the anchors, so the matches stay in order in both lists.
    size_t fromA = head, fromB = head;
    for (size_t k = 0; k <= chosen.size(); ++k) {
        size_t toA = k < chosen.size() ? chosen[k].first : endA,
               toB = k < chosen.size() ? chosen[k].second : endB;
        size_t i = fromA, j = fromB;
        for (; i < toA && j < toB && a[i].sameAs(b[j]); ++i, ++j) matchedA[i] = matchedB[j] = true;
        for (size_t ri = toA, rj = toB; ri > i && rj > j && a[ri - 1].sameAs(b[rj - 1]); --ri, --rj)
            matchedA[ri - 1] = matchedB[rj - 1] = true;
        if (k == chosen.size()) break;
        matchedA[toA] = matchedB[toB] = true;
        fromA = toA + 1;
        fromB = toB + 1;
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
                // The colour comes from the vertices here; modulation left on the texture by an
                // earlier copy would tint the quad.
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

// The texture pointer is left out: textureId stands for the content, so new content under a new id
// is a change even at the same address. Floats are compared exactly, as a needless mismatch only
// costs a redraw.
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

SdlDrawList::~SdlDrawList() {
    if (backdrop_) SDL_DestroyTexture(backdrop_);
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
    if (whole_) return {frame};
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
    // Repeats until nothing grows, because a widened or merged rectangle may now cut through
    // another command that has to be drawn whole.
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

// True when the command paints every pixel of `area` without looking at what was there.
bool coversOpaquely(const SdlDrawCommand& c, const SDL_Rect& area) {
    bool paintsWhole = c.kind == SdlDrawCommand::Kind::Fill || c.kind == SdlDrawCommand::Kind::Copy;
    return paintsWhole && c.blend == SDL_BLENDMODE_NONE && c.color.a == 255 && c.cutsExactly &&
           contains(c.bounds, area);
}

size_t SdlDrawList::sameHead() const {
    if (whole_) return 0;
    size_t head = 0;
    while (head < previous_.size() && head < current_.size() && previous_[head].sameAs(current_[head]))
        ++head;
    return head;
}

// The backdrop holds the first commands as they were drawn when it was made; it stays right for
// as long as every frame since begins with those same commands.
void SdlDrawList::keepBackdrop(SDL_Renderer* renderer, size_t head) {
    if (backdropCount_ > head) backdropCount_ = 0;
    bool changing = !lastDamage_.empty() && !whole_;
    if (!changing || head != steadyHead_) {
        steadyHead_ = head;
        steadyFrames_ = changing ? 1 : 0;
        return;
    }
    ++steadyFrames_;
    if (backdropCount_ == 0 && head >= kBackdropMinCommands && steadyFrames_ >= kBackdropSteadyFrames)
        composeBackdrop(renderer, head);
}

void SdlDrawList::composeBackdrop(SDL_Renderer* renderer, size_t count) {
    if (backdrop_ && (backdropWidth_ != width_ || backdropHeight_ != height_)) {
        SDL_DestroyTexture(backdrop_);
        backdrop_ = nullptr;
    }
    if (!backdrop_) {
        backdrop_ =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (!backdrop_) return;
        backdropWidth_ = width_;
        backdropHeight_ = height_;
        SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
    }
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, backdrop_);
    const SDL_Rect frame{0, 0, width_, height_};
    SDL_RenderSetClipRect(renderer, &frame);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, &frame);
    for (size_t i = 0; i < count; ++i) {
        const SdlDrawCommand& c = current_[i];
        SDL_RenderSetClipRect(renderer, c.clipped ? &c.clip : &frame);
        execute(renderer, c);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderTarget(renderer, target);
    backdropCount_ = count;
}

void SdlDrawList::redraw(SDL_Renderer* renderer, const SDL_Rect& area) const {
    // What lies under the last draw that covers the area opaquely is hidden: drawing starts there,
    // and the area needs no clearing. Below that, the backdrop stands for the commands it holds.
    size_t first = current_.size();
    while (first > 0 && !coversOpaquely(current_[first - 1], area)) --first;
    if (backdropCount_ > 0 && first <= backdropCount_) {
        SDL_RenderSetClipRect(renderer, &area);
        SDL_RenderCopy(renderer, backdrop_, &area, &area);
        first = backdropCount_;
    } else if (first == 0) {
        SDL_RenderSetClipRect(renderer, &area);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, &area);
    } else {
        --first;
    }
    for (size_t i = first; i < current_.size(); ++i) {
        const SdlDrawCommand& c = current_[i];
        if (!overlaps(c.bounds, area)) continue;
        SDL_Rect cut = c.clipped ? intersect(c.clip, area) : area;
        if (isEmpty(cut)) continue;
        SDL_RenderSetClipRect(renderer, &cut);
        execute(renderer, c);
    }
}

void SdlDrawList::draw(SDL_Renderer* renderer) {
    lastDamage_ = damage();
    keepBackdrop(renderer, sameHead());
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
