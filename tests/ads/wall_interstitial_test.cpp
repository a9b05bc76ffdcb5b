// The interstitial and the ad wall: the network each ad configuration picks, nend's preparation at
// start, the wall's page with its close button, and the page's calls back to the wall.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Random.h"
#include "engine/services/ScriptedHttpTransport.h"
#include "engine/services/Settings.h"
#include "engine/ui/WebView.h"
#include "game/ads/AdInterstitial.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdWall.h"
#include "game/ads/MemoriesAds.h"
#include "game/ads/sdk/InterstitialModule.h"
#include "game/shell/SplashScene.h"
#include "tests/support/GameFixture.h"

namespace {

// An ad configuration with the given "interstitial" and "wall" members.
std::string adDocument(const std::string& interstitial, const std::string& wall) {
    // Both arguments are raw member text pasted between braces: "" leaves an empty object, and
    // "nend": 1 becomes {"nend": 1}.
    return R"({"camouflage": false, "icon_wall_camo": false, "banner": {}, "icon": {}, "movie": {},
               "interstitial": {)" +
           interstitial + R"(}, "wall": {)" + wall + "}}";
}

// A network's module that writes down what the game asks of it.
class RecordingModule : public InterstitialModule {
  public:
    // The list is held by reference, so it must outlive the module. The fixture gives both
    // networks the same list, which keeps the order of calls across them.
    RecordingModule(std::string network, std::vector<std::string>& calls)
        : network(std::move(network)), calls(calls) {}
    void registerSpot(const std::string& spotId, const std::vector<std::string>& keys) override {
        // The words are joined by spaces, network first and keys last, so a spot with one key
        // reads "nend register 482613 <key>".
        std::string call = network + " register " + spotId;
        for (const std::string& key : keys) call += " " + key;
        calls.push_back(call);
    }
    void show(const std::string& spotId) override { calls.push_back(network + " show " + spotId); }

  private:
    std::string network;
    std::vector<std::string>& calls;
};

// Interstitials are judged by the module calls gathered in calls_, the wall by the headless web
// view found on the scene.
class WallAndInterstitialTest : public vltest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        useShippedAssets();
        auto* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("wall ads"));
        director->getView()->setDesignResolutionSize(640, 1136, vl::ResolutionPolicy::NoBorder);
        scene_ = vl::Scene::create();
        director->runWithScene(scene_);
        harness_->frame();
        // The recorders have to be in place before a test starts the splash or asks for
        // AdInterstitial, or the registration made there would not reach calls_.
        NendInterstitialModule::setModule(std::make_unique<RecordingModule>("nend", calls_));
        IMobileModule::setModule(std::make_unique<RecordingModule>("imobile", calls_));
        // A fixed seed makes draws from vl::Random come out the same in every run.
        vl::Random::seed(11);
    }
    void TearDown() override {
        // One test installs a scripted transport; dropping it here keeps it from serving the tests
        // that follow.
        vl::HttpClient::getInstance().setTransport(nullptr);
        GameFixture::TearDown();
    }

    static void configure(const std::string& interstitial, const std::string& wall) {
        // A failed assertion leaves only this helper. The test is marked as failed but goes on
        // with the configuration it had.
        ASSERT_TRUE(AdManager::getInstance()->parse(adDocument(interstitial, wall)));
    }
    vl::WebView* wall() const { return scene_->getChildByName<vl::WebView>(AdWall::kWallName); }
    // Looks the wall up on the scene at each call, so it follows the wall as it opens and closes
    // and gives null when none is open.
    vl::HeadlessWebView* page() const { return vl::HeadlessWebView::of(wall()); }
    // Opens the adcrops wall on the scene and lets a frame pass.
    vl::HeadlessWebView* openAdcrops() {
        // This helper returns a value, so it can't use the ASSERT macros, which need a void
        // function. Callers therefore check the result for null themselves before using it.
        configure("", R"("adcrops": 1)");
        EXPECT_TRUE(AdWall::getInstance()->showWallAd(scene_));
        harness_->frame();
        EXPECT_NE(page(), nullptr) << harness_->dump();
        return page();
    }

    vl::Scene* scene_ = nullptr;
    std::vector<std::string> calls_;
};

using Calls = std::vector<std::string>;

TEST_F(WallAndInterstitialTest, TheSplashPreparesNendWithTheBuildsKeys) {
    // A request made while the splash runs goes to this transport instead of the network.
    vl::HttpClient::getInstance().setTransport(std::make_shared<vl::ScriptedHttpTransport>());
    vl::Director::getInstance()->runWithScene(SplashScene::create());
    harness_->frame();
    // The whole list is compared, so an i-mobile registration at this point would fail the test as
    // well.
    EXPECT_EQ(calls_, (Calls{"nend register 482613 3f9c0a7e51d84b26c9e0f13a7d5b8e42c6a19f07"}));
    EXPECT_EQ(NendInterstitialModule::getSupportedOrientations(), (std::vector<int>{1, 0}));
    AdInterstitial::getInstance();
    EXPECT_EQ(calls_.size(), 1u) << "prepared once";
}

TEST_F(WallAndInterstitialTest, EachInterstitialNetworkShowsItsOwnSpot) {
    struct Case {
        const char* interstitial;  // the "interstitial" members
        bool answer;               // what showInterstitialAd() answers
        const char* shown;         // the module call it makes, "" for none
    };
    // The answer and the module call are checked apart because they can differ: "admob" answers
    // true though neither recorder is called. A network set to 0 counts the same as one left out.
    const Case cases[] = {
        {"", false, ""},
        {R"("nend": 0, "imobile": 0)", false, ""},
        {R"("nend": 1)", true, "nend show 482613"},
        {R"("imobile": 1)", true, "imobile show 547120"},
        {R"("admob": 1)", true, ""},
    };
    AdInterstitial* interstitial = AdInterstitial::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interstitial);
        configure(c.interstitial, "");
        // Emptied after configuring, so that neither registrations nor the previous case's calls
        // are counted.
        calls_.clear();
        EXPECT_EQ(interstitial->showInterstitialAd(), c.answer);
        // The first character decides: "" starts with the terminator and so means an empty list,
        // not a list holding one empty string.
        EXPECT_EQ(calls_, *c.shown ? Calls{c.shown} : Calls{});
        // The memories screen's return from a story asks the same way.
        calls_.clear();
        MemoriesAds().showInterstitial();
        EXPECT_EQ(calls_, *c.shown ? Calls{c.shown} : Calls{});
    }
}

TEST_F(WallAndInterstitialTest, NendListenersStayFewAndOnlyTheirsGoWithTheSingleton) {
    vl::EventDispatcher* events = vl::Director::getInstance()->getEventDispatcher();
    int othersHeard = 0;
    events->addCustomEventListener(NendInterstitialModule::kShowResultEvent,
                                   [&othersHeard](vl::EventCustom*) { ++othersHeard; });
    // Counted after the test's own listener was added, so that listener is part of the base that
    // must remain at the end.
    const size_t before = events->listenerCount();
    configure(R"("nend": 1)", "");
    // If each request added its pair of listeners and kept it, five requests would leave ten more
    // instead of two.
    for (int i = 0; i < 5; ++i) AdInterstitial::getInstance()->showInterstitialAd();
    EXPECT_EQ(events->listenerCount(), before + 2) << "one for loading, one for showing";

    AdInterstitial::destroyInstance();
    EXPECT_EQ(events->listenerCount(), before);
    // The test's listener shares the event name with the singleton's, so hearing this event proves
    // that the removal went by listener and not by name. The recorder's show() sends no event,
    // which is why the count is exactly one.
    events->dispatchCustomEvent(NendInterstitialModule::kShowResultEvent);
    EXPECT_EQ(othersHeard, 1);
}

TEST_F(WallAndInterstitialTest, AdcropsOpensFullScreenAndItsCloseButtonRemovesIt) {
    vl::HeadlessWebView* adcrops = openAdcrops();
    ASSERT_NE(adcrops, nullptr);
    const std::string url =
        vl::Settings::getInstance().getString("server_base") + "/velinora/and/adcrops.html";
    EXPECT_EQ(adcrops->loaded, Calls{url});
    EXPECT_TRUE(adcrops->scrollEnabled);
    EXPECT_TRUE(adcrops->visible);
    EXPECT_EQ(wall()->getLocalZOrder(), 2);
    const vl::Size visible = vl::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(wall()->getBoundingBox(), vl::Rect(0, 0, visible.width, visible.height));
    EXPECT_TRUE(adcrops->scripts.empty()) << "no script before the page is there";

    adcrops->simulateFinishLoading(url);
    // The script looks up an element of the page, so it can only work once loading has finished.
    // Exactly one script is expected for the one finish.
    ASSERT_EQ(adcrops->scripts.size(), 1u);
    const std::string& script = adcrops->scripts[0];
    // Only the parts that page and wall must agree on are checked: the button's id, making it
    // visible, its click handler and the address that handler goes to. The rest of the script may
    // change freely.
    for (const char* part : {"getElementById(\"window_close_button\")", "style.display = \"block\"",
                             ".onclick", "location.href = \"ccjs://close\""})
        EXPECT_NE(script.find(part), std::string::npos) << part;

    // The close button's navigation: taken by the wall, never loaded.
    adcrops->simulateNavigation("ccjs://close");
    // The wall goes away during a call that came from its own page, and the frame that follows
    // must run without it. The adcrops pointer is not used again after this.
    EXPECT_EQ(wall(), nullptr);
    harness_->frame();
}

TEST_F(WallAndInterstitialTest, TheShippedAdcropsPageHasTheHiddenCloseButtonTheScriptShows) {
    // Reads the server's page from the source tree, so a change to its markup that breaks the
    // script is noticed here. The searches are plain text: even a space added inside the style
    // rule would fail them.
    const std::string page = vl::FileUtils::getInstance().getStringFromFile(
        std::string(vltest::sourceDir()) + "/server/velinora/and/adcrops.html");
    const size_t button = page.find("id=\"window_close_button\"");
    ASSERT_NE(button, std::string::npos);
    EXPECT_NE(page.find("#window_close_button{display:none"), std::string::npos)
        << "hidden until the script runs";
    EXPECT_EQ(page.find("<a id=\"window_close_button\""), std::string::npos)
        << "a link would follow its own href after the script's navigation";
}

TEST_F(WallAndInterstitialTest, PagesReachedInsideTheWallGetNoScript) {
    vl::HeadlessWebView* adcrops = openAdcrops();
    ASSERT_NE(adcrops, nullptr);
    const std::string url = wall()->getURL();
    // Each address differs from the wall's own in one way: another path, a query, a fragment, a
    // trailing slash or another host. Only a match of the complete address may bring the script.
    for (const std::string& other :
         {vl::Settings::getInstance().getString("server_base") + "/velinora/and/app.html", url + "?page=2",
          url + "#top", url + "/", std::string("https://store.example/app")}) {
        adcrops->simulateNavigation(other);
        adcrops->simulateFinishLoading(other);
        EXPECT_TRUE(adcrops->scripts.empty()) << other;
    }
    EXPECT_NE(wall(), nullptr) << "navigating inside leaves the wall open";
    adcrops->simulateFinishLoading(url);
    EXPECT_EQ(adcrops->scripts.size(), 1u) << "back on the wall's own page";
}

TEST_F(WallAndInterstitialTest, APageThatFailsToLoadClosesTheWall) {
    vl::HeadlessWebView* adcrops = openAdcrops();
    ASSERT_NE(adcrops, nullptr);
    adcrops->simulateFailLoading(wall()->getURL());
    EXPECT_EQ(wall(), nullptr) << "a blank wall has no close button of its own";
    harness_->frame();
}

TEST_F(WallAndInterstitialTest, OnlyTheExactCloseCallClosesTheWall) {
    vl::HeadlessWebView* adcrops = openAdcrops();
    ASSERT_NE(adcrops, nullptr);
    // The wall's own page is already among the loads, so the number is compared with this count
    // and not with zero.
    const size_t loads = adcrops->loaded.size();
    for (const char* call : {"ccjs://other", "ccjs://close/", "ccjs://closed", "ccjs://Close", "CCJS://close",
                             "ccjs:close", "ccjs://close?now=1"}) {
        adcrops->simulateNavigation(call);
        EXPECT_NE(wall(), nullptr) << call;
    }
    EXPECT_EQ(adcrops->loaded.size(), loads) << "calls to the wall are never loaded as pages";
    // Checks again after a frame, in case a close was only put off until then.
    harness_->frame();
    EXPECT_NE(wall(), nullptr);
}

TEST_F(WallAndInterstitialTest, TheWallNetworkDecidesThePage) {
    struct Case {
        const char* wall;  // the "wall" members
        bool answer;       // what showWallAd answers
        const char* page;  // the page loaded, "" for no wall
    };
    // As with interstitials, the answer does not imply a page: "gamefeat" answers true and opens
    // no wall.
    const Case cases[] = {
        {"", false, ""},
        {R"("adcrops": 0, "applipromotion": 0)", false, ""},
        {R"("applipromotion": 1)", true,
         "https://wall.applipromotion.example/v2h/wall?ak=Vl7kQ2mX9pR4tW1z&os=android"},
        {R"("adcrops": 1)", true, "http://velinora.test/velinora/and/adcrops.html"},
        {R"("gamefeat": 1)", true, ""},
    };
    // Fixes the server part of the address, so the table can spell out the adcrops page in full.
    vl::Settings::getInstance().set("server_base", "http://velinora.test");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        configure("", c.wall);
        EXPECT_EQ(AdWall::getInstance()->showWallAd(scene_), c.answer);
        EXPECT_EQ(page() ? page()->loaded : Calls{}, *c.page ? Calls{c.page} : Calls{});
        // An open wall is kept on a second request, so without this the next case would find the
        // previous page.
        scene_->removeChildByName(AdWall::kWallName);
    }
    // The last configuration, "gamefeat", has just answered true with a scene, so the refusal here
    // comes from the null parent alone.
    EXPECT_FALSE(AdWall::getInstance()->showWallAd(nullptr));
}

TEST_F(WallAndInterstitialTest, TheApplipromotionPageIsBuiltFromTheSettings) {
    struct Case {
        const char* host;
        const char* key;
        const char* url;
    };
    const Case cases[] = {
        {"wall.example", "Ab12Cd34Ef56Gh78", "https://wall.example/v2h/wall?ak=Ab12Cd34Ef56Gh78&os=android"},
        {"http://127.0.0.1:8123", "Ab12Cd34Ef56Gh78",
         "http://127.0.0.1:8123/v2h/wall?ak=Ab12Cd34Ef56Gh78&os=android"},
        // A key that would add to the query stays one value.
        {"wall.example", "a&os=ios#x y", "https://wall.example/v2h/wall?ak=a%26os%3Dios%23x%20y&os=android"},
    };
    for (const Case& c : cases) {
        vl::Settings::getInstance().set(AdWall::kApplipromotionHostSetting, c.host);
        vl::Settings::getInstance().set(AdWall::kApplipromotionKeySetting, c.key);
        // In the third case the key's reserved characters are percent-encoded: & becomes %26, =
        // becomes %3D, # becomes %23 and the space %20. The "os=ios" inside the key therefore
        // cannot compete with the real os parameter.
        EXPECT_EQ(AdWall::applipromotionUrl(), c.url);
    }
}

TEST_F(WallAndInterstitialTest, ASecondRequestKeepsTheOneWallOpen) {
    vl::HeadlessWebView* first = openAdcrops();
    EXPECT_TRUE(AdWall::getInstance()->showWallAd(scene_));
    int walls = 0;
    // Each comparison adds 0 or 1. Counting is needed because a lookup by name would give one node
    // even if two walls were open.
    for (vl::Node* child : scene_->getChildren()) walls += child->getName() == AdWall::kWallName;
    EXPECT_EQ(walls, 1);
    // The same page object as before shows that the wall was kept, not closed and opened again.
    EXPECT_EQ(page(), first);
}

}  // namespace
