#pragma once
// The settings and web page screens on the shipped images, font and settings, pushed over a plain
// screen standing in for the main screen, with the screen names the Java side hears recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/View.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextField.h"
#include "game/bonus/CustomDialog.h"
#include "game/settings/SettingScene.h"
#include "game/settings/WebViewScene.h"
#include "tests/support/GameFixture.h"

namespace settingstest {

class SettingsFixture : public vltest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        useShippedAssets();
        java_ = &vl::DesktopJavaBridge::install();
        java_->setHandler(
            "AnalyticsHelper", "sendScreen", "(Ljava/lang/String;)V",
            [this](const std::vector<vl::JavaArg>& args) { screens.push_back(args[0].asString()); });
        auto* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("settings test"));
        director->getView()->setDesignResolutionSize(640, 1136, vl::ResolutionPolicy::NoBorder);
        below = vl::Scene::create();
        director->runWithScene(below);
        h().frame();
    }
    void TearDown() override {
        vl::JavaBridge::setBackend(nullptr);
        GameFixture::TearDown();
    }

    vltest::Harness& h() { return *harness_; }

    // Pushes a new settings screen, as the main screen's settings button does.
    SettingScene* openSettings() {
        SettingScene* scene = SettingScene::create();
        EXPECT_NE(scene, nullptr);
        vl::Director::getInstance()->pushScene(scene);
        h().frame();
        return scene;
    }
    SettingScene* settings() { return dynamic_cast<SettingScene*>(h().scene()); }
    WebViewScene* webPage() { return dynamic_cast<WebViewScene*>(h().scene()); }

    vl::Node* menuButton(const char* name) {
        return h().find(std::string(SettingScene::kMenuName) + "/" + name);
    }
    vl::Node* codeDialog() { return h().scene()->getChildByName(SettingScene::kCodeDialogName); }
    vl::Node* message() { return h().scene()->getChildByName(CustomDialog::kDialogName); }
    std::string messageText() {
        vl::Node* dialog = message();
        auto* label =
            dialog ? dynamic_cast<vl::Label*>(dialog->getChildByName(CustomDialog::kMessageName)) : nullptr;
        return label ? label->getString() : "";
    }
    void closeMessage() {
        h().tap(h().find(std::string(CustomDialog::kDialogName) + "/" + CustomDialog::kOKButtonName));
        h().frame();
    }

    // Opens the gift-code dialog when it is not open, types `code` into its field through the
    // keyboard and releases OK.
    void enterCode(const std::string& code) {
        if (!codeDialog()) h().tap(menuButton(SettingScene::kGiftCodeButtonName));
        const std::string dialog = SettingScene::kCodeDialogName;
        auto* field = dynamic_cast<vl::TextField*>(h().find(dialog + "/" + SettingScene::kCodeFieldName));
        ASSERT_NE(field, nullptr);
        h().tap(field);
        ASSERT_TRUE(field->isAttachedWithIME());
        while (!field->getString().empty()) field->deleteBackward();
        field->insertText(code);
        h().tap(h().find(dialog + "/" + SettingScene::kCodeOKName));
        h().frame();
    }

    vl::DesktopJavaBridge* java_ = nullptr;
    vl::Scene* below = nullptr;
    std::vector<std::string> screens;
};

}  // namespace settingstest
