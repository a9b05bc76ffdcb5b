#include "engine/backend/webkit/SdlWebViewHost.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>

#include "engine/backend/webkit/SdlWebViewPage.h"
#include "engine/core/Log.h"

namespace vl {
namespace {

// GLib sources dispatched per frame at most, so a busy page cannot hold a frame up.
constexpr int kDispatchesPerFrame = 64;
// How long pages must stay quiet (no paint, no load event) before a wait counts them as settled.
constexpr int64_t kQuietUs = 150 * 1000;

bool startGtk() {
    static bool started = false;
    if (started) return true;
    // GTK would otherwise switch the process to the user's locale, and number parsing with it.
    gtk_disable_setlocale();
    // Pages are composited with GL, which without a GPU driver is Mesa's llvmpipe: left to itself it
    // runs a thread per core, here and in the web process, whose hand-overs cost more than a small
    // page's drawing. One thread, unless the player's environment says otherwise.
    setenv("LP_NUM_THREADS", "1", 0);
    started = gtk_init_check(nullptr, nullptr);
    return started;
}

bool isWebAddress(const std::string& url) {
    auto starts = [&url](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    return starts("http://") || starts("https://");
}

void openWithDesktop(const std::string& url) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
        logWarning("webview", "cannot open " + url + " in the browser: " + (error ? error->message : "?"));
        g_clear_error(&error);
    }
}

gboolean wakeUp(gpointer) {
    return G_SOURCE_REMOVE;
}

}  // namespace

std::shared_ptr<SdlWebViewHost> SdlWebViewHost::start(BrowserOpener opener) {
    if (!startGtk()) return nullptr;
    return std::shared_ptr<SdlWebViewHost>(new SdlWebViewHost(std::move(opener)));
}

SdlWebViewHost::SdlWebViewHost(BrowserOpener opener) : opener_(std::move(opener)) {
    if (!opener_) opener_ = openWithDesktop;
}

SdlWebViewHost::~SdlWebViewHost() {
    // Pages that outlive the window lose their textures with the renderer.
    for (SdlWebPage* page : pages_) page->dropTexture();
}

std::unique_ptr<WebViewImpl> SdlWebViewHost::makeView(WebView* owner, std::weak_ptr<SdlOverlays> overlays) {
    return std::make_unique<SdlWebPage>(owner, std::move(overlays), shared_from_this());
}

void SdlWebViewHost::addPage(SdlWebPage* page) {
    pages_.push_back(page);
}

void SdlWebViewHost::removePage(SdlWebPage* page) {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    if (captured_ == page) captured_ = nullptr;
    if (hovered_ == page) hovered_ = nullptr;
}

bool SdlWebViewHost::ownsPage(const SdlWebPage* page) const {
    return page && std::find(pages_.begin(), pages_.end(), page) != pages_.end();
}

void SdlWebViewHost::beginFrame(const Affine& worldToFrame) {
    worldToFrame_ = worldToFrame;
    for (int i = 0; i < kDispatchesPerFrame && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    askForPaintMarkers();
}

void SdlWebViewHost::askForPaintMarkers() {
    std::vector<SdlWebPage*> pages = pages_;
    for (SdlWebPage* page : pages) page->sendPaintMarkerIfDue();
}

void SdlWebViewHost::noteActivity() {
    lastActivityUs_ = g_get_monotonic_time();
}

void SdlWebViewHost::openInBrowser(const std::string& url) const {
    // A page is outside input: only web addresses leave the game.
    if (!isWebAddress(url)) {
        logWarning("webview", "not opening " + url + ": not a web address");
        return;
    }
    opener_(url);
}

SdlWebPage* SdlWebViewHost::pageAt(Vec2 p) const {
    // The last page drawn is on top.
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it)
        if ((*it)->shownAt(p)) return *it;
    return nullptr;
}

bool SdlWebViewHost::pointerDown(Vec2 p) {
    SdlWebPage* page = pageAt(p);
    if (!page) return false;
    captured_ = page;
    noteActivity();  // the page answers later, from its web process
    page->sendMotion(p, false);
    page->sendButton(true, p);
    return true;
}

bool SdlWebViewHost::pointerMoved(Vec2 p) {
    if (ownsPage(captured_)) {
        captured_->sendMotion(p, true);
        return true;
    }
    SdlWebPage* page = pageAt(p);
    if (page) page->sendMotion(p, false);
    hovered_ = page;
    return false;
}

bool SdlWebViewHost::pointerUp(Vec2 p) {
    SdlWebPage* page = captured_;
    captured_ = nullptr;
    if (!ownsPage(page)) return false;
    noteActivity();
    page->sendButton(false, p);
    return true;
}

bool SdlWebViewHost::wheel(Vec2 p, float dx, float dy) {
    SdlWebPage* page = pageAt(p);
    if (!page || !page->sendScroll(p, dx, dy)) return false;
    noteActivity();
    return true;
}

bool SdlWebViewHost::pagesSettled() const {
    return g_get_monotonic_time() - lastActivityUs_ >= kQuietUs &&
           std::all_of(pages_.begin(), pages_.end(), [](const SdlWebPage* page) { return page->settled(); });
}

bool SdlWebViewHost::waitForPages(double timeoutSeconds) {
    const int64_t deadline = g_get_monotonic_time() + int64_t(timeoutSeconds * 1e6);
    for (;;) {
        bool forGame = std::any_of(pages_.begin(), pages_.end(),
                                   [](const SdlWebPage* page) { return page->hasEventsForGame(); });
        if (forGame) return true;
        int64_t now = g_get_monotonic_time();
        bool idle =
            std::none_of(pages_.begin(), pages_.end(), [](const SdlWebPage* page) { return page->busy(); });
        if (idle && now - lastActivityUs_ >= kQuietUs) return true;
        if (now >= deadline) return false;
        int64_t wake = idle ? std::min(deadline, lastActivityUs_ + kQuietUs) : deadline;
        // Something to wake the blocking iteration when nothing else does.
        GSource* timer = g_timeout_source_new(guint(std::max<int64_t>(1, (wake - now) / 1000 + 1)));
        g_source_set_callback(timer, wakeUp, nullptr, nullptr);
        g_source_attach(timer, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        g_source_destroy(timer);
        g_source_unref(timer);
        askForPaintMarkers();  // GTK may have given a page its size meanwhile
    }
}

}  // namespace vl
