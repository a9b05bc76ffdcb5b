#pragma once
// A running scene on a fresh install with the shipped assets (so every layout is the one a player
// sees) and the desktop's Java side, whose analytics, share and review calls the test records.
#include <jni.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/java/DesktopJavaBridge.h"
#include "game/bridge/BridgeClasses.h"
#include "game/desktop/DesktopJavaSide.h"
#include "tests/support/GameFixture.h"

namespace bonustest {

constexpr char kShareSignature[] = "(Ljava/lang/String;Ljava/lang/String;)V";

class BonusTest : public vltest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        useShippedAssets();
        java_ = &vl::DesktopJavaBridge::install();
        bridge::installDesktopJavaSide(*java_);
        record(bridge::kAnalyticsHelper, "sendEvent",
               "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V");
        record(bridge::kAnalyticsHelper, "sendEventAWS", "(Ljava/lang/String;Ljava/lang/String;)V");
        record(bridge::kAnalyticsHelper, "sendScreen", "(Ljava/lang/String;)V");
        record(bridge::kShareHelper, "shareTwitter", kShareSignature);
        record(bridge::kShareHelper, "shareFacebook", kShareSignature);
        record(bridge::kReviewHelper, "review", "()V");
        auto* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("bonus test"));
        director->getView()->setDesignResolutionSize(640, 1280 / (720 / 640.0f),
                                                     vl::ResolutionPolicy::NoBorder);
        scene_ = vl::Scene::create();
        director->runWithScene(scene_);
        harness_->frame();
    }
    void TearDown() override {
        vl::JavaBridge::setBackend(nullptr);
        GameFixture::TearDown();
    }

    // Every call of (class, method) lands in calls_ as "method|arg|arg...".
    void record(const char* className, const char* method, const char* signature) {
        java_->setHandler(className, method, signature, [this, method](const std::vector<vl::JavaArg>& args) {
            std::string line = method;
            for (const vl::JavaArg& arg : args)
                line += "|" +
                        (arg.kind() == vl::JavaArg::Kind::Int ? std::to_string(arg.asInt()) : arg.asString());
            calls_.push_back(line);
        });
    }
    std::vector<std::string> takeCalls() { return std::exchange(calls_, {}); }

    // The Java side reports a share the way the phone's would: through whatever function the game
    // bound to ShareHelper.onClickShareApp last.
    void javaReportsShare() {
        using Report = void(JNICALL*)(JNIEnv*, jclass);
        void* bound = java_->registeredNative(bridge::kShareHelper, "onClickShareApp", "()V");
        ASSERT_NE(bound, nullptr) << "nothing bound to onClickShareApp";
        reinterpret_cast<Report>(bound)(nullptr, nullptr);
    }

    vl::DesktopJavaBridge* java_ = nullptr;
    vl::Scene* scene_ = nullptr;
    std::vector<std::string> calls_;
};

}  // namespace bonustest
