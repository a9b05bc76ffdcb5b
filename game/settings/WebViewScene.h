#pragma once
// One web page under a title bar with a back button (the staff roll). Pushed over the screen that
// opens it; leaves by popping, through the back button or the back key. Loading and its errors are
// the web view's own business: the screen shows no indicator and stays open when a page fails.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/WebView.h"

class WebViewScene : public vl::Scene {
  public:
    static constexpr const char* kScreenName = "WebViewScene";
    static constexpr const char* kBackButtonName = "button_back";
    static constexpr const char* kTitleBarImage = "web_view_title.png";
    static constexpr const char* kFont = "hiragino_std_w5.otf";
    static constexpr float kTitleFontSize = 34;

    // Null when building fails. The caller pushes it.
    static WebViewScene* createWithUrl(const std::string& title, const std::string& url);

    virtual bool initWithUrl(const std::string& title, const std::string& url);
    virtual vl::Button* getBackButton() const { return backButton.get(); }
    virtual void setBackButton(vl::Button* button) { backButton.reset(button); }

    vl::Button* createSceneEndButton();
    void onKeyReleased(vl::KeyCode code, vl::Event* event);
    // The page's view, for tests and tools.
    vl::WebView* getWebView() const { return webView; }

  private:
    vl::RefPtr<vl::Button> backButton;
    vl::WebView* webView = nullptr;  // a child of the scene
};
