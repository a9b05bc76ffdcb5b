// The settings screen on a fresh install: its menu, the gift-code dialog and how each code is
// judged, the back key; and the web page screen it opens for the staff roll.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextField.h"
#include "engine/ui/WebView.h"
#include "game/ads/AdManager.h"
#include "game/bonus/Bonus.h"
#include "game/bonus/CustomDialog.h"
#include "game/settings/SettingScene.h"
#include "game/settings/WebViewScene.h"
#include "game/shell/UserData.h"
#include "tests/shell/GameFixture.h"

namespace {

using vl::Vec2;

std::string adConfiguration(bool camouflage) {
    return std::string(R"({"camouflage": )") + (camouflage ? "true" : "false") +
           R"(, "icon_wall_camo": false, "banner": {}, "icon": {}, "interstitial": {}, "wall": {}, "movie": {}})";
}

class SettingSceneTest : public vltest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        useShippedAssets();
        vl::Settings::getInstance().set("server_base", "http://velinora.test");
        auto* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("settings test"));
        director->getView()->setDesignResolutionSize(640, 1136, vl::ResolutionPolicy::NoBorder);
        director->runWithScene(vl::Scene::create());
        harness_->frame();
    }

    SettingScene* open(bool camouflage = false) {
        EXPECT_TRUE(AdManager::getInstance()->parse(adConfiguration(camouflage)));
        settings_ = SettingScene::create();
        vl::Director::getInstance()->pushScene(settings_);
        harness_->frame();
        return settings_;
    }
    vl::Node* menuButton(const char* name) const {
        return settings_->getChildByName(SettingScene::kMenuName)->getChildByName(name);
    }
    vl::Node* codeDialog() const { return settings_->getChildByName(SettingScene::kCodeDialogName); }
    // Opens the dialog, types `code` and presses OK.
    void enter(const std::string& code) {
        if (!codeDialog()) harness_->tap(menuButton(SettingScene::kGiftCodeButtonName));
        ASSERT_NE(codeDialog(), nullptr);
        auto* field =
            dynamic_cast<vl::TextField*>(codeDialog()->getChildByName(SettingScene::kCodeFieldName));
        ASSERT_NE(field, nullptr);
        field->setString(code);
        harness_->tap(codeDialog()->getChildByName(SettingScene::kCodeOkName));
    }
    std::string message() const {
        vl::Node* dialog = settings_->getChildByName(CustomDialog::kDialogName);
        auto* label =
            dialog ? dynamic_cast<vl::Label*>(dialog->getChildByName(CustomDialog::kMessageName)) : nullptr;
        return label ? label->getString() : "";
    }
    void dismissMessage() { settings_->removeChildByName(CustomDialog::kDialogName); }
    bool onTop() const { return vl::Director::getInstance()->getRunningScene() == settings_; }

    SettingScene* settings_ = nullptr;
};

TEST_F(SettingSceneTest, GiftCodesAreJudgedExactlyAndOnlyTheFirstGrantsTheTapDoublingOnce) {
    const std::vector<std::string> codes = SettingScene::giftCodes();
    ASSERT_EQ(codes.size(), 5u);
    for (const std::string& code : codes)
        ASSERT_EQ(code.size(), 8u) << "the shipped codes are ours, eight long";
    const std::string granted = Bonus::getResultMessage(Bonus::kHeartTap2);
    std::string lower = codes[0];
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));

    // code typed, the message it gives, whether the dialog stays open; in order, on one install
    struct Case {
        std::string code, message;
        bool dialogStays;
    };
    const std::vector<Case> cases = {
        {"", SettingScene::kWrongCode, false},        {codes[1], SettingScene::kWrongCode, false},
        {codes[4], SettingScene::kWrongCode, false},  {codes[0] + " ", SettingScene::kWrongCode, false},
        {lower, SettingScene::kWrongCode, false},     {codes[0], granted, false},
        {codes[0], SettingScene::kAlreadyUsed, true}, {codes[1], SettingScene::kAlreadyUsed, true},
        {codes[2], SettingScene::kAlreadyUsed, true}, {codes[3], SettingScene::kAlreadyUsed, true},
        {codes[4], SettingScene::kAlreadyUsed, true}, {"SOMEOTHR", SettingScene::kWrongCode, false},
    };
    open();
    bool redeemed = false;
    for (const Case& c : cases) {
        SCOPED_TRACE("code \"" + c.code + "\"");
        enter(c.code);
        redeemed = redeemed || c.message == granted;
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(codeDialog() != nullptr, c.dialogStays);
        EXPECT_EQ(UserData::getInstance()->getReleaseTap2(), redeemed);
        EXPECT_EQ(UserData::getInstance()->getGiftCodeInputCode(), redeemed ? " " + codes[0] : "");
        dismissMessage();
    }
}

TEST_F(SettingSceneTest, TheMenuStacksItsButtonsAndCamouflageLeavesTheGiftCodeOut) {
    // camouflage, rows of the menu
    for (auto [camouflage, rows] : {std::pair{false, 3}, std::pair{true, 2}}) {
        SCOPED_TRACE(camouflage ? "camouflage" : "normal");
        open(camouflage);
        vl::Node* menu = settings_->getChildByName(SettingScene::kMenuName);
        vl::Node* staff = menuButton(SettingScene::kStaffRollButtonName);
        vl::Node* share = menuButton(SettingScene::kShareButtonName);
        ASSERT_TRUE(menu && staff && share);
        const vl::Size cell = staff->getContentSize();
        const vl::Size window = vl::Director::getInstance()->getVisibleSize();
        EXPECT_EQ(menu->getContentSize(), vl::Size(cell.width, rows * (cell.height + 15)));
        EXPECT_EQ(menu->getPosition(), Vec2(window.width / 2, window.height / 2));
        EXPECT_EQ(staff->getPosition(), Vec2(cell.width / 2, cell.height / 2));
        EXPECT_FLOAT_EQ(share->getPositionY(), staff->getBoundingBox().getMaxY() + cell.height / 2 + 15);
        EXPECT_EQ(menuButton(SettingScene::kGiftCodeButtonName) != nullptr, !camouflage);
        vl::Director::getInstance()->popScene();
        harness_->frame();
    }
}

TEST_F(SettingSceneTest, TheBackKeyClosesTheCodeDialogFirstThenTheScreen) {
    open();
    harness_->tap(menuButton(SettingScene::kGiftCodeButtonName));
    ASSERT_NE(codeDialog(), nullptr);
    harness_->tapAt(Vec2(40, 40));  // outside the panel: the dialog holds every touch
    EXPECT_NE(codeDialog(), nullptr);
    harness_->back();
    harness_->frame();
    EXPECT_EQ(codeDialog(), nullptr);
    EXPECT_TRUE(onTop());
    harness_->tap(menuButton(SettingScene::kGiftCodeButtonName));
    harness_->tap(codeDialog()->getChildByName(SettingScene::kCodeCancelName));
    EXPECT_EQ(codeDialog(), nullptr);
    harness_->back();
    harness_->frame();
    EXPECT_FALSE(onTop());
}

TEST_F(SettingSceneTest, TheStaffRollOpensInTheWebPageScreenWhichLeavesEvenWhenThePageFails) {
    open();
    harness_->tap(menuButton(SettingScene::kStaffRollButtonName));
    harness_->frame();
    auto* page = dynamic_cast<WebViewScene*>(vl::Director::getInstance()->getRunningScene());
    ASSERT_NE(page, nullptr);
    vl::WebView* web = page->getWebView();
    EXPECT_EQ(web->getURL(), "http://velinora.test/velinora/other/staffloal.html");
    // The page fills the window under the title bar, which touches the top edge.
    const vl::Size window = vl::Director::getInstance()->getVisibleSize();
    const float bar = vl::Sprite::create(WebViewScene::kTitleBarImage)->getContentSize().height;
    EXPECT_EQ(web->getBoundingBox(), vl::Rect(0, 0, window.width, window.height - bar));
    vl::Node* back = page->getChildByName(WebViewScene::kBackButtonName);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPosition(), Vec2(10 + back->getContentSize().width / 2, window.height - bar / 2));

    vl::HeadlessWebView::of(web)->simulateFailLoading(web->getURL());
    harness_->frame();
    ASSERT_EQ(vl::Director::getInstance()->getRunningScene(), page) << "a failed page leaves the screen open";
    harness_->tap(back);
    harness_->frame();
    EXPECT_TRUE(onTop());
    harness_->tap(menuButton(SettingScene::kStaffRollButtonName));
    harness_->frame();
    harness_->back();
    harness_->frame();
    EXPECT_TRUE(onTop()) << "the back key leaves it too";
}

}  // namespace
