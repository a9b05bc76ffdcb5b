#pragma once
// Real web pages for the desktop window: WebKitGTK renders each engine web view in an off-screen GTK
// window, and the host copies the pixels into an SDL texture drawn at the node's rectangle. The host
// starts GTK (once per process), runs the GLib main context once per frame on the main thread, keeps
// every page in one shared web process and routes the mouse to the page under the pointer.
//
// Without a display GTK cannot start: start() answers null and the backend keeps its panel.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlOverlays.h"
#include "engine/core/Types.h"
#include "engine/ui/WebView.h"

namespace vl {

class SdlWebPage;

class SdlWebViewHost : public std::enable_shared_from_this<SdlWebViewHost> {
  public:
    // Opens a link that asked for a new window (target "_blank", window.open) outside the game.
    using BrowserOpener = std::function<void(const std::string& url)>;

    // Null when GTK cannot start here. An empty opener hands links to xdg-open.
    static std::shared_ptr<SdlWebViewHost> start(BrowserOpener opener);
    ~SdlWebViewHost();
    SdlWebViewHost(const SdlWebViewHost&) = delete;
    SdlWebViewHost& operator=(const SdlWebViewHost&) = delete;

    std::unique_ptr<WebViewImpl> makeView(WebView* owner, std::weak_ptr<SdlOverlays> overlays);

    // Start of a frame: how design units map to frame pixels this frame, then what GTK and WebKit
    // have ready (their callbacks reach the game through the main-thread queue).
    void beginFrame(const Affine& worldToFrame);

    // The mouse in frame pixels. A press on a page shown in the last frame goes to that page, and so
    // do its moves and its release: the answer is true and the game gets none of them. Moves with no
    // button down reach the page under the pointer as hovering and answer false.
    bool pointerDown(Vec2 framePixel);
    bool pointerMoved(Vec2 framePixel);
    bool pointerUp(Vec2 framePixel);
    // A wheel turn over a page that scrolls; true when a page took it.
    bool wheel(Vec2 framePixel, float dx, float dy);

    // Blocks on GLib (no frames) until the game has a page event waiting, or every page is idle: no
    // load in flight and each loaded page painted, with nothing new for a short quiet time. False
    // when `timeoutSeconds` passed first.
    bool waitForPages(double timeoutSeconds);
    // True when every page is settled (SdlWebPage::settled) and all were quiet for a short time.
    bool pagesSettled() const;

    // Used by the pages.
    const Affine& worldToFrame() const { return worldToFrame_; }
    void openInBrowser(const std::string& url) const;
    void noteActivity();
    void addPage(SdlWebPage* page);
    void removePage(SdlWebPage* page);
    // A page to share the web process with, or null for the first one.
    SdlWebPage* anyPage() const { return pages_.empty() ? nullptr : pages_.front(); }

  private:
    explicit SdlWebViewHost(BrowserOpener opener);
    SdlWebPage* pageAt(Vec2 framePixel) const;
    void askForPaintMarkers();
    bool ownsPage(const SdlWebPage* page) const;

    BrowserOpener opener_;
    Affine worldToFrame_;
    std::vector<SdlWebPage*> pages_;  // in creation order, which is the order they are drawn in
    SdlWebPage* captured_ = nullptr;  // the page that got the button press
    SdlWebPage* hovered_ = nullptr;
    int64_t lastActivityUs_ = 0;
};

}  // namespace vl
