/*
 * Records draw calls in place of drawing them. The three draw methods share record(), which stores
 * the box in world units and what the current clips leave of it. The queries then read this list,
 * which grows until clear(); the clip stack is separate, so each pushClip needs its popClip.
 */
#include "engine/backend/headless/RecordingRenderer.h"

namespace vl {

void RecordingRenderer::record(DrawCommand::Kind kind, const std::string& path, const Affine& toWorld,
                               const Rect& rect, Color4B color, const std::string& text) {
    Rect world = toWorld.applyToRect(rect);
    Rect visible = world;
    // pushClip stores each clip already cut by the outer ones, so the last entry is the tightest.
    for (const Rect& clip : clips_) visible = visible.intersection(clip);
    commands_.push_back(DrawCommand{kind, path, world, visible, color, text});
}

void RecordingRenderer::drawImage(const std::string& fullPath, const Rect&, const Affine& toWorld,
                                  const Rect& rect, Color4B tint) {
    record(DrawCommand::Kind::Image, fullPath, toWorld, rect, tint);
}

void RecordingRenderer::drawSolid(const Affine& toWorld, const Rect& rect, Color4B color) {
    record(DrawCommand::Kind::Solid, "", toWorld, rect, color);
}

void RecordingRenderer::drawText(const std::string& fontPath, float, const std::string& utf8Line,
                                 const Affine& toWorld, const Rect& rect, Color4B color) {
    record(DrawCommand::Kind::Text, fontPath, toWorld, rect, color, utf8Line);
}

void RecordingRenderer::pushClip(const Rect& worldRect) {
    // Cutting by the enclosing clip means a nested clip can only narrow the visible area, and
    // popping it restores the outer one.
    clips_.push_back(clips_.empty() ? worldRect : clips_.back().intersection(worldRect));
}

void RecordingRenderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

float RecordingRenderer::visibleAreaOf(const std::string& name) const {
    float area = 0;
    for (const auto& c : commands_) {
        // The length check must come first, as the subtraction would wrap for a path shorter than
        // the name. "star.png" also matches "tap_star.png".
        if (c.path.size() < name.size() ||
            c.path.compare(c.path.size() - name.size(), name.size(), name) != 0)
            continue;
        if (c.color.a == 0) continue;
        // Overlap is not deducted: two 10x10 images on the same spot give 200.
        area += c.visible.size.width * c.visible.size.height;
    }
    return area;
}

// Includes lines that were clipped away or fully transparent, unlike the area query.
std::vector<std::string> RecordingRenderer::textsDrawn() const {
    std::vector<std::string> texts;
    for (const auto& c : commands_)
        if (c.kind == DrawCommand::Kind::Text) texts.push_back(c.text);
    return texts;
}

}  // namespace vl
