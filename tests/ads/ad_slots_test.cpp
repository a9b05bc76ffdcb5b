/*
 * Checks what the ad manager puts on a layer for a banner or icon slot: a web view of the slot's
 * size, centred on the given point, named as the caller asks and showing a page that depends on
 * the configuration and the draw. A typical test parses a small configuration, asks for a slot and
 * finds the node again by name. Headless web views record the pages they are told to load, and the
 * tests compare those records. The generator, the server address and the web view factory are
 * shared between tests, so the fixture sets or resets them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/Random.h"
#include "engine/services/Settings.h"
#include "engine/ui/WebView.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdWebView.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Harness.h"

namespace {

// Has to stay first: the page addresses are built from it at start-up, in the order of definition.
const std::string kBase = "http://ads.test";
const std::string kBannerPage = kBase + "/gr_ads/ads/and_brisomel/banner_top.html";
const std::string kHikePage = kBase + "/velinora/and/hike.html";
const std::string kIconPage = kBase + "/gr_ads/icon_ads/and_brisomel/icon_banner_main.html";
const std::string kIconPage2 = kBase + "/gr_ads/icon_ads/and_brisomel/icon_banner_main2.html";

// A complete ad configuration with the given banner and icon objects.
std::string document(const std::string& banner, const std::string& icon) {
    return R"({"camouflage":false,"icon_wall_camo":false,"banner":)" + banner + R"(,"icon":)" + icon +
           R"(,"interstitial":{},"wall":{},"movie":{}})";
}

class AdSlotTest : public vltest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        vl::Random::seed(4242);
        vl::Settings::getInstance().set("server_base", kBase);
        layer = vl::Layer::create();
        vl::Scene* scene = vl::Scene::create();
        scene->addChild(layer);
        vl::Director::getInstance()->runWithScene(scene);
        harness_->frame();
    }
    void TearDown() override {
        vl::Settings::getInstance().clear();
        // Drops the factory that NoWebViewMeansNoSlotNode installs, which would leave later tests
        // without web views.
        vl::WebView::setImplFactory(nullptr);
        GameFixture::TearDown();
    }

    AdWebView* slot(const std::string& name) const { return layer->getChildByName<AdWebView>(name); }
    static const std::vector<std::string>& loaded(vl::WebView* view) {
        // The whole list is returned and not just the latest page, so a page loaded twice would
        // show.
        return vl::HeadlessWebView::of(view)->loaded;
    }
    // Fills the slot, answers the page it shows ("" for no slot node) and removes the node again.
    std::string bannerPage() {
        AdManager::getInstance()->showBannerAd(layer, vl::Vec2(320, 50), "banner_ad_main");
        AdWebView* view = slot("banner_ad_main");
        // The address is copied out while the node still exists; removing it from the layer may
        // free it.
        std::string page = view ? view->getURL() : "";
        // Without this, repeated calls would pile up nodes of the same name and slot() could find
        // an old one.
        layer->removeChildByName("banner_ad_main");
        return page;
    }

    vl::Layer* layer = nullptr;
};

TEST_F(AdSlotTest, BannerIsPlacedAtItsCentreWithTheBannerSize) {
    AdManager::getInstance()->showBannerAd(layer, vl::Vec2(320, 1086), "banner_ad_main");
    AdWebView* view = slot("banner_ad_main");
    ASSERT_NE(view, nullptr) << harness_->dump();
    EXPECT_EQ(view->getLocalZOrder(), 0);
    EXPECT_EQ(view->getContentSize(), vl::Size(640, 100));
    // The middle of the bounding box is compared, so the check holds whatever anchor point the
    // view uses.
    const vl::Rect box = view->getBoundingBox();
    EXPECT_EQ(vl::Vec2(box.getMidX(), box.getMidY()), vl::Vec2(320, 1086));
    // No configuration has arrived: the banner page is still shown.
    EXPECT_EQ(loaded(view), std::vector<std::string>{kBannerPage});
    harness_->frame();
    EXPECT_EQ(slot("banner_ad_main"), view) << "the layer keeps it past the end of the frame";
}

TEST_F(AdSlotTest, BannerPageFollowsTheDraw) {
    struct Case {
        const char* banner;  // the "banner" object
        const char* always;  // the only page ever shown, or nullptr for a mix
    };
    // Only a drawn "hike" changes the page. An empty draw, from no entries or from weights of 0,
    // and the name "adstir" both lead to the banner page.
    const Case cases[] = {
        {"{}", "banner"},
        {R"({"webview":1})", "banner"},
        {R"({"hike":1})", "hike"},
        {R"({"adstir":1})", "banner"},
        {R"({"hike":0,"webview":0})", "banner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        ASSERT_TRUE(AdManager::getInstance()->parse(document(c.banner, "{}")));
        const std::string expected = std::string(c.always) == "hike" ? kHikePage : kBannerPage;
        for (int i = 0; i < 50; ++i) ASSERT_EQ(bannerPage(), expected);
    }
}

TEST_F(AdSlotTest, AboutOneBannerInFourIsTheHikePage) {
    ASSERT_TRUE(AdManager::getInstance()->parse(document(R"({"hike":1,"webview":3})", "{}")));
    const int slots = 4000;
    int hike = 0;
    for (int i = 0; i < slots; ++i) {
        const std::string page = bannerPage();
        ASSERT_TRUE(page == kHikePage || page == kBannerPage) << page;
        hike += page == kHikePage;
    }
    // "hike" holds 1 of 4 shares. With 4000 draws the standard deviation is about 0.007, so the
    // tolerance is almost three of them.
    EXPECT_NEAR(hike / double(slots), 0.25, 0.02);
}

TEST_F(AdSlotTest, IconOnlyForTheWebviewNetwork) {
    // In the last list "webview" has weight 0, so each draw gives "adstir" although the name is
    // present.
    const char* withoutIcon[] = {"{}", R"({"adstir":1})", R"({"webview":0,"adstir":1})"};
    for (const char* icon : withoutIcon) {
        SCOPED_TRACE(icon);
        ASSERT_TRUE(AdManager::getInstance()->parse(document("{}", icon)));
        for (int i = 0; i < 50; ++i)
            AdManager::getInstance()->showIconAd(layer, vl::Vec2(120, 900), "icon_ad_main1");
        // Nothing is removed between the 50 tries, so a single icon shown by mistake would still
        // be counted here.
        EXPECT_EQ(layer->getChildrenCount(), 0u) << harness_->dump();
    }
}

TEST_F(AdSlotTest, IconSlotsShowTheirPagesWithoutScrolling) {
    // "webview" is the only entry, so the draw is certain and the seed plays no part.
    ASSERT_TRUE(AdManager::getInstance()->parse(document("{}", R"({"webview":1})")));
    struct Case {
        const char* name;
        vl::Vec2 at;
        std::string page;
    };
    // Only the name "icon_ad_main2" gets the second page; a name without a page of its own gets
    // the first.
    const Case cases[] = {
        {"icon_ad_main1", vl::Vec2(120, 900), kIconPage},
        {"icon_ad_main2", vl::Vec2(520, 900), kIconPage2},
        {"icon_ad_other", vl::Vec2(320, 700), kIconPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdManager::getInstance()->showIconAd(layer, c.at, c.name);
        AdWebView* view = slot(c.name);
        ASSERT_NE(view, nullptr) << harness_->dump();
        EXPECT_EQ(view->getContentSize(), AdManager::kIconSize);
        EXPECT_EQ(view->getLocalZOrder(), 0);
        const vl::Rect box = view->getBoundingBox();
        EXPECT_EQ(vl::Vec2(box.getMidX(), box.getMidY()), c.at);
        EXPECT_FALSE(view->isScrollEnabled());
        // The setting must also reach the implementation behind the view, not just the view's own
        // flag.
        EXPECT_FALSE(vl::HeadlessWebView::of(view)->scrollEnabled);
        EXPECT_EQ(loaded(view), std::vector<std::string>{c.page});
    }
}

TEST_F(AdSlotTest, NoWebViewMeansNoSlotNode) {
    ASSERT_TRUE(AdManager::getInstance()->parse(document("{}", R"({"webview":1})")));
    // A factory that returns no implementation stands for a platform without web views. create()
    // then gives null, and both slot calls have to cope with it and add nothing.
    vl::WebView::setImplFactory([](vl::WebView*) { return std::unique_ptr<vl::WebViewImpl>(); });
    EXPECT_EQ(AdWebView::create(vl::Size(640, 100), kBannerPage), nullptr);
    AdManager::getInstance()->showBannerAd(layer, vl::Vec2(320, 50), "banner_ad_main");
    AdManager::getInstance()->showIconAd(layer, vl::Vec2(120, 900), "icon_ad_main1");
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(AdSlotTest, AdWebViewsAreIndependent) {
    AdWebView* blank = AdWebView::create(vl::Size(300, 200), "");
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->getContentSize(), vl::Size(300, 200));
    EXPECT_TRUE(loaded(blank).empty()) << "an empty url leaves the view blank";

    AdWebView* first = AdWebView::create(vl::Size(640, 100), kBannerPage);
    AdWebView* second = AdWebView::create(AdManager::kIconSize, kIconPage);
    layer->addChild(first, 0, "first");
    layer->addChild(second, 0, "second");
    // A frame passes before and after the removal, so the second view is checked once the first
    // has been taken down.
    harness_->frame();
    layer->removeChildByName("first");
    harness_->frame();
    ASSERT_EQ(slot("second"), second);
    EXPECT_EQ(loaded(second), std::vector<std::string>{kIconPage});
    EXPECT_EQ(second->getContentSize(), AdManager::kIconSize);
}

}  // namespace
