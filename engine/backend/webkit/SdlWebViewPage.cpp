#include "engine/backend/webkit/SdlWebViewPage.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/webkit/SdlWebViewHost.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace vl {
namespace {

// Before the node's first draw says how large the page is.
constexpr int kFirstSide = 64;
// Loads again after the web process died, per page: a page that kills its process stays blank.
constexpr int kCrashReloads = 3;
// Resolves once WebKit has drawn the document twice: the first of those frames holds the laid-out
// page, the second begins only after the first was handed to the window. In a world of its own, so
// the page's scripts can neither see nor replace it.
constexpr char kPaintMarker[] =
    "return new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(1))));";
constexpr char kMarkerWorld[] = "velinora-paint";

int livePages = 0;

WebKitSettings* sharedSettings() {
    static WebKitSettings* settings = [] {
        WebKitSettings* s = webkit_settings_new();
        webkit_settings_set_enable_javascript(s, TRUE);
        // Without compositing, transparent areas keep the pixels of earlier paints.
        webkit_settings_set_hardware_acceleration_policy(s, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
        webkit_settings_set_enable_developer_extras(s, FALSE);
        return s;
    }();
    return settings;
}

// Nothing is written to the player's home folder: no cache, no cookies kept between runs.
WebKitWebContext* sharedContext() {
    static WebKitWebContext* context = webkit_web_context_new_ephemeral();
    return context;
}

// A decision that stays with its page until the game has answered, released in every case.
using Decision = std::shared_ptr<WebKitPolicyDecision>;
Decision keepDecision(void* decision) {
    auto* d = WEBKIT_POLICY_DECISION(g_object_ref(decision));
    return Decision(d, [](WebKitPolicyDecision* p) { g_object_unref(p); });
}

std::string schemeOf(const std::string& url) {
    // Characters a scheme may hold (a colon after anything else is no scheme).
    auto schemeChar = [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; };
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string scheme = url.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(), schemeChar)) return "";
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return scheme;
}

// The scheme only: the rest of the address is the page's text.
void logRefusal(const std::string& scheme) {
    logWarning("webview", "a page's main frame may show web addresses only: " + scheme.substr(0, 16) +
                              ": refused, the page stays");
}

bool isWebScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

// Documents a frame inside a page may show; the main frame is refused them when their response
// comes. about:blank has no response: a main frame would show it at once, so it is refused here (a
// frame's blank start is blank too); only a frame can ask for its srcdoc.
bool isFrameDocument(const std::string& url, const std::string& scheme) {
    return scheme == "data" || scheme == "blob" || url == "about:srcdoc";
}

// Script-interface URLs are answered by an empty document, so that WebKit asks about its response,
// the one place that says whether the main frame or a frame inside the page asked.
void answerScriptCall(WebKitURISchemeRequest* request, gpointer) {
    GInputStream* empty = g_memory_input_stream_new();
    webkit_uri_scheme_request_finish(request, empty, 0, "text/plain");
    g_object_unref(empty);
}

void registerScriptScheme(const std::string& scheme) {
    static std::vector<std::string> registered;
    if (std::find(registered.begin(), registered.end(), scheme) != registered.end()) return;
    registered.push_back(scheme);
    webkit_web_context_register_uri_scheme(sharedContext(), scheme.c_str(), answerScriptCall, nullptr,
                                           nullptr);
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

// Signal handlers: `data` is the page.
gboolean onDamageEvent(GtkWidget*, GdkEventExpose* event, gpointer data) {
    static_cast<SdlWebPage*>(data)->onDamage(event->area.x, event->area.y, event->area.width,
                                             event->area.height);
    return FALSE;
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* page = static_cast<SdlWebPage*>(data);
    switch (event) {
        case WEBKIT_LOAD_STARTED:
            page->onLoadStarted();
            break;
        case WEBKIT_LOAD_REDIRECTED:
            page->onLoadRedirected();
            break;
        case WEBKIT_LOAD_COMMITTED:
            page->onLoadCommitted();
            break;
        case WEBKIT_LOAD_FINISHED:
            page->onLoadFinished();
            break;
    }
}

gboolean onLoadFailedSignal(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error,
                            gpointer data) {
    bool cancelled = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
    // TRUE: no error page of WebKit's own, which would otherwise finish loading as if all went well.
    return static_cast<SdlWebPage*>(data)->onLoadFailed(failingUri ? failingUri : "", cancelled);
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data) {
    auto* page = static_cast<SdlWebPage*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
        return page->onResponse(decision, uri ? uri : "",
                                webkit_response_policy_decision_is_main_frame_main_resource(response));
    }
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string url = uri ? uri : "";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        page->onNewWindow(decision, url);
    } else {
        bool oursToLoad =
            webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER &&
            !webkit_navigation_action_is_user_gesture(action);
        page->onNavigation(decision, url, oursToLoad);
    }
    return TRUE;
}

void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    static_cast<SdlWebPage*>(data)->onWebProcessGone();
}

// The marker's answer finds its page only while the page lives.
struct MarkerToken {
    std::weak_ptr<bool> alive;
    SdlWebPage* page;
    int generation;
};

void onPaintMarkerDone(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<MarkerToken> token(static_cast<MarkerToken*>(data));
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (value) g_object_unref(value);
    g_clear_error(&error);  // a document that went meanwhile: its successor has a marker of its own
    auto alive = token->alive.lock();
    if (alive && *alive) token->page->onPaintMarker(token->generation);
}

}  // namespace

SdlWebPage::SdlWebPage(WebView* owner, std::weak_ptr<SdlOverlays> overlays,
                       std::shared_ptr<SdlWebViewHost> host)
    : owner_(owner), membership_(std::move(overlays), this), host_(host) {
    window_ = gtk_offscreen_window_new();
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_)))
        gtk_widget_set_visual(window_, rgba);
    gtk_widget_set_app_paintable(window_, TRUE);
    // Pages share one web process: each new view is related to one that lives.
    SdlWebPage* sibling = host->anyPage();
    if (sibling) {
        view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", sibling->webView(),
                                             "settings", sharedSettings(), nullptr));
    } else {
        view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", sharedContext(), "settings",
                                             sharedSettings(), nullptr));
    }
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &clear);
    // The view's request sizes the window (a window's default size would also be its least).
    gtk_widget_set_size_request(GTK_WIDGET(view_), kFirstSide, kFirstSide);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(window_, "damage-event", G_CALLBACK(onDamageEvent), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailedSignal), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), this);
    gtk_widget_show_all(window_);
    width_ = height_ = kFirstSide;
    host->addPage(this);
    ++livePages;
}

int SdlWebPage::alive() {
    return livePages;
}

SdlWebPage::~SdlWebPage() {
    *alive_ = false;
    if (auto host = host_.lock()) host->removePage(this);
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
    gtk_widget_destroy(window_);  // the view goes with its window
    --livePages;
}

void SdlWebPage::dropTexture() {
    texture_.drop();
}

void SdlWebPage::toGame(std::function<void(WebView*)> report) {
    ++eventsForGame_;
    std::weak_ptr<bool> alive = alive_;
    WebView* owner = owner_;
    MainThreadQueue::getInstance().post([this, alive, owner, report] {
        auto a = alive.lock();
        if (!a || !*a) return;
        --eventsForGame_;
        report(owner);
    });
    if (auto host = host_.lock()) host->noteActivity();
}

void SdlWebPage::beginOwnLoad(const std::string& url) {
    requested_ = url;
    ownLoadPending_ = true;
    loading_ = true;  // until WebKit says otherwise, so a wait does not end before the load starts
    failed_ = false;
}

void SdlWebPage::loadURL(const std::string& url) {
    beginOwnLoad(url);
    htmlLoad_ = false;
    webkit_web_view_load_uri(view_, url.c_str());
}

void SdlWebPage::loadHTMLString(const std::string& html, const std::string& baseURL) {
    beginOwnLoad(baseURL);
    htmlLoad_ = true;
    html_ = html;
    webkit_web_view_load_html(view_, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
}

void SdlWebPage::reload() {
    if (current_.empty()) return;
    beginOwnLoad(current_);
    webkit_web_view_reload(view_);
}

void SdlWebPage::stopLoading() {
    webkit_web_view_stop_loading(view_);
}

void SdlWebPage::evaluateJS(const std::string& script) {
    // Fire and forget: a script whose last value cannot be sent back (a function) must still run.
    webkit_web_view_evaluate_javascript(view_, script.c_str(), gssize(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    if (auto host = host_.lock()) host->noteActivity();  // the script may navigate
}

void SdlWebPage::setFrame(const Rect& world) {
    frame_ = world;
    framed_ = true;
}

void SdlWebPage::onDamage(int x, int y, int w, int h) {
    dirty_ = unite(dirty_, SDL_Rect{x, y, w, h});
    if (auto host = host_.lock()) host->noteActivity();
}

void SdlWebPage::onLoadStarted() {
    loading_ = true;
    failed_ = false;
    refusing_ = false;
    const char* uri = webkit_web_view_get_uri(view_);
    current_ = ownLoadPending_ ? requested_ : (uri ? uri : "");
    ownLoad_ = ownLoadPending_;
    ownLoadPending_ = false;
    if (auto host = host_.lock()) host->noteActivity();
}

void SdlWebPage::onLoadRedirected() {
    if (const char* uri = webkit_web_view_get_uri(view_)) current_ = uri;
}

void SdlWebPage::onLoadCommitted() {
    blank_ = false;
    committed_ = current_;
    awaitingPaint_ = true;
    ++markerGeneration_;  // a marker asked of the document before answers for nothing now
}

void SdlWebPage::onLoadFinished() {
    loading_ = false;
    if (failed_) return;  // the failure was reported; this finish belongs to no page
    markerDue_ = true;
    sendPaintMarkerIfDue();
    std::string url = current_;
    toGame([url](WebView* owner) { owner->didFinishLoading(url); });
}

bool SdlWebPage::onLoadFailed(const std::string& failingUri, bool cancelled) {
    if (refusing_) {
        // The refused document never showed: the page is the one before, and so is its URL.
        refusing_ = false;
        loading_ = false;
        failed_ = true;  // the finish that follows belongs to no page
        current_ = committed_;
        return TRUE;
    }
    // A load replaced by another one, or stopped, is no failure of the page.
    if (cancelled) return TRUE;
    failed_ = true;
    blank_ = true;
    awaitingPaint_ = false;
    std::string url = current_.empty() ? failingUri : current_;
    toGame([url](WebView* owner) { owner->didFailLoading(url); });
    return TRUE;
}

bool SdlWebPage::isScriptCall(const std::string& url) const {
    const std::string& scheme = owner_->getJavascriptInterfaceScheme();
    return !scheme.empty() && schemeOf(url) == scheme;
}

void SdlWebPage::onNavigation(void* decision, const std::string& url, bool oursToLoad) {
    auto* policy = WEBKIT_POLICY_DECISION(decision);
    if (oursToLoad && ownLoadPending_) {
        webkit_policy_decision_use(policy);
        return;
    }
    const std::string scheme = schemeOf(url);
    if (isScriptCall(url)) {
        // Which frame asks is known only at the response (onResponse).
        registerScriptScheme(scheme);
        webkit_policy_decision_use(policy);
        return;
    }
    if (isFrameDocument(url, scheme)) {
        webkit_policy_decision_use(policy);
        return;
    }
    if (!isWebScheme(scheme)) {
        logRefusal(scheme);
        webkit_policy_decision_ignore(policy);
        return;
    }
    Decision kept = keepDecision(decision);
    toGame([kept, url](WebView* owner) {
        if (owner->shouldStartLoading(url))
            webkit_policy_decision_use(kept.get());
        else
            webkit_policy_decision_ignore(kept.get());
    });
}

bool SdlWebPage::onResponse(void* decision, const std::string& url, bool mainFrame) {
    auto* policy = WEBKIT_POLICY_DECISION(decision);
    const std::string scheme = schemeOf(url);
    if (!mainFrame) {
        if (!isScriptCall(url)) return false;
        logWarning("webview",
                   "a frame inside a page called " + scheme + ": calls are the page's own: ignored");
        webkit_policy_decision_ignore(policy);
        return true;
    }
    if (ownLoad_ || isWebScheme(scheme)) return false;
    refusing_ = true;
    webkit_policy_decision_ignore(policy);
    if (isScriptCall(url))
        toGame([url](WebView* owner) { owner->shouldStartLoading(url); });
    else
        logRefusal(scheme);
    return true;
}

void SdlWebPage::onNewWindow(void* decision, const std::string& url) {
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
    // Any frame may ask for a new window: a script-interface URL that way is nobody's call.
    if (isScriptCall(url)) return;
    if (auto host = host_.lock()) host->openInBrowser(url);
}

void SdlWebPage::sendPaintMarkerIfDue() {
    if (!markerDue_ || loading_ || blank_) return;
    // The document gets the size the node asked for first.
    if (gtk_widget_get_allocated_width(window_) != width_ ||
        gtk_widget_get_allocated_height(window_) != height_)
        return;
    markerDue_ = false;
    auto* token = new MarkerToken{alive_, this, markerGeneration_};
    webkit_web_view_call_async_javascript_function(view_, kPaintMarker, -1, nullptr, kMarkerWorld, nullptr,
                                                   nullptr, onPaintMarkerDone, token);
}

void SdlWebPage::onPaintMarker(int generation) {
    if (generation != markerGeneration_ || markerDue_) return;  // asked again since
    awaitingPaint_ = false;
    dirty_ = SDL_Rect{0, 0, width_, height_};  // copy what WebKit painted by now, all of it
    if (auto host = host_.lock()) host->noteActivity();
}

bool SdlWebPage::reloadAfterCrash() {
    if (crashReloads_ >= kCrashReloads || (current_.empty() && !htmlLoad_)) return false;
    ++crashReloads_;
    blank_ = true;
    std::string url = current_;
    beginOwnLoad(url);
    if (htmlLoad_)
        webkit_web_view_load_html(view_, html_.c_str(), url.empty() ? nullptr : url.c_str());
    else
        webkit_web_view_load_uri(view_, url.c_str());
    return true;
}

void SdlWebPage::onWebProcessGone() {
    // What the page showed, or was loading, went with the process; a new one shows it again.
    bool hadPage = !blank_ || loading_;
    loading_ = false;
    awaitingPaint_ = false;
    markerDue_ = false;
    ++markerGeneration_;
    refusing_ = false;
    if (!hadPage) return;
    if (reloadAfterCrash()) return;
    blank_ = true;
    std::string url = current_;
    toGame([url](WebView* owner) { owner->didFailLoading(url); });
}

bool SdlWebPage::settled() const {
    if (busy() || eventsForGame_ > 0) return false;
    // A shown page is settled once its texture holds what GTK painted.
    return !shown_ || blank_ || (texture_.filled() && dirty_.w <= 0);
}

bool SdlWebPage::shownAt(Vec2 p) const {
    return shown_ && shade_.a == 0 && p.x >= pixels_.x && p.y >= pixels_.y && p.x < pixels_.x + pixels_.w &&
           p.y < pixels_.y + pixels_.h;
}

void SdlWebPage::resizeTo(int width, int height, float zoom) {
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        gtk_widget_set_size_request(GTK_WIDGET(view_), width, height);
        gtk_window_resize(GTK_WINDOW(window_), width, height);
        dropTexture();
        // The document is laid out anew at its new size and painted again.
        awaitingPaint_ = !blank_;
        markerDue_ = !blank_;
        ++markerGeneration_;
    }
    if (zoom != zoom_) {
        // A CSS pixel is one design unit, as on the phone, whatever the window's scale.
        zoom_ = zoom;
        webkit_web_view_set_zoom_level(view_, zoom);
    }
}

void SdlWebPage::copyDirty(SDL_Renderer* renderer) {
    int allocatedW = gtk_widget_get_allocated_width(window_),
        allocatedH = gtk_widget_get_allocated_height(window_);
    if (allocatedW != width_ || allocatedH != height_) return;  // GTK has not taken the new size yet
    cairo_surface_t* surface = gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(window_));
    if (!surface) return;
    SDL_Rect whole{0, 0, width_, height_};
    SDL_Rect area = whole;
    if (texture_.filled() && !SDL_IntersectRect(&dirty_, &whole, &area)) {
        dirty_ = SDL_Rect{0, 0, 0, 0};
        return;
    }
    cairo_rectangle_int_t region{area.x, area.y, area.w, area.h};
    cairo_surface_t* image = cairo_surface_map_to_image(surface, &region);
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        cairo_format_t format = cairo_image_surface_get_format(image);
        if (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)
            texture_.copy(renderer, width_, height_, area, cairo_image_surface_get_data(image),
                          cairo_image_surface_get_stride(image), format == CAIRO_FORMAT_ARGB32);
    }
    cairo_surface_unmap_image(surface, image);
    dirty_ = SDL_Rect{0, 0, 0, 0};
}

void SdlWebPage::drawOver(SdlRenderer& renderer) {
    // A view whose node was not drawn this frame (an ancestor is hidden) is not shown.
    bool show = visible_ && framed_;
    framed_ = false;
    shown_ = false;
    auto host = host_.lock();
    if (!show || !host) return;
    const Affine& toFrame = host->worldToFrame();
    Rect px = toFrame.applyToRect(frame_);
    int x0 = int(std::lround(px.getMinX())), y0 = int(std::lround(px.getMinY()));
    int x1 = int(std::lround(px.getMaxX())), y1 = int(std::lround(px.getMaxY()));
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
    resizeTo(x1 - x0, y1 - y0, std::hypot(toFrame.a, toFrame.b));
    pixels_ = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    shown_ = true;
    sendPaintMarkerIfDue();
    if (dirty_.w > 0 || !texture_.filled()) copyDirty(renderer.sdl());
    if (blank_ || !texture_.filled()) return;
    // Drawn at exactly the pixels the page was rendered for.
    Rect world = toFrame.inverse().applyToRect(
        Rect(float(pixels_.x), float(pixels_.y), float(pixels_.w), float(pixels_.h)));
    uint64_t& contentId = texture_.contentId();
    if (!contentId) contentId = renderer.newContentId();
    renderer.drawTexture(texture_.texture(), contentId, world, Color4B(255, 255, 255, 255));
    if (shade_.a > 0) renderer.drawSolid(Affine::identity(), world, shade_);
}

void SdlWebPage::sendButton(bool pressed, Vec2 p) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view_));
    if (!window) return;
    GdkEvent* event = gdk_event_new(pressed ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE);
    event->button.window = GDK_WINDOW(g_object_ref(window));
    event->button.time = guint32(g_get_monotonic_time() / 1000);
    event->button.x = event->button.x_root = p.x - pixels_.x;
    event->button.y = event->button.y_root = p.y - pixels_.y;
    event->button.button = 1;
    event->button.state = pressed ? 0 : GDK_BUTTON1_MASK;
    gdk_event_set_device(event,
                         gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
    gtk_widget_event(GTK_WIDGET(view_), event);
    gdk_event_free(event);
}

void SdlWebPage::sendMotion(Vec2 p, bool buttonHeld) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view_));
    if (!window) return;
    GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
    event->motion.window = GDK_WINDOW(g_object_ref(window));
    event->motion.time = guint32(g_get_monotonic_time() / 1000);
    event->motion.x = event->motion.x_root = p.x - pixels_.x;
    event->motion.y = event->motion.y_root = p.y - pixels_.y;
    event->motion.state = buttonHeld ? GDK_BUTTON1_MASK : 0;
    gdk_event_set_device(event,
                         gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
    gtk_widget_event(GTK_WIDGET(view_), event);
    gdk_event_free(event);
}

bool SdlWebPage::sendScroll(Vec2 p, float dx, float dy) {
    if (!scrollEnabled_) return false;
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view_));
    if (!window) return false;
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    event->scroll.window = GDK_WINDOW(g_object_ref(window));
    event->scroll.time = guint32(g_get_monotonic_time() / 1000);
    event->scroll.x = event->scroll.x_root = p.x - pixels_.x;
    event->scroll.y = event->scroll.y_root = p.y - pixels_.y;
    // SDL's wheel is positive away from the player and to the right; GTK's deltas point down and right.
    event->scroll.direction = GDK_SCROLL_SMOOTH;
    event->scroll.delta_x = dx;
    event->scroll.delta_y = -dy;
    gdk_event_set_device(event,
                         gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
    gtk_widget_event(GTK_WIDGET(view_), event);
    gdk_event_free(event);
    return true;
}

}  // namespace vl
