/*
 * Relays a web view node's requests to a backend view, filters the page's navigations, and works
 * out how covers in the scene shade the page. init has to run first, as the later calls go through
 * the object it makes. Navigations come back through shouldStartLoading, whose answer tells the
 * backend whether to load. Covers keep themselves in a shared list between onEnter and onExit, and
 * each draw asks that list for the strongest shade before the backend gets its frame.
 */
#include "engine/ui/WebView.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace vl {
namespace {

WebView::ImplFactory& factory() {
    static WebView::ImplFactory f;
    return f;
}

std::string lowercase(std::string s) {
    // tolower is undefined for most negative values, which bytes above 127 can be as plain char,
    // hence the unsigned parameter.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// "ccjs://close" -> "ccjs"; "" when the URL has no scheme.
std::string schemeOf(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        // A colon further on in a relative address marks no scheme: in "page?t=1:2" the '?' ends
        // the search with "".
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
    }
    return lowercase(url.substr(0, colon));
}

int liveViews = 0;

}  // namespace

void WebView::setImplFactory(ImplFactory f) {
    factory() = std::move(f);
}

WebView::WebView() {
    ++liveViews;
}

WebView::~WebView() {
    --liveViews;
}

int WebView::alive() {
    return liveViews;
}

WebView* WebView::create() {
    return makeInit<WebView>();
}

bool WebView::init() {
    if (factory()) {
        impl_ = factory()(this);
    } else {
        impl_ = std::make_unique<HeadlessWebView>(this);
    }
    if (!impl_) {
        logWarning("webview", "the backend could not make a web view");
        return false;
    }
    impl_->setVisible(false);
    return true;
}

void WebView::loadURL(const std::string& url) {
    url_ = url;
    impl_->loadURL(url);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    url_ = baseURL;
    impl_->loadHTMLString(html, baseURL);
}

void WebView::reload() {
    impl_->reload();
}

void WebView::stopLoading() {
    impl_->stopLoading();
}

void WebView::evaluateJS(const std::string& script) {
    impl_->evaluateJS(script);
}

void WebView::setScalesPageToFit(bool fit) {
    scalesPageToFit_ = fit;
    impl_->setScalesPageToFit(fit);
}

void WebView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    impl_->setScrollEnabled(enabled);
}

void WebView::setJavascriptInterfaceScheme(const std::string& scheme) {
    scheme_ = lowercase(scheme);
}

bool WebView::shouldStartLoading(const std::string& url) {
    RefPtr<WebView> keep(this);  // the callback may remove the view ("close")
    if (!scheme_.empty() && schemeOf(url) == scheme_) {
        if (onJSCallback_) {
            auto callback = onJSCallback_;
            callback(this, url);
        }
        return false;
    }
    if (!onShouldStart_) return true;
    auto callback = onShouldStart_;
    return callback(this, url);
}

void WebView::didFinishLoading(const std::string& url) {
    RefPtr<WebView> keep(this);
    if (onDidFinish_) {
        auto callback = onDidFinish_;
        callback(this, url);
    }
}

void WebView::didFailLoading(const std::string& url) {
    RefPtr<WebView> keep(this);
    if (onDidFail_) {
        auto callback = onDidFail_;
        callback(this, url);
    }
}

void WebView::draw(Renderer& renderer, const Affine& toWorld) {
    const Color4B shade = PageCover::shadeOver(this);
    if (shade.a == 255) return;  // no frame: the page is not shown
    impl_->setShade(shade);
    NativeView::draw(renderer, toWorld);
}

namespace {

// The covers on screen, in the order they came.
std::vector<const PageCover*>& covers() {
    static std::vector<const PageCover*> list;
    return list;
}

// The walk starts at the node itself, so a node counts as inside itself; a null node is inside
// nothing.
bool isInside(const Node* node, const Node* ancestor) {
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

}  // namespace

void PageCover::onEnter() {
    Node::onEnter();
    // The list holds plain pointers, so onExit must take the cover out before it is destroyed.
    covers().push_back(this);
}

void PageCover::onExit() {
    auto& list = covers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    Node::onExit();
}

Color4B PageCover::shadeOver(const Node* page) {
    Color4B strongest(0, 0, 0, 0);
    // Shades do not add up: with alphas 100, 180 and 180 the second wins, since a tie keeps the
    // cover that came first.
    for (const PageCover* cover : covers())
        if (cover->isVisibleInTree() && !isInside(page, cover) && cover->shade_.a > strongest.a)
            strongest = cover->shade_;
    return strongest;
}

HeadlessWebView* HeadlessWebView::of(WebView* view) {
    return view ? dynamic_cast<HeadlessWebView*>(view->getImpl()) : nullptr;
}

void HeadlessWebView::simulateFinishLoading(const std::string& url) {
    // Nothing in this object is touched after the call, as a callback that removes the view may
    // destroy it.
    owner_->didFinishLoading(url);
}

void HeadlessWebView::simulateFailLoading(const std::string& url) {
    owner_->didFailLoading(url);
}

void HeadlessWebView::simulateNavigation(const std::string& url) {
    RefPtr<WebView> keep(owner_);  // a callback that removes the view must not destroy this mid-call
    if (owner_->shouldStartLoading(url)) loaded.push_back(url);
}

}  // namespace vl
