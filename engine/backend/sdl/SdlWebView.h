#pragma once
// The desktop web view: no page renderer yet, so a framed panel that shows the URL it was asked to
// load. Loading "finishes" in the next frame, so flows that wait for a page go on.
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlOverlays.h"
#include "engine/ui/WebView.h"

namespace vl {

class SdlWebView : public WebViewImpl, public SdlOverlay {
  public:
    SdlWebView(WebView* owner, std::weak_ptr<SdlOverlays> overlays);
    ~SdlWebView() override;

    void loadURL(const std::string& url) override;
    void loadHTMLString(const std::string& html, const std::string& baseURL) override;
    void reload() override;
    void stopLoading() override {}
    void evaluateJS(const std::string&) override {}
    void setScalesPageToFit(bool) override {}
    void setScrollEnabled(bool) override {}
    void setVisible(bool visible) override { visible_ = visible; }
    void setFrame(const Rect& world) override;
    void setShade(const Color4B& shade) override { shade_ = shade; }
    void drawOver(SdlRenderer& renderer) override;

    const std::string& shownText() const { return shown_; }

  private:
    void finishLater(const std::string& url);

    WebView* owner_;
    OverlayMembership membership_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string shown_, font_;
    Rect frame_;
    Color4B shade_ = Color4B(0, 0, 0, 0);
    bool visible_ = false, framed_ = false;
};

}  // namespace vl
