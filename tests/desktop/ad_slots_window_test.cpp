// The main screen's ad pages in the real window. With real pages on the test's Xvfb display (a
// page takes the mouse over it), at the two shapes of phone the game meets: every ad lies inside the
// window, none overlaps the tap button, and the mouse on the tap button's edges taps it. Off-screen
// (a page is a panel): the phone's own full-screen screens hide the pages, which float over the
// scene, and the tutorial's veil dims them.
#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/velinora/DesktopRunner.h"
#include "app/velinora/VelinoraApp.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/services/KeyValueStore.h"
#include "game/ads/AdInterstitial.h"
#include "game/ads/AdWebView.h"
#include "game/bonus/ShareUtils.h"
#include "game/desktop/DesktopAdModules.h"
#include "game/desktop/DesktopOverlay.h"
#include "game/desktop/DesktopStandIns.h"
#include "game/desktop/DesktopVideoAd.h"
#include "game/main/MainMenuFlow.h"
#include "game/main/MainScene.h"
#include "game/main/Tutorial.h"
#include "game/rules/ExpManager.h"
#include "game/shell/GameState.h"
#include "game/shell/UserData.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/XvfbDisplay.h"

namespace desktoptest {
namespace {

constexpr double kMainScreenDeadline = 6.0;

// A player at the first story of the third chapter (icons are shown from the second chapter's third
// story on), past the prologue and the tutorials.
void seedThirdChapter(const std::string& dataDir) {
    vl::KeyValueStore& store = vl::KeyValueStore::getInstance();
    ASSERT_TRUE(store.open(dataDir + "/velinora.db"));
    UserData* user = UserData::getInstance();
    user->setPrologueReadedFlag(true);
    user->setTutorial1EndFlag(true);
    user->setTutorial2EndFlag(true);
    user->setTutorial3EndFlag(true);
    user->setTutorial4EndFlag(true);
    user->setTutorial5EndFlag(true);
    user->setCurrentChapter(2);
    user->setCurrentStory(1);
    store.close();
}

std::vector<vl::Node*> adSlots(MainScene* main) {
    std::vector<vl::Node*> ads;
    for (vl::Node* child : main->getChildren())
        if (dynamic_cast<AdWebView*>(child)) ads.push_back(child);
    return ads;
}

bool inside(const vl::Rect& outer, const vl::Rect& inner) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

TEST(DesktopAdSlots, EveryMainScreenAdLiesInsideTheWindowAndLeavesTheTapButtonItsClicks) {
    std::string why;
    if (XvfbDisplay::shared(why).empty()) GTEST_SKIP() << why;
    setenv("LC_ALL", "C.UTF-8", 1);  // a locale GTK would switch the process to if it were let
    unsetenv("VELINORA_SERVER_BASE");
    // phone frame in pixels (9:16 and 3:4)
    for (vl::Size frame : {vl::Size(720, 1280), vl::Size(960, 1280)}) {
        SCOPED_TRACE(testing::Message() << frame.width << " x " << frame.height);
        TempDir dir;
        seedThirdChapter(dir.file("data"));
        desktop::DesktopOptions options;
        options.dataDir = dir.file("data");
        options.frame = frame;
        options.realWebPages = true;

        auto script = [](desktop::OffscreenRun& run) {
            MainScene* main = runUntilOnTop<MainScene>(run, kMainScreenDeadline);
            [&] {
                ASSERT_NE(main, nullptr) << "no main screen within " << kMainScreenDeadline << " s";
                run.runFor(0.5);
                const vl::Size visible = vl::Director::getInstance()->getVisibleSize();
                const vl::Rect window(0, 0, visible.width, visible.height);
                const vl::Rect tap = main->getTapSprite()->getBoundingBox();
                const std::vector<vl::Node*> ads = adSlots(main);
                EXPECT_EQ(ads.size(), 3u) << "the banner and two icons";
                for (vl::Node* ad : ads) {
                    SCOPED_TRACE(ad->getName());
                    const vl::Rect box = ad->getBoundingBox();
                    EXPECT_TRUE(inside(window, box)) << box.getMinX() << ".." << box.getMaxX() << " x "
                                                     << box.getMinY() << ".." << box.getMaxY();
                    EXPECT_FALSE(box.intersectsRect(tap));
                }
                // Both side edges of the button, just inside it, low, middle and high: six clicks,
                // six taps.
                const double before = ExpManager::getInstance()->getCurrentExp();
                const float in = 6;
                for (float x : {tap.getMinX() + in, tap.getMaxX() - in})
                    for (float y : {tap.getMinY() + in, tap.getMidY(), tap.getMaxY() - in}) {
                        clickAt(run.backend(), vl::Vec2(x, y));
                        run.runFor(0.1);
                    }
                EXPECT_EQ(ExpManager::getInstance()->getCurrentExp() - before, 6.0);
            }();
            return 0;
        };
        EXPECT_EQ(playWindowGame(options, script), 0);
    }
}

// The colour of the off-screen page panel's border (engine/backend/sdl/SdlWebView.cpp), probed on
// the banner's top border.
const vl::Color4B kPanelBorder(90, 90, 110, 255);

bool panelBorderShows(SDL_Surface* frame, MainScene* main) {
    const vl::Rect banner = main->getChildByName(MainMenuFlow::kBannerName)->getBoundingBox();
    const vl::Color4B c = pixelAt(frame, worldToFrame(vl::Vec2(banner.getMidX(), banner.getMaxY() - 2)));
    return std::abs(c.r - kPanelBorder.r) < 8 && std::abs(c.g - kPanelBorder.g) < 8 &&
           std::abs(c.b - kPanelBorder.b) < 8;
}

TEST(DesktopAdSlots, ThePhonesOwnScreensHideThePagesAndTheTutorialVeilDimsThem) {
    unsetenv("VELINORA_SERVER_BASE");
    TempDir dir;
    {
        vl::KeyValueStore& store = vl::KeyValueStore::getInstance();
        ASSERT_TRUE(store.open(dir.file("data") + "/velinora.db"));
        UserData::getInstance()->setPrologueReadedFlag(true);  // the first tutorial is next
        store.close();
    }
    desktop::DesktopOptions options;
    options.dataDir = dir.file("data");

    auto script = [](desktop::OffscreenRun& run) {
        vl::SdlBackend& window = run.backend();
        MainScene* main = runUntilOnTop<MainScene>(run, kMainScreenDeadline);
        [&] {
            ASSERT_NE(main, nullptr) << "no main screen within " << kMainScreenDeadline << " s";
            run.runFor(0.5);
            ASSERT_NE(main->getChildByName(Tutorial::kLayerName), nullptr);
            SDL_Surface* frame = window.captureFrame();
            EXPECT_FALSE(panelBorderShows(frame, main)) << "the veil dims the banner";
            SDL_FreeSurface(frame);
            run.runFor(0.6);
            clickOn(window, main->getTapSprite());
            run.runFor(0.2);
            ASSERT_EQ(main->getChildByName(Tutorial::kLayerName), nullptr);
            frame = window.captureFrame();
            ASSERT_TRUE(panelBorderShows(frame, main)) << "the banner in full, with nothing over it";
            SDL_FreeSurface(frame);

            // screen                         how it opens
            struct Screen {
                const char* name;
                std::function<void()> open;
            } screens[] = {
                {"video",
                 [] {
                     bridge::desktop::playVideoAd(
                         "unity", [] {}, [] {});
                 }},
                {kDesktopInterstitialName, [] { AdInterstitial::getInstance()->showInterstitialAd(); }},
                {bridge::desktop::kShareSheetName,
                 [&] {
                     ShareUtils::showShareDialog(main, [](IncentiveResult) {});
                     run.runFor(0.3);
                     clickOn(window, main->getChildByName(ShareUtils::kDialogName)
                                         ->getChildByName(ShareUtils::kTwitterButtonName));
                 }},
            };
            for (const Screen& screen : screens) {
                SCOPED_TRACE(screen.name);
                screen.open();
                run.runFor(0.3);
                vl::Node* top = nullptr;
                for (vl::Node* child : main->getParent()->getChildren())
                    if (child->getLocalZOrder() >= bridge::desktop::kOverlayZOrder) top = child;
                ASSERT_NE(top, nullptr) << "the stand-in is up";
                frame = window.captureFrame();
                EXPECT_FALSE(panelBorderShows(frame, main)) << "no page over the phone's own screen";
                SDL_FreeSurface(frame);
                bridge::desktop::closeOverlay(top);
                main->removeChildByName(ShareUtils::kDialogName);
                run.runFor(0.3);
            }
        }();
        return 0;
    };
    EXPECT_EQ(desktop::runDesktop(options, desktop::makeVelinoraApp, desktop::defaultAssetsDir(),
                                  desktop::defaultServerDir(), script),
              0);
    resetGameState();
    vl::KeyValueStore::getInstance().close();
}

}  // namespace
}  // namespace desktoptest
