/*
 * Puts the browser's own elements over the canvas for web views and movies, and carries their
 * events back to the nodes. The installed factories create an implementation that makes its page
 * element under a fresh id, registers itself under that id and joins the shared overlay list.
 * While a node draws, it reports its rectangle; after the scene, WebOverlays::endFrame() lets each
 * element compare this with what the page last got and send only changes. Events travel the other
 * way by id, through the main-thread queue, and look the view up when they run.
 */
#include "engine/backend/web/WebNativeViews.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/backend/web/WebRenderer.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Ref.h"

namespace vl {
namespace {

EM_JS(void, vl_make_page, (int id, const char* scheme), { VL.makePage(id, UTF8ToString(scheme)); });
// The scheme is kept on the frame element itself; an id the page does not know is ignored.
EM_JS(void, vl_page_scheme, (int id, const char* scheme), {
    var frame = VL.views[id];
    if (frame) frame.velinoraScheme = UTF8ToString(scheme);
});
EM_JS(void, vl_load_page, (int id, const char* url), { VL.loadPage(id, UTF8ToString(url)); });
EM_JS(void, vl_load_page_html, (int id, const char* html), { VL.loadPageHtml(id, UTF8ToString(html)); });
// Assigning src to itself makes the iframe navigate to the same address again.
EM_JS(void, vl_page_reload, (int id), {
    var frame = VL.views[id];
    if (frame) frame.src = frame.src;
});
EM_JS(void, vl_page_evaluate, (int id, const char* script), { VL.evaluate(id, UTF8ToString(script)); });
EM_JS(void, vl_page_scrolling, (int id, int on), {
    var frame = VL.views[id];
    if (frame) frame.setAttribute("scrolling", on ? "yes" : "no");
});
EM_JS(void, vl_make_movie, (int id), { VL.makeMovie(id); });
EM_JS(void, vl_movie, (int id, const char* action, const char* value),
      { VL.movie(id, UTF8ToString(action), UTF8ToString(value)); });
EM_JS(void, vl_place_view, (int id, float x, float y, float w, float h, int shown),
      { VL.place(id, x, y, w, h, shown); });
EM_JS(void, vl_drop_view, (int id), { VL.dropView(id); });

bool sameRect(const Rect& a, const Rect& b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

// Web views and movies draw from this one counter, because the page addresses both kinds by id
// alone, for example in vl_place_view and vl_drop_view.
int nextViewId() {
    static int id = 1;
    return id++;
}

// What the page's events find by id; an event for a view gone meanwhile is dropped.
template <typename View>
std::unordered_map<int, View*>& registry() {
    // One map for each View type, so a movie's id is not found among the web views. The pointers
    // are not owned; the views add themselves when constructed and erase themselves when
    // destroyed.
    static std::unordered_map<int, View*> views;
    return views;
}

// Shared by both views: an element over the canvas, placed each frame at the node's rectangle.
class PlacedElement : public WebOverlay {
  public:
    // The list is held weakly because a node's view can outlive the backend that owns the list.
    // Without the list the element is simply not registered there, and endFrame() is not called
    // for it.
    explicit PlacedElement(std::weak_ptr<WebOverlays> overlays)
        : overlays_(std::move(overlays)), id_(nextViewId()) {
        if (auto o = overlays_.lock()) o->add(this);
    }
    // Runs after the derived destructor has erased the registry entry, so by the time the page's
    // element is dropped, queued events no longer find the view.
    ~PlacedElement() override {
        if (auto o = overlays_.lock()) o->remove(this);
        vl_drop_view(id_);
    }
    void endFrame(uint64_t, const Affine& worldToCanvas, bool away) override {
        // The node reports its rectangle while it draws: a frame that did not draw it hides it.
        bool shown = visible_ && !away && placedThisFrame_;
        // Cleared each frame, so the node must report again to stay visible. A node placed in
        // frame 5 but not drawn in frame 6 is shown by the first endFrame() and hidden by the
        // second.
        placedThisFrame_ = false;
        Rect r = worldToCanvas.applyToRect(world_);
        // Calls the page only when visibility or the canvas rectangle changed. The comparison is
        // made in canvas pixels, so a changed view transform moves the element even if the node
        // stood still.
        if (shown == shown_ && sameRect(r, placed_)) return;
        shown_ = shown;
        placed_ = r;
        vl_place_view(id_, r.getMinX(), r.getMinY(), r.size.width, r.size.height, shown ? 1 : 0);
    }

  protected:
    // Only records the rectangle, in world units; endFrame() converts it once the scene is done.
    void place(const Rect& world) {
        world_ = world;
        placedThisFrame_ = true;
    }
    void show(bool visible) { visible_ = visible; }
    int id() const { return id_; }

  private:
    std::weak_ptr<WebOverlays> overlays_;
    int id_;
    Rect world_, placed_;
    bool visible_ = false, shown_ = false, placedThisFrame_ = false;
};

// The owner is a plain pointer, used for its script scheme and its say on navigation, so the owner
// has to outlive this object.
class WebPageView : public WebViewImpl, public PlacedElement {
  public:
    WebPageView(WebView* owner, std::weak_ptr<WebOverlays> overlays)
        : PlacedElement(std::move(overlays)), owner_(owner) {
        // The base class has already assigned the id here. The element is made before the view is
        // registered under that id.
        vl_make_page(id(), owner->getJavascriptInterfaceScheme().c_str());
        registry<WebPageView>()[id()] = this;
    }
    ~WebPageView() override { registry<WebPageView>().erase(id()); }

    void loadURL(const std::string& url) override {
        // Sent again before each load, since the owner's scheme may have changed after the iframe
        // was made.
        vl_page_scheme(id(), owner_->getJavascriptInterfaceScheme().c_str());
        // The owner is asked first and can refuse the address, in which case the iframe keeps what
        // it shows.
        if (owner_->shouldStartLoading(url)) vl_load_page(id(), url.c_str());
    }
    void loadHTMLString(const std::string& html, const std::string&) override {
        vl_page_scheme(id(), owner_->getJavascriptInterfaceScheme().c_str());
        vl_load_page_html(id(), html.c_str());
    }
    void reload() override { vl_page_reload(id()); }
    void stopLoading() override {}
    void evaluateJS(const std::string& script) override { vl_page_evaluate(id(), script.c_str()); }
    void setScalesPageToFit(bool) override {}
    void setScrollEnabled(bool enabled) override { vl_page_scrolling(id(), enabled ? 1 : 0); }
    void setVisible(bool visible) override { show(visible); }
    void setFrame(const Rect& world) override { place(world); }

    WebView* owner() const { return owner_; }

  private:
    WebView* owner_;
};

// Commands go to the page as an action name and a string value, so a flag travels as "1" or an
// empty string and a position as decimal text.
class WebMovieView : public VideoPlayerImpl, public PlacedElement {
  public:
    WebMovieView(VideoPlayer* owner, std::weak_ptr<WebOverlays> overlays)
        : PlacedElement(std::move(overlays)), owner_(owner) {
        vl_make_movie(id());
        registry<WebMovieView>()[id()] = this;
    }
    ~WebMovieView() override { registry<WebMovieView>().erase(id()); }

    void setFileName(const std::string& fullPath) override {
        vl_movie(id(), "file", WebRenderer::urlOf(fullPath).c_str());
    }
    void setKeepAspectRatioEnabled(bool keep) override { vl_movie(id(), "keep", keep ? "1" : ""); }
    void setFullScreenEnabled(bool) override {}
    void play() override { vl_movie(id(), "play", ""); }
    void pause() override { vl_movie(id(), "pause", ""); }
    void resume() override { vl_movie(id(), "resume", ""); }
    void stop() override { vl_movie(id(), "stop", ""); }
    void seekTo(float seconds) override { vl_movie(id(), "seek", std::to_string(seconds).c_str()); }
    void setVisible(bool visible) override { show(visible); }
    void setFrame(const Rect& world) override { place(world); }

    VideoPlayer* owner() const { return owner_; }

  private:
    VideoPlayer* owner_;
};

// Runs `step` on the view's node at the next frame, if the view is still there then.
template <typename View, typename Step>
void atNextFrame(int id, Step step) {
    // The task captures the id and not the view. The view may be destroyed between the page's
    // event and the next frame, and the lookup then finds nothing.
    MainThreadQueue::getInstance().post([id, step] {
        auto it = registry<View>().find(id);
        if (it != registry<View>().end()) step(it->second->owner());
    });
}

}  // namespace

void WebOverlays::remove(WebOverlay* overlay) {
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
}

void WebOverlays::endFrame(uint64_t frame, const Affine& worldToCanvas, bool away) {
    // Walks a copy, so adding to the list during the loop does not invalidate the iteration; an
    // overlay added meanwhile gets its first call in the next frame.
    std::vector<WebOverlay*> copy = overlays_;
    for (WebOverlay* overlay : copy) overlay->endFrame(frame, worldToCanvas, away);
}

void installWebNativeViews(const std::shared_ptr<WebOverlays>& overlays) {
    if (!overlays) {
        WebView::setImplFactory(nullptr);
        VideoPlayer::setImplFactory(nullptr);
        return;
    }
    // The factories hold the list weakly too, so leaving them installed does not keep it alive.
    std::weak_ptr<WebOverlays> weak = overlays;
    WebView::setImplFactory([weak](WebView* owner) { return std::make_unique<WebPageView>(owner, weak); });
    VideoPlayer::setImplFactory(
        [weak](VideoPlayer* owner) { return std::make_unique<WebMovieView>(owner, weak); });
}

}  // namespace vl

extern "C" {

EMSCRIPTEN_KEEPALIVE void vl_web_page_loaded(int id, const char* url) {
    // Copied now, because the task runs after this call has returned and the page's buffer may be
    // gone by then.
    std::string loaded = url;
    vl::atNextFrame<vl::WebPageView>(id, [loaded](vl::WebView* view) {
        // Holds the node through its callback, where the game may release its own last reference
        // to it.
        vl::RefPtr<vl::WebView> keep(view);
        view->didFinishLoading(loaded);
    });
}

EMSCRIPTEN_KEEPALIVE void vl_web_page_script_call(int id, const char* url) {
    std::string call = url;
    // The script-interface URL goes the way every navigation does: to the script callback.
    vl::atNextFrame<vl::WebPageView>(id, [call](vl::WebView* view) {
        vl::RefPtr<vl::WebView> keep(view);
        view->shouldStartLoading(call);
    });
}

EMSCRIPTEN_KEEPALIVE void vl_web_movie_event(int id, int kind) {
    using Type = vl::VideoPlayer::EventType;
    // The page sends an index into this table, so its order is part of the contract with the page:
    // 3 means COMPLETED. Numbers outside 0 to 4 are dropped before the lookup.
    static const Type kKinds[] = {Type::PLAYING, Type::PAUSED, Type::STOPPED, Type::COMPLETED, Type::ERROR};
    if (kind < 0 || kind > 4) return;
    Type type = kKinds[kind];
    vl::atNextFrame<vl::WebMovieView>(id, [type](vl::VideoPlayer* player) { player->onPlayEvent(type); });
}

}  // extern "C"
