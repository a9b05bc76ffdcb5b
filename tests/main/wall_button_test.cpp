// The main screen's third footer button with an ad-wall network: the wall's page over the whole
// screen, closed by the button its script shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/WebView.h"
#include "game/ads/AdWall.h"
#include "tests/main/IncentivesFixture.h"

namespace maintest {
namespace {

class WallButtonTest : public IncentivesTest {
  protected:
    // Replaces the ad configuration once the main screen is up. The text is placed between the
    // braces of the "wall" object: `"adcrops": 1` names one network, and an empty text leaves the
    // object valid with no network in it.
    void startWithWall(const std::string& wall) {
        startMain();
        ASSERT_TRUE(AdManager::getInstance()->parse(
            R"({"camouflage": false, "icon_wall_camo": false, "banner": {}, "icon": {}, "interstitial": {},
                "movie": {}, "wall": {)" +
            wall + "}}"));
    }
    // Null when no wall is open, which the tests use to see that it closed.
    vl::WebView* wall() const { return main_->getChildByName<vl::WebView>(AdWall::kWallName); }
};

TEST_F(WallButtonTest, AdcropsOpensFullScreenAndThePagesCloseButtonRemovesIt) {
    startWithWall(R"("adcrops": 1)");
    harness_->tap(on("fotter_btn_3"));
    harness_->frame();
    ASSERT_NE(wall(), nullptr) << harness_->dump();
    vl::HeadlessWebView* page = vl::HeadlessWebView::of(wall());
    const std::string url = "http://velinora.test/velinora/and/adcrops.html";
    EXPECT_EQ(page->loaded, std::vector<std::string>{url});
    EXPECT_EQ(wall()->getLocalZOrder(), 2);
    const vl::Size visible = vl::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(page->frame, vl::Rect(0, 0, visible.width, visible.height)) << "the whole window";
    EXPECT_TRUE(page->visible);

    // The page has to report the end of loading before its script is expected.
    page->simulateFinishLoading(url);
    ASSERT_EQ(page->scripts.size(), 1u) << "the close button is shown";
    // Another address under the same scheme must leave the wall open; the close address alone
    // removes it. `page` belongs to that wall, so it is not used after the close.
    page->simulateNavigation("ccjs://other");
    EXPECT_NE(wall(), nullptr);
    page->simulateNavigation("ccjs://close");  // the button's click
    EXPECT_EQ(wall(), nullptr);
    harness_->frame();
    EXPECT_EQ(harness_->scene()->getChildren().front(), main_) << "back on the main screen";
}

TEST_F(WallButtonTest, NoWallNetworkOpensNothing) {
    // The button can still be tapped, but the empty object gives it no network to open.
    startWithWall("");
    harness_->tap(on("fotter_btn_3"));
    EXPECT_EQ(wall(), nullptr);
}

}  // namespace
}  // namespace maintest
