#pragma once
// A main screen with its menus and incentive flows over the desktop's Java side: the simulated video
// networks, an ad configuration chosen per test and the application info's review switch.
#include <string>

#include "engine/core/Log.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdMovie.h"
#include "game/bonus/CustomDialog.h"
#include "game/desktop/DesktopJavaSide.h"
#include "game/desktop/DesktopVideoAd.h"
#include "game/main/FeverTime.h"
#include "game/main/MainMenuFlow.h"
#include "game/shell/AppInfo.h"
#include "tests/main/MainSceneFixture.h"

namespace maintest {

inline std::string adConfiguration(bool camouflage, bool iconWallCamouflage = false,
                                   const std::string& movie = R"("unity": 1)") {
    return std::string(R"({"camouflage": )") + (camouflage ? "true" : "false") + R"(, "icon_wall_camo": )" +
           (iconWallCamouflage ? "true" : "false") +
           R"(, "banner": {"webview": 1}, "icon": {"webview": 1}, "interstitial": {}, "wall": {}, "movie": {)" +
           movie + "}}";
}

class IncentivesTest : public MainSceneTest {
  protected:
    void SetUp() override {
        MainSceneTest::SetUp();
        vl::Settings::getInstance().set("server_base", "http://velinora.test");
        adDocument_ = adConfiguration(false);
        appInfo_ = R"({"share": "第%d章 %d話", "star5_review": true})";
        logMark_ = log_.text().size();  // restart() keeps the capture: look only at this run's lines
    }
    void TearDown() override {
        vl::JavaBridge::setBackend(nullptr);
        MainSceneTest::TearDown();
    }

    // Taken in when the screen is built, after the player's progress was set (which resets the
    // game's singletons).
    void configureAds(bool camouflage, bool iconWallCamouflage = false) {
        adDocument_ = adConfiguration(camouflage, iconWallCamouflage);
    }
    void useAppInfo(const std::string& document) { appInfo_ = document; }

    // The real screen, with every flow in place.
    MainScene* startMain() {
        bridge::installDesktopJavaSide(vl::DesktopJavaBridge::install());
        EXPECT_TRUE(AdManager::getInstance()->parse(adDocument_));
        EXPECT_TRUE(AppInfo::createAppInfo(appInfo_));
        main_ = vl::makeInit<MainScene>();
        vl::Scene* scene = vl::Scene::create();
        scene->addChild(main_);
        vl::Director::getInstance()->runWithScene(scene);
        harness_->frame();
        return main_;
    }

    vl::Node* on(const std::string& name) const { return main_->getChildByName(name); }
    vl::Node* dialogButton(const char* dialog, const char* button) const {
        vl::Node* d = on(dialog);
        return d ? d->getChildByName(button) : nullptr;
    }
    std::string dialogText() const {
        vl::Node* d = on(CustomDialog::kDialogName);
        auto* label = d ? dynamic_cast<vl::Label*>(d->getChildByName(CustomDialog::kMessageName)) : nullptr;
        return label ? label->getString() : "";
    }
    void closeDialog() {
        harness_->tap(dialogButton(CustomDialog::kDialogName, CustomDialog::kOKButtonName));
    }
    vl::Button* tap2Button() const { return dynamic_cast<vl::Button*>(on(MainMenuFlow::kTap2ButtonName)); }
    vl::Node* video() const { return harness_->scene()->getChildByName(bridge::desktop::kVideoAdName); }

    // Taps `button`, presses Play in the confirmation and watches the video to its end.
    void watchMovieFrom(const char* button) {
        harness_->tap(on(button));
        harness_->tap(dialogButton(CustomDialog::kDialogName, CustomDialog::kPlayButtonName));
        ASSERT_NE(video(), nullptr) << harness_->dump();
        while (video()) harness_->frame();
    }

    // One tap on the tap button; answers the exp it added.
    double tapOnce() {
        const double before = exp()->getCurrentExp();
        harness_->tap(main_->getTapSprite());
        return exp()->getCurrentExp() - before;
    }

    bool logged(const std::string& text) const {
        return log_.text().find(text, logMark_) != std::string::npos;
    }

    vl::ScopedLogCapture log_;
    size_t logMark_ = 0;
    std::string adDocument_, appInfo_;
    MainScene* main_ = nullptr;
};

}  // namespace maintest
