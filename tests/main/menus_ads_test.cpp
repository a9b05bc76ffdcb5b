// The main screen's header and footer buttons, its banner and icon ads, and the checks that run each
// time it becomes visible (interstitial, share offer, staff roll).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/ads/AdWall.h"
#include "game/ads/sdk/InterstitialModule.h"
#include "game/bonus/BounsScene.h"
#include "game/bonus/ShareUtils.h"
#include "game/settings/SettingScene.h"
#include "game/settings/WebViewScene.h"
#include "game/shell/SoundManager.h"
#include "tests/main/IncentivesFixture.h"

namespace maintest {
namespace {

// Adds two helpers to the incentives fixture for the tests below. Covering the main screen and
// uncovering it makes it visible anew, which runs its per-visit checks; the tests set progress,
// flags and ad settings first and then read which node or scene has appeared. The sound count
// tells a button that acted from one that ignored its tap.
class MenusTest : public IncentivesTest {
  protected:
    // Each change of scene gets its own frame, so that the main screen is really hidden before it
    // is shown again.
    void visitAgain() {
        vl::Director::getInstance()->pushScene(vl::Scene::create());
        harness_->frame();
        vl::Director::getInstance()->popScene();
        harness_->frame();
    }
    // Counts over the whole log of audio calls, so the result is a running total and not the
    // number since the last check.
    int menuSounds() const {
        int count = 0;
        for (const vl::AudioCall& call : audio_->calls())
            count +=
                call.op == "play2d" && call.file.find(SoundManager::ButtonMainMenuSE) != std::string::npos;
        return count;
    }
};

TEST_F(MenusTest, HeaderButtonsSitInARowBesideTheExperienceBar) {
    startMain();
    const vl::Rect box = main_->getExpBox()->getBoundingBox();
    vl::Node* recovery = on(MainMenuFlow::kRecoveryButtonName);
    vl::Node* tap2 = on(MainMenuFlow::kTap2ButtonName);
    vl::Node* setting = on(MainMenuFlow::kSettingButtonName);
    // All three are dereferenced below, so a missing one has to end the test here; the dump shows
    // what the screen held instead.
    ASSERT_TRUE(recovery && tap2 && setting) << harness_->dump();
    EXPECT_EQ(recovery->getPosition(), vl::Vec2(box.getMaxX() + 57, box.getMidY()));
    const vl::Rect r = recovery->getBoundingBox();
    // The half width comes from the recovery button, so the gap between the two is 10 only while
    // both are equally wide.
    EXPECT_EQ(tap2->getPosition(), vl::Vec2(r.getMaxX() + r.size.width / 2 + 10, r.getMidY()));
    EXPECT_EQ(setting->getPosition(), vl::Vec2(r.getMaxX() + tap2->getContentSize().width / 2 + 10,
                                               tap2->getBoundingBox().getMinY() - 60));
    EXPECT_EQ(setting->getLocalZOrder(), 5);
    EXPECT_EQ(tap2->getLocalZOrder(), 0);
}

TEST_F(MenusTest, FooterButtonsActOnlyWhileTheTapLoopIsIdleAndHeaderButtonsAlways) {
    startMain();
    main_->setStatus(MainScene::kStatusStoryOpening);
    for (const char* button : {"fotter_btn_1", "fotter_btn_2", "fotter_btn_3"}) harness_->tap(on(button));
    // Silence, an empty log and no new screen together show that the three taps were dropped
    // before any button did its work.
    EXPECT_EQ(menuSounds(), 0);
    EXPECT_FALSE(logged("not there yet"));
    EXPECT_EQ(onTop<ChapterScene>(), nullptr);
    harness_->tap(on(MainMenuFlow::kRecoveryButtonName));
    EXPECT_NE(on(CustomDialog::kDialogName), nullptr) << "the header acts in any state";
    // Closes the dialog so that the footer taps below reach the main screen.
    harness_->back();

    main_->setStatus(MainScene::kStatusIdle);
    harness_->tap(on("fotter_btn_2"));
    EXPECT_NE(onTop<BounsScene>(), nullptr) << "the bonus screen";
    vl::Director::getInstance()->popScene();
    harness_->frame();
    // Gives the wall one network to offer; this has to be in place before the third button is
    // tapped.
    ASSERT_TRUE(
        AdManager::getInstance()->parse(R"({"camouflage": false, "icon_wall_camo": false, "banner": {},
        "icon": {}, "interstitial": {}, "wall": {"adcrops": 1}, "movie": {}})"));
    harness_->tap(on("fotter_btn_3"));
    EXPECT_NE(on(AdWall::kWallName), nullptr) << "the ad wall";
    harness_->back();
    harness_->tap(on(MainMenuFlow::kSettingButtonName));
    harness_->frame();
    EXPECT_NE(onTop<SettingScene>(), nullptr) << "the settings screen";
    harness_->back();
    harness_->frame();
    harness_->tap(on("fotter_btn_1"));
    // One for each of the three footer taps made while idle. Neither the blocked taps nor the two
    // header buttons add to it.
    EXPECT_EQ(menuSounds(), 3);
    EXPECT_NE(onTop<ChapterScene>(), nullptr) << "the memories screen";
}

TEST_F(MenusTest, BannerAlwaysAndIconsFromTheThirdStoryOfTheSecondChapterAreMadeOnceThenShownAndHidden) {
    // chapter, story, icon-wall camouflage, icons shown
    struct Case {
        // Chapters count from 0, so chapter 1 is the second. Story 9 of chapter 0 is still too
        // early and 1/2 is one story short, while 2/1 is far enough but is stopped by the
        // camouflage.
        int chapter, story;
        bool iconCamouflage, icons;
    } cases[] = {{0, 9, false, false}, {1, 2, false, false}, {1, 3, false, true}, {2, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chapter << "/" << c.story << " camo " << c.iconCamouflage);
        restart();
        configureAds(false, c.iconCamouflage);
        // 1000 exp for 10 stories make 100 each; story 3 gets 2 * 100 + 50 = 250, the middle of
        // its span and well away from a release.
        progressAt({{1000, 10, 0}}, c.chapter, c.story, (c.story - 1) * 100 + 50);
        startMain();
        vl::Node* banner = on(MainMenuFlow::kBannerName);
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->getPosition(),
                  vl::Vec2(vl::Director::getInstance()->getVisibleSize().width / 2, 50));
        EXPECT_EQ(on(MainMenuFlow::kIcon1Name) != nullptr, c.icons);
        EXPECT_EQ(on(MainMenuFlow::kIcon2Name) != nullptr, c.icons);
    }
    // The last case's screen has no icons; an earlier one's are checked for reuse here.
    restart();
    progressAt({{1000, 10, 0}}, 2, 1, 50);
    startMain();
    vl::Node* icon = on(MainMenuFlow::kIcon1Name);
    vl::Node* banner = on(MainMenuFlow::kBannerName);
    vl::Director::getInstance()->pushScene(vl::Scene::create());
    harness_->frame();
    // The icons go with the screen, while the banner stays until the hide event asks for it.
    EXPECT_FALSE(icon->isVisible());
    EXPECT_TRUE(banner->isVisible()) << "hiding the screen leaves the banner to the story player's events";
    vl::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("event_key_ad_hide");
    EXPECT_FALSE(banner->isVisible());
    vl::Director::getInstance()->popScene();
    harness_->frame();
    // The same pointer as before shows that the icon was reused and not made a second time.
    EXPECT_EQ(on(MainMenuFlow::kIcon1Name), icon);
    EXPECT_TRUE(icon->isVisible());
    // The banner was hidden by the event, and the return alone brings it back, without the visible
    // event.
    EXPECT_TRUE(banner->isVisible());
    // The pair of events also has to work while the main screen stays on top.
    vl::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("event_key_ad_hide");
    vl::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("event_key_ad_visible");
    EXPECT_TRUE(banner->isVisible());
}

TEST_F(MenusTest, InterstitialIsAskedForOnEveryFourthVisitOnceTheSecondChaptersThirdStoryIsOut) {
    // Counts the requests in place of showing anything. The counter is a reference because the
    // module is handed over to setModule(), while the test still has to read the number.
    struct CountingModule : InterstitialModule {
        explicit CountingModule(int& shown) : shown(shown) {}
        void registerSpot(const std::string&, const std::vector<std::string>&) override {}
        void show(const std::string&) override { ++shown; }
        int& shown;
    };
    // Lives outside the loop, so it outlasts the module of each round that refers to it; it is set
    // back to 0 per round.
    int asked = 0;
    for (bool released : {false, true}) {
        restart();
        asked = 0;
        store()->setReleaseChapterStory(1, 3, released);
        startMain();
        IMobileModule::setModule(std::make_unique<CountingModule>(asked));  // over the desktop's
        ASSERT_TRUE(AdManager::getInstance()->parse(R"({"camouflage": false, "icon_wall_camo": false,
            "banner": {}, "icon": {}, "interstitial": {"imobile": 1}, "wall": {}, "movie": {}})"));
        // startMain() is the first visit, so these seven make eight in all. Requests fall on the
        // fourth and the eighth, hence 2.
        for (int visit = 2; visit <= 8; ++visit) visitAgain();
        EXPECT_EQ(asked, released ? 2 : 0) << "released " << released;
    }
}

TEST_F(MenusTest, ShareIsOfferedAfterALevelUpFromTheFourthStoryOfTheSecondChapterOutsideStoryEnd) {
    constexpr int kNever = -1;
    // chapter, story, story end, last share that many seconds ago, offered
    struct Case {
        // 1/3 and 1/4 lie on both sides of the limit, and 3/1 shows that a later chapter counts
        // from its first story. The wait after a share is 10800 s, three hours: exactly that long
        // is still too short, one second more is enough.
        int chapter, story;
        bool storyEnd;
        int sharedAgo;
        bool offered;
    } cases[] = {
        {1, 3, false, kNever, false}, {1, 4, false, kNever, true}, {3, 1, false, kNever, true},
        {3, 1, true, kNever, false},  {3, 1, false, 10800, false}, {3, 1, false, 10801, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.chapter << "/" << c.story << " end " << c.storyEnd << " ago " << c.sharedAgo);
        restart();
        progressAt({{1000, 10, 0}}, c.chapter, c.story, (c.story - 1) * 100 + 50);
        store()->setStoryEndFlag(c.storyEnd);
        // With this flag unset, the case at story end would open the staff roll, which would cover
        // the main screen.
        store()->setEndingEndFlag(true);
        store()->setPreShareTime(c.sharedAgo == kNever ? kNever
                                                       : static_cast<int>(vl::Clock::now()) - c.sharedAgo);
        startMain();
        EXPECT_EQ(on(ShareUtils::kDialogName), nullptr) << "no level up yet";
        main_->setShowShareDialog(true);
        visitAgain();
        EXPECT_EQ(on(ShareUtils::kDialogName) != nullptr, c.offered);
        // The flag stays only at story end or before story 4 of chapter 1: 1/3 gives 13, 1/4 gives
        // 14. The case shared 10800 s ago uses it up although nothing is offered.
        EXPECT_EQ(main_->getShowShareDialog(), c.storyEnd || c.chapter * 10 + c.story < 14)
            << "used up by the visit whenever the chapter and story end allow it";
    }
}

TEST_F(MenusTest, CompletedShareFillsTheGaugeAndSaysSoNextFrameAnyOtherResultOnlyClosesTheDialog) {
    // share result, whether it grants the full gauge
    struct Case {
        IncentiveResult result;
        bool grants;
    } cases[] = {{IncentiveResult::TwitterShared, true},
                 {IncentiveResult::FacebookShared, true},
                 {IncentiveResult::MovieFailed, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        restart();
        startMain();
        gaugeAt(0);
        // An empty node under the dialog's name is enough to see that the result closes it.
        main_->addChild(vl::Node::create(), 200, "tag_share_dialog");
        main_->onShareResult(c.result);
        EXPECT_EQ(on("tag_share_dialog"), nullptr);
        EXPECT_EQ(hp()->getCurrentHP() == 170, c.grants);
        // Only a completed share stamps the time, and with it starts the wait before the next
        // offer.
        EXPECT_EQ(store()->getPreShareTime() == static_cast<int>(vl::Clock::now()), c.grants);
        // The dialog closes and the gauge fills within the call, but the message needs this frame
        // to appear.
        harness_->frame();
        EXPECT_EQ(dialogText(), c.grants ? "ハートゲージが全回復しました" : "");
    }
}

TEST_F(MenusTest, StaffRollIsOpenedOnceAtStoryEnd) {
    store()->setStoryEndFlag(true);
    store()->setEndingEndFlag(false);
    startMain();
    harness_->frame();
    WebViewScene* page = onTop<WebViewScene>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getTitleLabel()->getString(), "スタッフロール");
    EXPECT_EQ(page->getWebView()->getURL(), "http://velinora.test/velinora/other/staffloal.html");
    EXPECT_TRUE(store()->getEndingEndFlag());
    // Going back is a new visit with the story-end flag still set, so only the ending flag stored
    // at the first opening keeps the page from coming up again.
    harness_->back();
    harness_->frame();
    EXPECT_EQ(onTop<WebViewScene>(), nullptr) << "back on the main screen, which does not open it again";
}

}  // namespace
}  // namespace maintest
