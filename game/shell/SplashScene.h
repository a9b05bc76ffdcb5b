#pragma once
// The first scene: the splash picture while the three server documents download. It picks the
// progress rules, sends the requests for the exp table, the ad configuration and the application
// info in one frame, and from 2 s on checks once a second whether the exp table and the ad
// configuration have both arrived; then it replaces itself with the main screen. A failed ad
// configuration, or a poll that ends without the switch, shows a connection-error dialog whose OK
// ends the app. Main thread only.
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "game/ads/SplashAds.h"

class SplashScene : public vl::Scene {
  public:
    static constexpr const char* kScreenName = "SplashScene";
    static constexpr const char* kSplashImage = "splash.png";
    static constexpr const char* kSplashSpriteName = "splash";
    static constexpr const char* kExpTablePath = "/velinora/index_table.json";
    static constexpr const char* kExpTable2Path = "/velinora/index_table2.json";
    static constexpr const char* kErrorText = "通信に失敗しました。電波を確認して再度実行してください";
    // The poll: first call 2 s after start, then every second, 16 calls in all.
    static constexpr float kPollDelay = 2.0f;
    static constexpr float kPollInterval = 1.0f;
    static constexpr unsigned kPollRepeats = 15;
    static constexpr const char* kPollKey = "nextScene";
    static constexpr const char* kPreloadKey = "preload_main_screen";
    static constexpr float kPreloadDelay = 0.1f;

    static SplashScene* create();
    bool init() override;
    ~SplashScene() override;

    // The poll step: switches to the main screen once both documents are in; the last call without
    // them shows the connection-error dialog.
    void nextScene(float dt);
    // The connection-error dialog; never a second one while one is up.
    void showErrorDialog();
    void onKeyReleased(vl::KeyCode code, vl::Event* event);

    int getTimeOut() const { return timeOut; }
    void setTimeOut(int value) { timeOut = value; }
    bool getLoadAdJson() const { return loadAdJson; }
    void setLoadAdJson(bool value) { loadAdJson = value; }
    bool getLoadExpJson() const { return loadExpJson; }
    void setLoadExpJson(bool value) { loadExpJson = value; }

    // The ad step's flow; a platform or a test may hand in its own before the screen is built.
    void setAdFlow(std::unique_ptr<SplashAds> flow) { ads = std::move(flow); }

  private:
    void installBackKey();
    void showSplashPicture();
    void chooseRuleVersion();
    void loadExpTable();
    void loadAdConfiguration();
    void loadAppInfo();
    void startPolling();
    // Has the main screen's pictures decoded while the splash waits.
    void preloadMainScreen();
    // The scene holding a new main screen.
    static vl::Scene* createMainScene();
    static void endApp();

    std::unique_ptr<SplashAds> ads = std::make_unique<SplashAds>();
    int timeOut = 0;
    unsigned pollCalls = 0;
    bool loadAdJson = false;
    bool loadExpJson = false;
    size_t preloaded_ = 0;  // main-screen pictures asked for so far
    // The download callbacks may outlive the scene (the back key ends the run while a transfer is
    // still out); they check this token before touching it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
