#pragma once
// One engine web view as a WebKitGTK page in an off-screen GTK window (see SdlWebViewHost.h).
//
// What the page reports reaches the node through the main-thread queue, in a later frame, so a
// callback that removes the view never runs inside a WebKit signal. Navigations ask the node
// (shouldStartLoading) the same way: the decision waits until the game has answered.
//
// A finished load reports the URL that was asked for when the load was ours (WebKit may normalise
// it), the page's own URL when the page navigated. A failed load reports the failure, never a
// finish, and leaves the slot blank until another page commits.
//
// The page's main frame may only go to web addresses (http, https): any other document it asks
// for is refused and the page stays as it was. A script-interface URL ("ccjs://close") is the
// node's call only when the main frame asks for it; a frame inside the page asking is nobody's.
//
// A loaded page counts as painted once WebKit has drawn two animation frames of the loaded
// document (the paint marker) and the texture was copied from GTK's surface after that.
//
// When the web process dies, a page that showed something loads again (a few times at most).
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlOverlays.h"
#include "engine/backend/sdl/SdlPageTexture.h"
#include "engine/ui/WebView.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

namespace vl {

class SdlWebViewHost;

class SdlWebPage : public WebViewImpl, public SdlOverlay {
  public:
    SdlWebPage(WebView* owner, std::weak_ptr<SdlOverlays> overlays, std::shared_ptr<SdlWebViewHost> host);
    ~SdlWebPage() override;
    SdlWebPage(const SdlWebPage&) = delete;
    SdlWebPage& operator=(const SdlWebPage&) = delete;

    void loadURL(const std::string& url) override;
    void loadHTMLString(const std::string& html, const std::string& baseURL) override;
    void reload() override;
    void stopLoading() override;
    void evaluateJS(const std::string& script) override;
    void setScalesPageToFit(bool) override {}
    void setScrollEnabled(bool enabled) override { scrollEnabled_ = enabled; }
    void setVisible(bool visible) override { visible_ = visible; }
    void setFrame(const Rect& world) override;
    void setShade(const Color4B& shade) override { shade_ = shade; }
    void drawOver(SdlRenderer& renderer) override;

    // For the host.
    WebKitWebView* webView() const { return view_; }
    // Where the page was drawn in the last frame, in frame pixels; false when it was not drawn.
    bool shownAt(Vec2 framePixel) const;
    void sendButton(bool pressed, Vec2 framePixel);
    void sendMotion(Vec2 framePixel, bool buttonHeld);
    // False when the page does not scroll.
    bool sendScroll(Vec2 framePixel, float dx, float dy);
    // A load in flight, or a loaded document WebKit has yet to paint.
    bool busy() const { return loading_ || awaitingPaint_; }
    // Asks WebKit for the paint marker once the loaded document has its size.
    void sendPaintMarkerIfDue();
    // Not busy, no event waiting for the node, and a shown page's texture up to date.
    bool settled() const;
    bool hasEventsForGame() const { return eventsForGame_ > 0; }
    // The renderer is going: the texture goes with it.
    void dropTexture();

    // The GTK signal handlers.
    void onDamage(int x, int y, int w, int h);
    void onLoadStarted();
    void onLoadRedirected();
    void onLoadCommitted();
    void onLoadFinished();
    bool onLoadFailed(const std::string& failingUri, bool cancelled);
    void onNavigation(void* decision, const std::string& url, bool oursToLoad);
    // False: WebKit's own handling (show the document).
    bool onResponse(void* decision, const std::string& url, bool mainFrame);
    void onPaintMarker(int generation);
    void onNewWindow(void* decision, const std::string& url);
    void onWebProcessGone();

    // Pages alive in this process (made minus destroyed), so tests can see one never released.
    static int alive();

  private:
    // Runs `report` on the node in a later frame, unless this page has gone by then.
    void toGame(std::function<void(WebView*)> report);
    void resizeTo(int width, int height, float zoom);
    void copyDirty(SDL_Renderer* renderer);
    void beginOwnLoad(const std::string& url);
    bool isScriptCall(const std::string& url) const;
    // The page loses its web process: load the shown page again.
    bool reloadAfterCrash();

    WebView* owner_;
    OverlayMembership membership_;
    std::weak_ptr<SdlWebViewHost> host_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;

    std::string requested_;  // the URL of our own load until WebKit starts it
    std::string current_;    // the URL the load in flight reports
    std::string committed_;  // the URL of the document shown
    std::string html_;       // the markup of our last own load from a string
    bool ownLoadPending_ = false, ownLoad_ = false, htmlLoad_ = false;
    bool loading_ = false, failed_ = false, blank_ = true;
    bool refusing_ = false;  // the load in flight was refused: its failure leaves the page as it was
    bool awaitingPaint_ = false, markerDue_ = false;
    int markerGeneration_ = 0;
    int crashReloads_ = 0;
    int eventsForGame_ = 0;

    bool visible_ = false, framed_ = false, shown_ = false, scrollEnabled_ = true;
    Rect frame_;                           // world units, from the node
    Color4B shade_ = Color4B(0, 0, 0, 0);  // drawn over the page, which then takes no mouse
    SDL_Rect pixels_{0, 0, 0, 0};          // frame pixels of the last draw
    int width_ = 0, height_ = 0;           // the GTK window's size in pixels
    float zoom_ = 0;

    SdlPageTexture texture_;
    SDL_Rect dirty_{0, 0, 0, 0};
};

}  // namespace vl
