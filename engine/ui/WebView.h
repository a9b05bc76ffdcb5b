#pragma once
// A web page over a rectangle of the screen. The node holds the page's place in the layout; the
// page itself is shown by a backend implementation made through the registered factory (the
// headless one unless a backend registers its own). Implementations report navigation and loading
// back to the node on the main thread.
//
// Script interface: when a scheme is set, a navigation to a URL of that scheme ("ccjs://close")
// is not loaded; the URL goes to the script-interface callback instead.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/NativeView.h"

namespace vl {

class WebView;

// What a backend provides for one web view.
class WebViewImpl : public NativeViewImpl {
  public:
    virtual void loadURL(const std::string& url) = 0;
    virtual void loadHTMLString(const std::string& html, const std::string& baseURL) = 0;
    virtual void reload() = 0;
    virtual void stopLoading() = 0;
    virtual void evaluateJS(const std::string& script) = 0;
    virtual void setScalesPageToFit(bool fit) = 0;
    virtual void setScrollEnabled(bool enabled) = 0;
    // Given before each frame: a colour to draw over the page (alpha 0: none), as a veil over the
    // screen darkens the game. A shaded page takes no pointer input.
    virtual void setShade(const Color4B&) {}
};

// A node over the whole screen that the web pages, which float above the scene as native views
// do, must give way to: a full-screen panel, a veil. While it is on screen and visible, every page
// outside it is drawn with its shade over it and takes no pointer input; under an opaque shade a
// page is not shown at all.
class PageCover : public Node {
  public:
    void setShade(const Color4B& shade) { shade_ = shade; }
    const Color4B& getShade() const { return shade_; }
    void onEnter() override;
    void onExit() override;

    // The shade over `page`: that of the most opaque cover on screen that `page` is not inside of
    // (alpha 0 when there is none).
    static Color4B shadeOver(const Node* page);

  private:
    Color4B shade_;
};

class WebView : public NativeView {
  public:
    using ImplFactory = std::function<std::unique_ptr<WebViewImpl>(WebView* owner)>;
    // nullptr restores the headless implementation.
    static void setImplFactory(ImplFactory factory);

    using UrlCallback = std::function<void(WebView* sender, const std::string& url)>;
    using ShouldStartCallback = std::function<bool(WebView* sender, const std::string& url)>;

    // Null when the backend cannot make a web view.
    static WebView* create();
    // Makes the backend's view; subclasses call it first.
    virtual bool init();
    ~WebView() override;

    void loadURL(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseURL = "");
    void reload();
    void stopLoading();
    void evaluateJS(const std::string& script);
    // The last URL asked to load.
    const std::string& getURL() const { return url_; }
    void setScalesPageToFit(bool fit);
    bool getScalesPageToFit() const { return scalesPageToFit_; }
    void setScrollEnabled(bool enabled);
    bool isScrollEnabled() const { return scrollEnabled_; }
    // Same switch under the name some callers use.
    void setBounces(bool bounces) { setScrollEnabled(bounces); }

    void setJavascriptInterfaceScheme(const std::string& scheme);
    const std::string& getJavascriptInterfaceScheme() const { return scheme_; }
    void setOnShouldStartLoading(const ShouldStartCallback& callback) { onShouldStart_ = callback; }
    void setOnDidFinishLoading(const UrlCallback& callback) { onDidFinish_ = callback; }
    void setOnDidFailLoading(const UrlCallback& callback) { onDidFail_ = callback; }
    void setOnJSCallback(const UrlCallback& callback) { onJSCallback_ = callback; }

    // From the implementation, on the main thread. shouldStartLoading answers whether to load;
    // script-interface URLs go to the script callback and answer false.
    bool shouldStartLoading(const std::string& url);
    void didFinishLoading(const std::string& url);
    void didFailLoading(const std::string& url);

    WebViewImpl* getImpl() const { return impl_.get(); }
    // Web view nodes alive in this process (made minus destroyed), so tests can see one never released.
    static int alive();

    // No frame for the page under an opaque cover; else the cover's shade, then the frame.
    void draw(Renderer& renderer, const Affine& toWorld) override;

    WebView();

  private:
    std::unique_ptr<WebViewImpl> impl_;
    std::string url_, scheme_;
    bool scalesPageToFit_ = false, scrollEnabled_ = true;
    ShouldStartCallback onShouldStart_;
    UrlCallback onDidFinish_, onDidFail_, onJSCallback_;

    NativeViewImpl* nativeImpl() const override { return impl_.get(); }
};

// The headless implementation: records what it was asked and lets a test play the page's part.
class HeadlessWebView : public WebViewImpl {
  public:
    explicit HeadlessWebView(WebView* owner) : owner_(owner) {}
    // The headless implementation behind `view`, or nullptr when another backend made it.
    static HeadlessWebView* of(WebView* view);

    void loadURL(const std::string& url) override { loaded.push_back(url); }
    void loadHTMLString(const std::string& html, const std::string& baseURL) override {
        loaded.push_back("html:" + baseURL + ":" + html);
    }
    void reload() override { ++reloads; }
    void stopLoading() override { ++stops; }
    void evaluateJS(const std::string& script) override { scripts.push_back(script); }
    void setScalesPageToFit(bool fit) override { scalesPageToFit = fit; }
    void setScrollEnabled(bool enabled) override { scrollEnabled = enabled; }
    void setVisible(bool v) override { visible = v; }
    void setFrame(const Rect& world) override { frame = world; }
    void setShade(const Color4B& c) override { shade = c; }

    // The page finished or failed loading `url`.
    void simulateFinishLoading(const std::string& url);
    void simulateFailLoading(const std::string& url);
    // The page navigates to `url` (a link, a script): loaded unless refused or a script-interface URL.
    void simulateNavigation(const std::string& url);

    std::vector<std::string> loaded, scripts;
    int reloads = 0, stops = 0;
    bool scalesPageToFit = false, scrollEnabled = true, visible = false;
    Rect frame;
    Color4B shade = Color4B(0, 0, 0, 0);

  private:
    WebView* owner_;
};

}  // namespace vl
