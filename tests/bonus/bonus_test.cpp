// The seven bonuses on a fresh install: each effect is in place as soon as it is granted, with or
// without its result message, and the message operations show the message alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/ui/Label.h"
#include "game/bonus/Bonus.h"
#include "game/bonus/CustomDialog.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/UserData.h"
#include "tests/rules/TableDocs.h"
#include "tests/support/GameFixture.h"

namespace {

// Base of the expected figures: the full recovery must reach 170 and the doubled upper limit must
// be 340.
constexpr int kGaugeSize = 170;  // chapter 1 under the first rules

class BonusTest : public vltest::GameFixture {
  protected:
    // Also called by hand inside the loops below, so everything a case can change has to be put
    // back here, including the recorded results.
    void SetUp() override {
        GameFixture::SetUp();
        useShippedAssets();
        auto* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("bonus"));
        scene_ = vl::Scene::create();
        director->runWithScene(scene_);
        harness_->frame();
        ASSERT_TRUE(ExpManager::getInstance()->createExpTable(vltest::tableDocument({{200, 4, 0}})));
        // An empty gauge makes both recoveries visible: 56 and 170 are each different from the
        // starting 0.
        HPManager::getInstance()->setCurrentHP(0);
        HPManager::getInstance()->calcRemaingTime();
        results_.clear();
    }

    vl::Node* dialog() const { return scene_->getChildByName(CustomDialog::kDialogName); }
    std::string message() const {
        // Reads as an empty string both when no dialog is open and when it has no label of that
        // name, so comparing with a real text also proves that the dialog exists.
        auto* label = dialog()
                          ? dynamic_cast<vl::Label*>(dialog()->getChildByName(CustomDialog::kMessageName))
                          : nullptr;
        return label ? label->getString() : "";
    }
    // Counts the scene's direct children by name, because a lookup by name returns a single node
    // and would hide a second dialog stacked on the first.
    int dialogCount() const {
        int count = 0;
        for (vl::Node* child : scene_->getChildren()) count += child->getName() == CustomDialog::kDialogName;
        return count;
    }

    static UserData* user() { return UserData::getInstance(); }
    static HPManager* hp() { return HPManager::getInstance(); }

    vl::Scene* scene_ = nullptr;
    std::vector<DialogResult> results_;
    // Captures this fixture, so a dialog holding it must not call back after the test object is
    // gone.
    DialogCallback record_ = [this](DialogResult r) { results_.push_back(r); };
};

struct TypeCase {
    int type;
    const char* message;
    void (*show)(vl::Node*, const DialogCallback&);
    // True once the type's effect is in place on the fixture's fresh install.
    std::function<bool()> granted;
};

// The lambdas keep the singleton pointers and run after the loops have called TearDown and SetUp,
// so this table relies on both objects staying at the same address through a reset.
std::vector<TypeCase> typeCases() {
    UserData* user = UserData::getInstance();
    HPManager* hp = HPManager::getInstance();
    return {
        // type, result message, its message operation, the effect
        {0, "ハートゲージが3分の1回復しました", Bonus::showHeartRecovery3bun1,
         [hp] { return hp->getCurrentHP() == 56; }},  // 33 % of 170, truncated
        {1, "ハートゲージが全回復しました", Bonus::showHeartRecoveryAll,
         [hp] { return hp->getCurrentHP() == kGaugeSize; }},
        {2, "ハートゲージ出現数が\n３０秒間２倍になりました", Bonus::showHeartTap2,
         [user] { return user->getReleaseTap2() && user->getReleaseTap2Time() == vl::Clock::now(); }},
        {3, "ハートゲージの上限が２倍になりました", Bonus::showHeartGauge2Endless,
         [user, hp] { return user->getReleaseHP2Endless() && hp->getMaxHP() == 2 * kGaugeSize; }},
        {4, "ハート出現数が２倍になりました", Bonus::showHeartTap2Endless,
         [user] { return user->getReleaseTap2Endless(); }},
        {5, "ストーリーが解放されました。\n[思い出]からストーリーを読もう♪", Bonus::showOneStoryRelease,
         [user] { return user->getCurrentChapter() == 1 && user->getReleaseChapter(1); }},
        {6, "ストーリーがすべて解放されました。\n[思い出]からストーリーを読もう♪", Bonus::showAllStoryRelease,
         [user] { return user->getCurrentChapter() == 9 && user->getStoryEndFlag(); }},
    };
}

// Runs 14 cases, the seven types first with their dialog and then without it. Each one starts from
// its own fresh state.
TEST_F(BonusTest, EveryTypeTakesEffectAtOnceWithOrWithoutItsMessage) {
    for (bool showDialog : {true, false}) {
        for (const TypeCase& c : typeCases()) {
            SCOPED_TRACE("type " + std::to_string(c.type) + (showDialog ? " with" : " without") + " dialog");
            // The framework has already called SetUp once, so TearDown comes first to keep the
            // pairs balanced; the framework's own TearDown then closes the last SetUp. Without the
            // reset, flags set in the first pass would still be set in the second.
            TearDown();
            SetUp();
            // Guards against an empty proof: if the effect were already in place, the check after
            // the grant would pass without the bonus doing anything.
            ASSERT_FALSE(c.granted());
            Bonus::successBouns(scene_, c.type, record_, showDialog);
            // Checked before any frame runs and before OK is tapped, so an effect tied to the
            // dialog's closing would fail here.
            EXPECT_TRUE(c.granted()) << "the effect waits for nothing";
            harness_->frame();
            if (!showDialog) {
                EXPECT_EQ(dialog(), nullptr);
                continue;
            }
            EXPECT_EQ(message(), c.message);
            EXPECT_EQ(Bonus::getResultMessage(c.type), c.message);
            harness_->tap(dialog()->getChildByName(CustomDialog::kOKButtonName));
            // Exactly one OK is expected; a callback that fired twice, or also on opening, would
            // make the list longer.
            EXPECT_EQ(results_, std::vector<DialogResult>{DialogResult::OK});
            EXPECT_EQ(dialog(), nullptr);
        }
    }
}

TEST_F(BonusTest, MessageOperationsShowTheirMessageAndGrantNothing) {
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        TearDown();
        SetUp();
        // No frame runs before the message is read, so the dialog must be attached to the scene
        // within this call.
        c.show(scene_, nullptr);
        EXPECT_EQ(message(), c.message);
        // The same predicate that must turn true after a real grant must stay false here, which
        // separates showing a message from giving the bonus.
        EXPECT_FALSE(c.granted());
        EXPECT_EQ(dialogCount(), 1);
        harness_->tap(dialog()->getChildByName(CustomDialog::kOKButtonName));
        EXPECT_EQ(dialog(), nullptr) << "an empty callback only closes the message";
    }
}

// Valid types run from 0 to 6, so -1 and 7 are the nearest values on either side and 100 is one
// far beyond.
TEST_F(BonusTest, TypesOutsideTheSevenDoNothingAtAll) {
    for (int type : {-1, 7, 100}) {
        Bonus::successBouns(scene_, type, record_, true);
        EXPECT_EQ(Bonus::getResultMessage(type), "");
    }
    harness_->frame();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(results_.empty());
    // Still the 0 from SetUp, so neither recovery ran; the checks below cover the timed doubling
    // and the story chapter in the same way.
    EXPECT_EQ(hp()->getCurrentHP(), 0);
    EXPECT_FALSE(user()->getReleaseTap2());
    EXPECT_EQ(user()->getCurrentChapter(), 0);
}

// The second grant comes 20 clock units after the first. The stored start must become firstGrant +
// 20; a grant ignored while the first is active would leave it at firstGrant.
TEST_F(BonusTest, TapDoublingGrantedAgainRestartsFromTheSecondGrant) {
    Bonus::successBouns(scene_, Bonus::kHeartTap2, nullptr, false);
    const int firstGrant = user()->getReleaseTap2Time();
    harness_->step(20);
    Bonus::successBouns(scene_, Bonus::kHeartTap2, nullptr, false);
    EXPECT_EQ(user()->getReleaseTap2Time(), firstGrant + 20);
    EXPECT_TRUE(user()->getReleaseTap2());
}

// Walks the seven types plus one neighbour on each side; only 0 and 2 may return a text, and the
// other seven values must give an empty string.
TEST_F(BonusTest, OnlyTheTwoMovieBonusesHaveAQuestion) {
    for (int type = -1; type <= 7; ++type) {
        const std::string question = Bonus::getMoviePlayDialogText(type);
        if (type == 0)
            EXPECT_EQ(question, "動画を視聴してハートゲージを\n3分の1回復しますか？");
        else if (type == 2)
            EXPECT_EQ(question, "動画を視聴してタップ効果を\n30秒間2倍にしますか？");
        else
            EXPECT_EQ(question, "") << "type " << type;
    }
}

}  // namespace
