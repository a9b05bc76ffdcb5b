#pragma once
// Real web pages for the desktop window, in the web-page module (see SdlWebPages.h): WebKitGTK
// renders each engine web view in an off-screen GTK window, and the host copies the pixels into an
// SDL texture drawn at the node's rectangle. The host starts GTK (once per process), runs the GLib
// main context once per frame on the main thread, keeps every page in one shared web process and
// routes the mouse to the page under the pointer.
//
// Without a display GTK cannot start: start() answers null and the backend keeps its panel.
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlWebPages.h"

namespace vl {

class SdlWebPage;

class SdlWebViewHost : public SdlWebPages, public std::enable_shared_from_this<SdlWebViewHost> {
  public:
    // Null when GTK cannot start here. An empty opener hands links to xdg-open.
    static std::shared_ptr<SdlWebViewHost> start(BrowserOpener opener);
    ~SdlWebViewHost() override;
    SdlWebViewHost(const SdlWebViewHost&) = delete;
    SdlWebViewHost& operator=(const SdlWebViewHost&) = delete;

    std::unique_ptr<WebViewImpl> makeView(WebView* owner, std::weak_ptr<SdlOverlays> overlays) override;
    void beginFrame(const Affine& worldToFrame) override;
    bool pointerDown(Vec2 framePixel) override;
    bool pointerMoved(Vec2 framePixel) override;
    bool pointerUp(Vec2 framePixel) override;
    bool wheel(Vec2 framePixel, float dx, float dy) override;
    bool waitForPages(double timeoutSeconds) override;
    bool pagesSettled() const override;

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
