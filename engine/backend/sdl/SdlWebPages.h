#pragma once
// Real web pages in the window, as the backend sees them. GTK and WebKitGTK (two hundred libraries
// and tens of megabytes) live in a module of their own, libvelinora_webpages.so beside the program,
// opened when the first page is made on a display, as FFmpeg is for the first movie: a run that
// shows no page loads none of it. The module is the host (engine/backend/webkit/SdlWebViewHost.h);
// the program reaches it only through this interface.
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlOverlays.h"
#include "engine/core/Types.h"
#include "engine/ui/WebView.h"

namespace vl {

class SdlWebPages {
  public:
    // Opens a link that asked for a new window (target "_blank", window.open) outside the game.
    using BrowserOpener = std::function<void(const std::string& url)>;

    // Opens the module and starts GTK there; null when either cannot (no display, no module), said
    // in the log. An empty opener hands links to the desktop.
    static std::shared_ptr<SdlWebPages> open(const BrowserOpener& opener);
    // Starts loading the module's libraries on a worker thread, so that open() on the main thread
    // later has only GTK to start. The window calls it once its first frame is out.
    static void preload();
    // Pages alive in this process (made minus destroyed); 0 while the module was never opened.
    static int pagesAlive();

    virtual ~SdlWebPages() = default;

    virtual std::unique_ptr<WebViewImpl> makeView(WebView* owner, std::weak_ptr<SdlOverlays> overlays) = 0;
    // Start of a frame: how design units map to frame pixels this frame, then what GTK and WebKit
    // have ready (their callbacks reach the game through the main-thread queue).
    virtual void beginFrame(const Affine& worldToFrame) = 0;

    // The mouse in frame pixels. A press on a page shown in the last frame goes to that page, and so
    // do its moves and its release: the answer is true and the game gets none of them. Moves with no
    // button down reach the page under the pointer as hovering and answer false.
    virtual bool pointerDown(Vec2 framePixel) = 0;
    virtual bool pointerMoved(Vec2 framePixel) = 0;
    virtual bool pointerUp(Vec2 framePixel) = 0;
    // A wheel turn over a page that scrolls; true when a page took it.
    virtual bool wheel(Vec2 framePixel, float dx, float dy) = 0;

    // Blocks on GLib (no frames) until the game has a page event waiting, or every page is idle: no
    // load in flight and each loaded page painted, with nothing new for a short quiet time. False
    // when `timeoutSeconds` passed first.
    virtual bool waitForPages(double timeoutSeconds) = 0;
    // True when every page is settled (its loaded document painted into its texture) and all were
    // quiet for a short time.
    virtual bool pagesSettled() const = 0;
};

// The module's entries, by these names.
extern "C" {
// Starts GTK and makes the host into `out`; leaves it null when GTK cannot start here.
using SdlWebPagesStart = void (*)(const SdlWebPages::BrowserOpener& opener,
                                  std::shared_ptr<SdlWebPages>& out);
using SdlWebPagesAlive = int (*)();
}
inline constexpr char kSdlWebPagesStart[] = "velinora_web_pages_start";
inline constexpr char kSdlWebPagesAlive[] = "velinora_web_pages_alive";
inline constexpr char kSdlWebPagesModule[] = "libvelinora_webpages.so";

}  // namespace vl
