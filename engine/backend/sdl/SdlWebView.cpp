/*
 * Draws a bordered panel carrying the text of the last load, and reports that load to the owner as
 * finished without fetching anything. A load stores its text in shown_ and posts didFinishLoading
 * to the main-thread queue. Drawing is armed by setFrame() and disarmed by drawOver(), so the
 * frame has to be set again before each draw.
 */
#include "engine/backend/sdl/SdlWebView.h"

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/Label.h"

namespace vl {
namespace {

constexpr float kBorder = 4;
constexpr float kTextSize = 22;

}  // namespace

SdlWebView::SdlWebView(WebView* owner, std::weak_ptr<SdlOverlays> overlays)
    : owner_(owner), membership_(std::move(overlays), this) {
    font_ = FileUtils::getInstance().fullPathForFilename(Label::kBuiltInDefaultFont);
}

SdlWebView::~SdlWebView() {
    *alive_ = false;
}

void SdlWebView::finishLater(const std::string& url) {
    std::weak_ptr<bool> alive = alive_;
    WebView* owner = owner_;
    // The view may be gone when this runs: its destructor clears the flag and drops the shared
    // pointer, so owner is not touched then.
    MainThreadQueue::getInstance().post([alive, owner, url] {
        if (auto a = alive.lock(); a && *a) owner->didFinishLoading(url);
    });
}

void SdlWebView::loadURL(const std::string& url) {
    shown_ = url;
    finishLater(url);
}

void SdlWebView::loadHTMLString(const std::string&, const std::string& baseURL) {
    // The placeholder is for the panel only; the owner still gets the empty baseURL.
    shown_ = baseURL.empty() ? "(page)" : baseURL;
    finishLater(baseURL);
}

void SdlWebView::reload() {
    if (!shown_.empty()) finishLater(shown_);
}

void SdlWebView::setFrame(const Rect& world) {
    frame_ = world;
    framed_ = true;
}

void SdlWebView::drawOver(SdlRenderer& renderer) {
    // A view whose node was not drawn this frame (an ancestor is hidden) is not shown.
    bool show = visible_ && framed_;
    framed_ = false;
    if (!show || frame_.size.width <= 0 || frame_.size.height <= 0) return;
    renderer.drawSolid(Affine::identity(), frame_, Color4B(90, 90, 110, 255));
    Rect inside(frame_.getMinX() + kBorder, frame_.getMinY() + kBorder, frame_.size.width - 2 * kBorder,
                frame_.size.height - 2 * kBorder);
    // A frame 100 by 50 leaves 92 by 42 inside, while one 8 wide leaves 0 and shows border colour
    // alone.
    if (inside.size.width <= 0 || inside.size.height <= 0) return;
    renderer.drawSolid(Affine::identity(), inside, Color4B(250, 250, 252, 255));
    if (!font_.empty() && !shown_.empty()) {
        renderer.pushClip(inside);
        Rect line(inside.getMinX() + 8, inside.getMaxY() - 8 - kTextSize * 1.4f, inside.size.width - 16,
                  kTextSize * 1.4f);
        renderer.drawText(font_, kTextSize, shown_, Affine::identity(), line, Color4B(40, 40, 60, 255));
        renderer.popClip();
    }
    if (shade_.a > 0) renderer.drawSolid(Affine::identity(), frame_, shade_);
}

}  // namespace vl
