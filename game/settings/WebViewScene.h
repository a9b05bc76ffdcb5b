#pragma once
// One web page inside the app under a title bar with a back button; the staff roll is shown this
// way. Pushed over the screen that opens it; the back button or the back key pops it. Loading and
// load errors are the page's own business: the screen shows no indicator and stays open either way.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/WebView.h"

class WebViewScene : public vl::Scene {
  public:
    static constexpr const char* kScreenName = "WebViewScene";
    static constexpr const char* kBackButtonName = "button_back";
    static constexpr const char* kStaffRollTitle = "スタッフロール";
    static constexpr const char* kStaffRollPath = "/velinora/other/staffloal.html";

    // Null when building fails. The caller pushes the scene.
    static WebViewScene* createWithUrl(const std::string& title, const std::string& url);
    // The staff-roll page: the configured server base followed by kStaffRollPath.
    static std::string staffRollUrl();
    // Pushes the staff roll over the running screen; false when the screen could not be built.
    static bool pushStaffRoll();

    virtual bool initWithUrl(const std::string& title, const std::string& url);
    virtual vl::Button* getBackButton() const { return backButton.get(); }
    virtual void setBackButton(vl::Button* button) { backButton.reset(button); }

    vl::Button* createSceneEndButton();
    void onKeyReleased(vl::KeyCode code, vl::Event* event);

    // The page and the title, for the screens' tests; the page is null when the backend could not
    // make a web view.
    vl::WebView* getWebView() const { return webView.get(); }
    vl::Label* getTitleLabel() const { return titleLabel.get(); }

  private:
    vl::RefPtr<vl::Button> backButton;
    vl::RefPtr<vl::WebView> webView;
    vl::RefPtr<vl::Label> titleLabel;

    void buildLayout(const std::string& title, const std::string& url);
    void registerKeyListener();
    void registerTouchSwallower();
    // Pops this screen while it is on top (vl::Director::popScene): the back button and the back
    // key in one frame must not pop the screen below too. Answers whether it did.
    bool leave();
};
