// The ad wall (a full-screen page closed through the script interface), the interstitial networks
// drawn from the ad configuration, and the exit dialog's two bridge calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/ui/WebView.h"
#include "game/ads/AdInterstitial.h"
#include "game/ads/AdWall.h"
#include "game/ads/EndAdDialog.h"
#include "game/ads/MemoriesAds.h"
#include "game/ads/SplashAds.h"
#include "game/ads/sdk/InterstitialModule.h"
#include "game/bridge/BridgeClasses.h"
#include "tests/main/IncentivesFixture.h"

namespace {

using vl::HeadlessWebView;

// What an interstitial network's module was asked.
struct Calls {
    std::vector<std::string> registered, shown;
};
class RecordingModule : public InterstitialModule {
  public:
    explicit RecordingModule(Calls& calls) : calls_(calls) {}
    void registerSpot(const std::string& spotId, const std::vector<std::string>& keys) override {
        calls_.registered.push_back(spotId + (keys.empty() ? "" : ":" + keys.front()));
    }
    void show(const std::string& spotId) override { calls_.shown.push_back(spotId); }

  private:
    Calls& calls_;
};

std::string adDocument(const std::string& interstitial, const std::string& wall, bool camouflage = false) {
    return std::string(R"({"camouflage": )") + (camouflage ? "true" : "false") +
           R"(, "icon_wall_camo": false, "banner": {"webview": 1}, "icon": {}, "interstitial": {)" +
           interstitial + R"(}, "wall": {)" + wall + R"(}, "movie": {}})";
}

class WallTest : public maintest::IncentivesTest {
  protected:
    void SetUp() override {
        IncentivesTest::SetUp();
        useAds("", R"("adcrops": 1)");
    }
    void useAds(const std::string& interstitial, const std::string& wall) {
        adDocument_ = adDocument(interstitial, wall);
        ASSERT_TRUE(AdManager::getInstance()->parse(adDocument_));
    }
    vl::WebView* wall() const { return dynamic_cast<vl::WebView*>(on(AdWall::kWallName)); }
    HeadlessWebView* page() const { return HeadlessWebView::of(wall()); }
};

TEST_F(WallTest, TheThirdFooterButtonOpensTheAdcropsPageFullScreenAndItsCloseButtonRemovesIt) {
    startMain();
    harness_->tap(on("fotter_btn_3"));
    ASSERT_NE(wall(), nullptr) << harness_->dump();
    const std::string url = "http://velinora.test/velinora/and/adcrops.html";
    EXPECT_EQ(page()->loaded, std::vector<std::string>{url});
    EXPECT_EQ(wall()->getLocalZOrder(), AdWall::kWallZOrder);
    EXPECT_EQ(wall()->getBoundingBox(), vl::Rect(0, 0, vl::Director::getInstance()->getVisibleSize().width,
                                                 vl::Director::getInstance()->getVisibleSize().height));
    EXPECT_TRUE(wall()->isScrollEnabled());

    // A page loaded inside the wall gets no script; the requested one gets it once.
    page()->simulateFinishLoading("http://velinora.test/velinora/and/other.html");
    EXPECT_TRUE(page()->scripts.empty());
    page()->simulateFinishLoading(url);
    EXPECT_EQ(page()->scripts, std::vector<std::string>{AdWall::kCloseButtonScript});

    // Only exactly "ccjs://close" closes it; script-interface URLs are never loaded.
    for (const char* other : {"ccjs://other", "ccjs://close/", "ccjs://CLOSE"}) {
        page()->simulateNavigation(other);
        ASSERT_NE(wall(), nullptr) << other;
    }
    EXPECT_EQ(page()->loaded, std::vector<std::string>{url});
    page()->simulateNavigation(AdWall::kCloseUrl);
    EXPECT_EQ(wall(), nullptr);
}

TEST_F(WallTest, TheNetworkNamesTheWallPageAndTheBackKeyRemovesIt) {
    // wall list of the ad configuration, what showWallAd answers, the page opened ("" none)
    struct Case {
        std::string wall;
        bool answer;
        std::string page;
    };
    const std::vector<Case> cases = {
        {R"("adcrops": 1)", true, "http://velinora.test/velinora/and/adcrops.html"},
        {R"("applipromotion": 1)", true, AdWall::applipromotionUrl()},
        {R"("elsewhere": 1)", true, ""},
        {"", false, ""},
    };
    EXPECT_EQ(AdWall::applipromotionUrl(),
              "https://wall.applipromotion.example/v2h/wall?ak=VLN7q2Kx9PmR4tWz&os=android");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        useAds("", c.wall);
        startMain();
        EXPECT_EQ(AdWall::getInstance()->showWallAd(main_), c.answer);
        EXPECT_EQ(wall() ? page()->loaded.front() : "", c.page);
        if (!wall()) continue;
        harness_->back();
        EXPECT_EQ(wall(), nullptr);
        EXPECT_FALSE(vl::Director::getInstance()->hasEnded()) << "the back key took the wall only";
    }
}

TEST_F(WallTest, InterstitialsShowTheDrawnNetworkAndAnswerFalseWithoutOne) {
    Calls nend, imobile;
    NendInterstitialModule::setModule(std::make_unique<RecordingModule>(nend));
    IMobileModule::setModule(std::make_unique<RecordingModule>(imobile));
    // The splash's ad step prepares nend's interstitial with the configured key and spot.
    SplashAds().createAdSingletons();
    EXPECT_EQ(nend.registered, std::vector<std::string>{"604318:3f9c2a7e5b1d8046ce7a93b5d2f10c6e8a4b7d19"});
    EXPECT_EQ(NendInterstitialModule::getSupportedOrientations(), (std::vector<int>{1, 0}));

    // interstitial list, the answer, nend's and i-mobile's shows after it
    struct Case {
        std::string list;
        bool answer;
        size_t nendShows, imobileShows;
    };
    const std::vector<Case> cases = {
        {"", false, 0, 0},
        {R"("nend": 1)", true, 1, 0},
        {R"("imobile": 1)", true, 1, 1},
        {R"("someone": 1)", true, 1, 1},
        {R"("nend": 0)", false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        useAds(c.list, "");
        EXPECT_EQ(AdInterstitial::getInstance()->showInterstitialAd(), c.answer);
        EXPECT_EQ(nend.shown.size(), c.nendShows);
        EXPECT_EQ(imobile.shown.size(), c.imobileShows);
    }
    EXPECT_EQ(imobile.shown.back(), "547120") << "the configured i-mobile spot";
    // The memories screen's ad step asks for one too.
    useAds(R"("nend": 1)", "");
    MemoriesAds().showInterstitial();
    EXPECT_EQ(nend.shown.size(), 2u);
}

TEST_F(WallTest, TheInterstitialListensForNendsResultsUntilItGoes) {
    useAds(R"("nend": 1)", "");
    AdInterstitial::getInstance()->showInterstitialAd();
    AdInterstitial::getInstance()->showInterstitialAd();
    vl::EventDispatcher* events = vl::Director::getInstance()->getEventDispatcher();
    const size_t withListeners = events->listenerCount();
    AdInterstitial::destroyInstance();
    EXPECT_EQ(events->listenerCount(), withListeners - 3) << "one load listener, one per show";
}

TEST_F(WallTest, TheExitDialogCallsReachTheJavaSideAndAMissingMethodIsNothing) {
    vl::DesktopJavaBridge& java = vl::DesktopJavaBridge::install();
    std::vector<std::string> calls;
    for (const char* method : {"preLoadEndAd", "dispAppEndDialogAdRectangl"})
        java.setHandler(bridge::kGEndDialog, method, "()V",
                        [&calls, method](const std::vector<vl::JavaArg>&) { calls.push_back(method); });
    EndAdDialog::preLoadEndAd();
    EndAdDialog::dispAppEndDialogAdRectangl();
    EXPECT_EQ(calls, (std::vector<std::string>{"preLoadEndAd", "dispAppEndDialogAdRectangl"}));
    vl::DesktopJavaBridge::install();  // a Java side without the class
    EndAdDialog::preLoadEndAd();
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
