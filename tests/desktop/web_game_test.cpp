// The game's web pages as a player meets them in the desktop window: the ad wall, a banner and the
// staff roll, real pages from the bundled server/ folder served by the embedded server.
#include <signal.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/velinora/DesktopRunner.h"
#include "app/velinora/EmbeddedServer.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdWall.h"
#include "game/settings/WebViewScene.h"
#include "game/shell/AssetPaths.h"
#include "tests/desktop/WebPageFixture.h"

namespace desktoptest {
namespace {

using vl::Vec2;

class WebGameTest : public WebPageTest {
  protected:
    void SetUp() override {
        WebPageTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        vl::FileUtils& files = vl::FileUtils::getInstance();
        files.setDefaultRoot(desktop::defaultAssetsDir());
        addAssetSearchPaths(files);
        std::string error;
        ASSERT_TRUE(server_.start(desktop::defaultServerDir(), error)) << error;
        vl::Settings::getInstance().set("server_base", server_.base());
        ASSERT_TRUE(AdManager::getInstance()->parse(
            R"({"camouflage": false, "icon_wall_camo": false, "banner": {"webview": 1}, "icon": {},)"
            R"( "interstitial": {}, "wall": {"adcrops": 1}, "movie": {}})"));
    }
    void TearDown() override {
        WebPageTest::TearDown();
        AdManager::getInstance()->clear();
        vl::Settings::getInstance().clear();
        vl::FileUtils::getInstance().setDefaultRoot("");
        vl::FileUtils::getInstance().clearSearchPaths();
        server_.stop();
    }
    // Pixels of a world rectangle (every second unit) that pass `test`; `centre` gets their middle.
    int pixelsIn(const vl::Rect& world, const std::function<bool(vl::Color4B)>& test,
                 Vec2* centre = nullptr) {
        SDL_Surface* frame = backend_->captureFrame();
        int count = 0;
        Vec2 sum;
        for (float y = world.getMinY(); y < world.getMaxY(); y += 2)
            for (float x = world.getMinX(); x < world.getMaxX(); x += 2)
                if (test(pixelAt(frame, worldToFrame(Vec2(x, y))))) {
                    ++count;
                    sum = sum + Vec2(x, y);
                }
        SDL_FreeSurface(frame);
        if (centre && count > 0) *centre = Vec2(sum.x / count, sum.y / count);
        return count;
    }

    desktop::EmbeddedServer server_;
};

// The top of the bundled wall page's header: pink, with the close button (white) at its right end
// once shown, above the list of apps (white cards).
const vl::Rect kHeaderRight(460, 1136 - 40, 180, 40);
const vl::Color4B kPagePink(229, 102, 143, 255);

bool white(vl::Color4B c) {
    return c.r > 240 && c.g > 240 && c.b > 240;
}

TEST_F(WebGameTest, TheWallShowsItsCloseButtonByScriptAndAClickOnItThroughSdlClosesIt) {
    // The page by itself keeps its close button hidden.
    vl::WebView* plain = page(server_.base() + AdWall::kAdcropsPath);
    plain->setContentSize(vl::Size(640, 1136));
    plain->setPosition(Vec2(320, 568));
    ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
    EXPECT_GT(pixelsIn(kHeaderRight, [](vl::Color4B c) { return near(c, kPagePink); }), 1000);
    EXPECT_EQ(pixelsIn(kHeaderRight, white), 0);
    plain->removeFromParent();

    ASSERT_TRUE(AdWall::getInstance()->showWallAd(scene_));
    ASSERT_NE(scene_->getChildByName(AdWall::kWallName), nullptr);
    ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
    Vec2 button;
    const int shown = pixelsIn(kHeaderRight, white, &button);
    ASSERT_GT(shown, 200) << "the script showed the button";

    click(button);
    ASSERT_TRUE(framesUntil([this] { return scene_->getChildByName(AdWall::kWallName) == nullptr; }));
    backend_->frame();
    EXPECT_PRED2(near, pixel(button), kGameRed) << "the game shows again where the wall was";
}

TEST_F(WebGameTest, ABannerShowsItsPageNotAPanel) {
    AdManager::getInstance()->showBannerAd(scene_, Vec2(320, 50), "banner");
    ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
    // The banner's pink gradient box; the panel has no pink, the game under it is red.
    const int pink = pixelsIn(vl::Rect(0, 0, 640, 100), [](vl::Color4B c) {
        return c.r > 235 && c.g > 150 && c.g < 225 && c.b > 180 && c.b < 240 && c.b > c.g;
    });
    EXPECT_GT(pink, 640 * 100 / 4 / 20) << "at least a twentieth of the banner";
}

TEST_F(WebGameTest, TheStaffRollScreenShowsTheStaffRollsText) {
    WebViewScene* screen =
        WebViewScene::createWithUrl(WebViewScene::kStaffRollTitle, WebViewScene::staffRollUrl());
    ASSERT_NE(screen, nullptr);
    vl::Director::getInstance()->pushScene(screen);
    ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
    ASSERT_EQ(finished_.size(), 0u) << "the screen's own view, not the fixture's";
    const vl::Rect page = screen->getWebView()->getBoundingBox();
    // The heading's pink and the names' grey, drawn as text over the page's pale background.
    const int heading = pixelsIn(page, [](vl::Color4B c) { return near(c, kPagePink); });
    const int names = pixelsIn(page, [](vl::Color4B c) {
        return std::abs(c.r - 111) < 30 && std::abs(c.g - 118) < 30 && std::abs(c.b - 127) < 30;
    });
    EXPECT_GT(heading, 20);
    EXPECT_GT(names, 100);
}

TEST_F(WebGameTest, TheWallsPageStaysWhenItAsksForAnythingButAWebAddressAndOnlyItsOwnFrameClosesIt) {
    // A wall page of the test's own: green, with its own way to the close call.
    const std::string url = serve("wall.html",
                                  "<!DOCTYPE html><html><body style='margin:0;background:rgb(0,160,80)'>"
                                  "<script>function closeWall() { location.href = 'ccjs://close'; }</script>"
                                  "</body></html>");
    // what the page does once shown (each is refused, and logged as such)
    const char* const kMoves[] = {
        "location.href = 'data:text/html,<p>elsewhere'",
        "location.href = 'mailto:someone@example.invalid'",
        "location.href = 'about:blank'",
        "document.body.appendChild(Object.assign(document.createElement('iframe'), {src: 'ccjs://close'}))",
    };
    for (const char* move : kMoves) {
        SCOPED_TRACE(move);
        AdWall::getInstance()->showWallAdUrl(scene_, url);
        auto* wall = scene_->getChildByName<vl::WebView>(AdWall::kWallName);
        ASSERT_NE(wall, nullptr);
        ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
        ASSERT_PRED2(near, pixel(Vec2(320, 568)), vl::Color4B(0, 160, 80, 255));

        vl::ScopedLogCapture log;
        wall->evaluateJS(move);
        ASSERT_TRUE(framesUntil([&log] { return log.count() > 0; }));
        ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
        EXPECT_NE(log.text().find("webview"), std::string::npos) << log.text();
        ASSERT_EQ(scene_->getChildByName(AdWall::kWallName), wall);
        EXPECT_PRED2(near, pixel(Vec2(320, 568)), vl::Color4B(0, 160, 80, 255)) << "the page as it was";

        // The page's own main frame asking for exactly the close call still closes the wall.
        wall->evaluateJS("closeWall()");
        ASSERT_TRUE(framesUntil([this] { return scene_->getChildByName(AdWall::kWallName) == nullptr; }));
        backend_->frame();
    }
}

TEST_F(WebGameTest, AKilledWebProcessLeavesTheGameRunningTheBannerReloadedAndTheWallClosable) {
    const vl::Rect banner(0, 0, 640, 100);
    auto bannerPink = [](vl::Color4B c) {
        return c.r > 235 && c.g > 150 && c.g < 225 && c.b > 180 && c.b < 240 && c.b > c.g;
    };
    AdManager::getInstance()->showBannerAd(scene_, Vec2(320, 50), "banner");
    ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
    ASSERT_GT(pixelsIn(banner, bannerPink), 640 * 100 / 4 / 20);
    ASSERT_TRUE(AdWall::getInstance()->showWallAd(scene_));  // over the banner
    ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
    ASSERT_GT(pixelsIn(kHeaderRight, white), 200) << "the script showed the close button";

    const std::vector<int> killed = webContentProcesses();
    ASSERT_EQ(killed.size(), 1u);
    ASSERT_EQ(kill(killed[0], SIGKILL), 0);
    // A new web process takes over the pages.
    ASSERT_TRUE(framesUntil([&killed] {
        std::vector<int> now = webContentProcesses();
        return !now.empty() && std::find(now.begin(), now.end(), killed[0]) == now.end();
    }));
    ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));

    Vec2 button;
    ASSERT_GT(pixelsIn(kHeaderRight, white, &button), 200) << "the wall has its close button again";
    click(button);
    ASSERT_TRUE(framesUntil([this] { return scene_->getChildByName(AdWall::kWallName) == nullptr; }));
    ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
    EXPECT_GT(pixelsIn(banner, bannerPink), 640 * 100 / 4 / 20) << "the banner shows its page again";
}

}  // namespace
}  // namespace desktoptest
