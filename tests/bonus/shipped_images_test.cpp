// Every picture and font that the bonus screen, the share offer and the tutorials name is shipped:
// each screen is built from the shipped assets in every state that changes its images, and the
// test walks the node trees, so a name added to one of them is checked without being listed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "engine/services/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/bonus/Bonus.h"
#include "game/bonus/BounsScene.h"
#include "game/bonus/CustomDialog.h"
#include "game/bonus/ShareUtils.h"
#include "game/main/Tutorial.h"
#include "game/rules/ExpManager.h"
#include "game/shell/UserData.h"
#include "tests/bonus/BonusFixture.h"
#include "tests/rules/TableDocs.h"

namespace {

using bonustest::BonusTest;

class ShippedImagesTest : public BonusTest {
  protected:
    // Checks every image and font under `root`; answers how many images it saw.
    int walk(vl::Node* root, const std::string& where) {
        int images = 0;
        std::function<void(vl::Node*)> visit = [&](vl::Node* node) {
            if (auto* sprite = dynamic_cast<vl::Sprite*>(node); sprite && !sprite->getFileName().empty()) {
                ++images;
                names_.insert(sprite->getFileName());
                EXPECT_TRUE(vl::FileUtils::getInstance().isFileExist(sprite->getFileName()))
                    << where << ": " << sprite->getFileName();
                EXPECT_GT(sprite->getContentSize().width, 0)
                    << where << ": unreadable " << sprite->getFileName();
            }
            if (auto* button = dynamic_cast<vl::Button*>(node)) {
                images += 2;
                EXPECT_FALSE(button->getNormalFile().empty()) << where << ": button " << button->getName();
                EXPECT_FALSE(button->getPressedFile().empty())
                    << where << ": pressed button " << button->getName();
                names_.insert(button->getNormalFile().substr(button->getNormalFile().rfind('/') + 1));
                names_.insert(button->getPressedFile().substr(button->getPressedFile().rfind('/') + 1));
            }
            if (auto* label = dynamic_cast<vl::Label*>(node)) {
                EXPECT_TRUE(vl::FileUtils::getInstance().isFileExist(label->getFontFile()))
                    << where << ": font " << label->getFontFile();
            }
            for (vl::Node* child : node->getChildren()) visit(child);
        };
        visit(root);
        return images;
    }

    std::set<std::string> names_;
};

TEST_F(ShippedImagesTest, BonusScreenInEveryRowState) {
    ASSERT_TRUE(ExpManager::getInstance()->createExpTable(vltest::tableDocument({{100, 2, 0}})));
    for (const char* state : {"every item usable", "every item used"}) {
        if (std::string(state) == "every item used") {
            UserData::getInstance()->setReleaseTap2(true);
            UserData::getInstance()->setReleaseTap2Endless(true);
            UserData::getInstance()->setReleaseHP2Endless(true);
            ExpManager::getInstance()->allStoryRelease();
        }
        BounsScene* screen = BounsScene::create();
        vl::Director::getInstance()->pushScene(screen);
        harness_->frame();
        EXPECT_GT(walk(screen, state), 20);
        // The dialogs the screen opens: the movie question and an item's result message.
        harness_->tap(screen->getTableView()->cellAtIndex(0));
        walk(screen, std::string(state) + ", movie question");
        screen->removeChildByName(CustomDialog::kDialogName);
        Bonus::showHeartGauge2Endless(screen, nullptr);
        walk(screen, std::string(state) + ", result message");
        vl::Director::getInstance()->popScene();
        harness_->frame();
    }
    for (const char* rowImage :
         {"btn_secret_move_frame.png", "btn_secret_status_frame.png", "btn_secret_charges_frame.png",
          "btn_secret_charges_frame_tap.png", "btn_secret_charges_status_frame.png",
          "btn_secret_charges_frame_use.png", "btn_secret_status_frame2.png"})
        EXPECT_EQ(names_.count(rowImage), 1u)
            << rowImage << " was never shown: a state is missing from the walk";
}

TEST_F(ShippedImagesTest, ShareOffer) {
    ShareUtils::showShareDialog(scene_, nullptr);
    EXPECT_EQ(walk(scene_->getChildByName(ShareUtils::kDialogName), "share offer"), 10);
}

TEST_F(ShippedImagesTest, EveryTutorial) {
    for (int kind = 1; kind <= 5; ++kind) {
        Tutorial::showTutorial(scene_, kind, nullptr);
        EXPECT_EQ(walk(scene_->getChildByName(Tutorial::kLayerName), "tutorial " + std::to_string(kind)), 1);
        scene_->removeChildByName(Tutorial::kLayerName);
    }
}

// With the shipped frame and font, a message that breaks its lines itself wraps nowhere else: the
// review offer's second line used to leave its last character alone on a third line.
TEST_F(ShippedImagesTest, MessagesWithTheirOwnLineBreaksKeepTheirLinesInTheShippedDialog) {
    const std::string messages[] = {
        "ハートが足りなくなったよ(><)\n☆５レビューでハートゲージが回復♪",
        Bonus::getMoviePlayDialogText(Bonus::kHeartRecovery3bun1),
        Bonus::getMoviePlayDialogText(Bonus::kHeartTap2),
        "ハートゲージ出現数が\n３０秒間２倍になりました",
        "ストーリーが解放されました。\n[思い出]からストーリーを読もう♪",
        "ストーリーがすべて解放されました。\n[思い出]からストーリーを読もう♪",
    };
    for (const std::string& text : messages) {
        CustomDialog::getInstance()->showCustomDialog(scene_, text, DialogButtonType::OK, {});
        vl::Node* dialog = scene_->getChildByName(CustomDialog::kDialogName);
        ASSERT_NE(dialog, nullptr);
        auto* message = dynamic_cast<vl::Label*>(dialog->getChildByName(CustomDialog::kMessageName));
        ASSERT_NE(message, nullptr) << harness_->dump();
        EXPECT_EQ(message->getStringNumLines(), std::count(text.begin(), text.end(), '\n') + 1) << text;
        scene_->removeChildByName(CustomDialog::kDialogName);
    }
}

}  // namespace
