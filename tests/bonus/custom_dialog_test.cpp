/*
 * Tests the modal message dialog: where its parts sit, which buttons each kind gets, what a button
 * reports and how it shields what lies beneath. The fixture supplies images of known size, so
 * expected positions are worked out from those sizes and the window's centre. A typical test shows
 * a dialog on the shared scene, runs one frame, finds nodes by name and sends touches through the
 * harness. Nodes are looked up afresh after a tap, because closing removes the dialog from the
 * scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/bonus/CustomDialog.h"
#include "tests/engine/ui_fixture.h"

namespace {

// Image sizes of the test assets; each button differs so every position is checked with its own size.
constexpr int kFrameW = 560, kFrameH = 360;
constexpr int kOKW = 200, kCancelW = 180, kPlayW = 220, kReviewW = 240, kButtonH = 80;

class DialogTest : public uitest::UiTest {
  protected:
    // The base class is set up first; the images and the visible size are only dealt with after
    // it.
    void SetUp() override {
        uitest::UiTest::SetUp();
        png("dialog_empty_common_s.png", kFrameW, kFrameH);
        // Only the first entry names its type. The braced entries after it are converted to that
        // same pair type, so the first one has to stay typed.
        for (auto [name, width] : {std::pair<const char*, int>{"dialog_ok_btn", kOKW},
                                   {"dialog_cancel_btn", kCancelW},
                                   {"dialog_move_btn", kPlayW},
                                   {"dialog_review_btn", kReviewW}}) {
            png(std::string(name) + ".png", width, kButtonH);
            // The pressed picture has the same size as the normal one, so the expected layout
            // doesn't depend on which is showing.
            png(std::string(name) + "_tap.png", width, kButtonH);
        }
        window = vl::Director::getInstance()->getVisibleSize();
    }

    // Results pile up in the fixture's vector for the whole test, so a check against it also
    // catches a callback that ran twice. The frame is run before the caller looks at the dialog.
    void show(DialogButtonType kind, const std::string& text = "メッセージ") {
        CustomDialog::getInstance()->showCustomDialog(scene, text, kind,
                                                      [this](DialogResult r) { results.push_back(r); });
        h.frame();
    }
    vl::Node* dialog() const { return scene->getChildByName(CustomDialog::kDialogName); }
    // Gives null when no dialog is up, when it has no child of that name, or when that child is
    // not a button.
    vl::Button* button(const char* name) const {
        vl::Node* d = dialog();
        return d ? dynamic_cast<vl::Button*>(d->getChildByName(name)) : nullptr;
    }
    // A lookup by name yields a single node, so tests that stack dialogs need this count. Each
    // comparison adds 0 or 1.
    int dialogCount() const {
        int count = 0;
        for (vl::Node* child : scene->getChildren()) count += child->getName() == CustomDialog::kDialogName;
        return count;
    }
    // Button names of the dialog, left to right.
    std::vector<std::string> buttonRow() const {
        // Sorting by x makes the result independent of the order in which the buttons were added.
        // A dialog must be showing, as its pointer is used unchecked.
        std::vector<vl::Button*> buttons;
        for (vl::Node* child : dialog()->getChildren())
            if (auto* b = dynamic_cast<vl::Button*>(child)) buttons.push_back(b);
        std::sort(buttons.begin(), buttons.end(),
                  [](vl::Button* a, vl::Button* b) { return a->getPositionX() < b->getPositionX(); });
        std::vector<std::string> names;
        for (vl::Button* b : buttons) names.push_back(b->getName());
        return names;
    }

    vl::Size window;
    std::vector<DialogResult> results;
};

TEST_F(DialogTest, BuildsTheFramedMessageOnTheParent) {
    show(DialogButtonType::OK, "通信に失敗しました。電波を確認して再度実行してください");
    vl::Node* d = dialog();
    // This has to be an ASSERT: the lines below dereference the pointer.
    ASSERT_NE(d, nullptr) << h.dump();
    EXPECT_EQ(d->getLocalZOrder(), 200);
    // The node stays at the origin although its content size is the frame's. The frame and the
    // message are placed from the window's centre instead.
    EXPECT_EQ(d->getPosition(), vl::Vec2(0, 0));
    EXPECT_EQ(d->getContentSize(), vl::Size(kFrameW, kFrameH));

    auto* frame = dynamic_cast<vl::Sprite*>(d->getChildByName(CustomDialog::kFrameName));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getFileName(), "dialog_empty_common_s.png");
    EXPECT_EQ(frame->getPosition(), vl::Vec2(window.width / 2, window.height / 2));

    auto* message = dynamic_cast<vl::Label*>(d->getChildByName(CustomDialog::kMessageName));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "通信に失敗しました。電波を確認して再度実行してください");
    EXPECT_EQ(message->getFontFile(), "hiragino_std_w5.otf");
    EXPECT_EQ(message->getFontSize(), 28);
    // The text keeps 100 less than the frame's width: 560 - 100 = 460.
    EXPECT_EQ(message->getDimensions().width, kFrameW - 100);
    EXPECT_EQ(message->getHorizontalAlignment(), vl::TextHAlignment::CENTER);
    EXPECT_EQ(message->getTextColor(), vl::Color4B(60, 140, 239, 255));
    // Half the frame height less 130 puts the text 360 / 2 - 130 = 50 above the window's centre.
    EXPECT_EQ(message->getPosition(), vl::Vec2(window.width / 2, window.height / 2 + kFrameH / 2.0f - 130));
    // This message is wider than the frame allows: it wraps, and every line stays within the width.
    EXPECT_GT(message->getStringNumLines(), 1);
    for (const auto& line : message->getLines()) EXPECT_LE(line.width, kFrameW - 100);
}

TEST_F(DialogTest, EachKindShowsItsButtonRow) {
    struct Case {
        // A plain int, so that the table can also hold values outside the enum; it is cast when
        // the dialog is shown.
        int kind;
        std::vector<std::string> row;  // left to right
        std::vector<int> widths;
    };
    const std::vector<std::string> playRow{CustomDialog::kCancelButtonName, CustomDialog::kPlayButtonName};
    const Case cases[] = {
        {0, {CustomDialog::kOKButtonName}, {kOKW}},
        {1, {CustomDialog::kCancelButtonName, CustomDialog::kOKButtonName}, {kCancelW, kOKW}},
        {2, playRow, {kCancelW, kPlayW}},
        {3, {CustomDialog::kCancelButtonName, CustomDialog::kReviewButtonName}, {kCancelW, kReviewW}},
        // Any other kind falls back to Cancel + Play.
        {4, playRow, {kCancelW, kPlayW}},
        {-1, playRow, {kCancelW, kPlayW}},
        {1000, playRow, {kCancelW, kPlayW}},
    };
    for (const Case& c : cases) {
        // Adds the kind to any failure message, since all cases share the same checks.
        SCOPED_TRACE(c.kind);
        show(static_cast<DialogButtonType>(c.kind));
        ASSERT_EQ(buttonRow(), c.row);
        // The row's centre line is one button height, 80, below the window's centre.
        const float y = window.height / 2 - kButtonH;
        if (c.row.size() == 1) {
            EXPECT_EQ(button(c.row[0].c_str())->getPosition(), vl::Vec2(window.width / 2, y));
        } else {
            vl::Button* left = button(c.row[0].c_str());
            vl::Button* right = button(c.row[1].c_str());
            EXPECT_EQ(left->getContentSize().width, c.widths[0]);
            EXPECT_EQ(right->getContentSize().width, c.widths[1]);
            // Each button is offset by half its own width plus 15. For Cancel 180 and OK 200 the
            // centres are 105 left and 115 right of the middle, so the inner edges are 15 from it
            // on both sides and the gap is 30.
            EXPECT_EQ(left->getPosition(), vl::Vec2(window.width / 2 - c.widths[0] / 2.0f - 15, y));
            EXPECT_EQ(right->getPosition(), vl::Vec2(window.width / 2 + c.widths[1] / 2.0f + 15, y));
            EXPECT_FLOAT_EQ(right->getBoundingBox().getMinX() - left->getBoundingBox().getMaxX(), 30);
        }
        // No button was pressed, so the dialog is removed by hand. Otherwise the next case could
        // find this one under the same name.
        scene->removeChildByName(CustomDialog::kDialogName);
    }
}

TEST_F(DialogTest, ReleasedButtonReportsThenCloses) {
    struct Case {
        DialogButtonType kind;
        const char* button;
        DialogResult result;
    };
    // Play and Review report OK just as the OK button does, so a caller tells them apart by the
    // kind it asked for.
    const Case cases[] = {
        {DialogButtonType::OK, CustomDialog::kOKButtonName, DialogResult::OK},
        {DialogButtonType::OKCancel, CustomDialog::kOKButtonName, DialogResult::OK},
        {DialogButtonType::OKCancel, CustomDialog::kCancelButtonName, DialogResult::Cancel},
        {DialogButtonType::PlayCancel, CustomDialog::kPlayButtonName, DialogResult::OK},
        {DialogButtonType::PlayCancel, CustomDialog::kCancelButtonName, DialogResult::Cancel},
        {DialogButtonType::ReviewCancel, CustomDialog::kReviewButtonName, DialogResult::OK},
        {DialogButtonType::ReviewCancel, CustomDialog::kCancelButtonName, DialogResult::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Starts as false, so the check below also fails if the callback never runs.
        bool dialogUpDuringCallback = false;
        std::vector<DialogResult> got;
        // The lambda holds references to locals of this loop pass, which is enough because the tap
        // closes the dialog within the same pass.
        CustomDialog::getInstance()->showCustomDialog(scene, "?", c.kind, [&](DialogResult r) {
            dialogUpDuringCallback = dialog() != nullptr;
            got.push_back(r);
        });
        h.frame();
        h.tap(button(c.button));
        EXPECT_EQ(got, std::vector<DialogResult>{c.result});
        EXPECT_TRUE(dialogUpDuringCallback) << "the callback runs before the dialog is removed";
        EXPECT_EQ(dialog(), nullptr) << h.dump();
    }
}

TEST_F(DialogTest, SlidingOffAButtonClosesNothing) {
    show(DialogButtonType::OKCancel);
    h.slideOff(button(CustomDialog::kOKButtonName));
    h.slideOff(button(CustomDialog::kCancelButtonName));
    EXPECT_TRUE(results.empty());
    ASSERT_NE(dialog(), nullptr);
    // The dialog must still work after two abandoned presses. Exactly one Cancel in the results
    // shows that neither press was kept and delivered late.
    h.tap(button(CustomDialog::kCancelButtonName));
    EXPECT_EQ(results, std::vector<DialogResult>{DialogResult::Cancel});
}

TEST_F(DialogTest, NothingUnderTheDialogReactsUntilItCloses) {
    // A full-screen button under the dialog counts every touch that reaches it.
    vl::Button* below = vl::Button::create(png("under.png", int(window.width), int(window.height)));
    below->setPosition(window.width / 2, window.height / 2);
    int belowTaps = 0;
    below->addClickEventListener([&](vl::Ref*) { ++belowTaps; });
    // Added before the dialog is shown, so the dialog goes on top of it.
    scene->addChild(below);
    show(DialogButtonType::OK);

    // This point is 360 / 2 - 20 = 160 above the window's centre: just inside the frame's top edge
    // and clear of the button row, whose centre line is 80 below the window's centre.
    const vl::Vec2 onFrame(window.width / 2, window.height / 2 + kFrameH / 2.0f - 20);
    const vl::Vec2 farCorner(5, 5);
    h.tapAt(onFrame);
    h.tapAt(farCorner);
    EXPECT_EQ(belowTaps, 0);
    EXPECT_TRUE(results.empty());
    EXPECT_NE(dialog(), nullptr);

    h.tap(button(CustomDialog::kOKButtonName));
    h.tapAt(farCorner);
    // The count is 1 from the corner tap alone, so the tap that closed the dialog did not fall
    // through to the button below.
    EXPECT_EQ(belowTaps, 1) << "with the dialog gone the screen takes touches again";
}

TEST_F(DialogTest, RemovedByNameClosesWithoutAResult) {
    show(DialogButtonType::OK);
    // The position is taken while the button still exists; after the removal there is nothing to
    // ask.
    const vl::Vec2 okAt = vltest::Harness::centreOf(button(CustomDialog::kOKButtonName));
    scene->removeChildByName(CustomDialog::kDialogName, true);
    h.frame();
    h.tapAt(okAt);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(DialogTest, CallbackThatShowsANewDialogLeavesExactlyTheNewOne) {
    int secondResults = 0;
    // The callback runs while the first dialog is still on the parent, so for a moment two dialogs
    // share one name. Closing by name could then take the wrong one. The inner lambda outlives
    // this call, but its reference leads to the test's own local, which lives until the end.
    CustomDialog::getInstance()->showCustomDialog(scene, "first", DialogButtonType::OK, [&](DialogResult) {
        CustomDialog::getInstance()->showCustomDialog(scene, "second", DialogButtonType::OK,
                                                      [&](DialogResult) { ++secondResults; });
    });
    h.frame();
    h.tap(button(CustomDialog::kOKButtonName));
    ASSERT_EQ(dialogCount(), 1) << h.dump();
    EXPECT_EQ(dynamic_cast<vl::Label*>(dialog()->getChildByName(CustomDialog::kMessageName))->getString(),
              "second");
    h.frame();
    h.tap(button(CustomDialog::kOKButtonName));
    EXPECT_EQ(secondResults, 1);
    EXPECT_EQ(dialogCount(), 0);
}

TEST_F(DialogTest, AButtonClosesOnlyItsOwnDialog) {
    // Two dialogs stacked on one parent: the top one's button answers and closes the top one only,
    // so no dialog is left on screen whose callback already ran.
    std::vector<std::string> answered;
    auto record = [&](const char* who) {
        // The name is captured by value, because the parameter is gone by the time the callback
        // runs. The pointer stays valid since the callers pass string literals.
        return [&answered, who](DialogResult) { answered.push_back(who); };
    };
    CustomDialog::getInstance()->showCustomDialog(scene, "bottom", DialogButtonType::OK, record("bottom"));
    CustomDialog::getInstance()->showCustomDialog(scene, "top", DialogButtonType::OK, record("top"));
    h.frame();
    // Both dialogs have their single OK button at the same place, so it doesn't matter which one
    // the lookup finds. The same point answers the top dialog first and the bottom one next.
    const vl::Vec2 okAt = vltest::Harness::centreOf(button(CustomDialog::kOKButtonName));
    h.tapAt(okAt);
    EXPECT_EQ(answered, std::vector<std::string>{"top"});
    ASSERT_EQ(dialogCount(), 1);
    EXPECT_EQ(dynamic_cast<vl::Label*>(dialog()->getChildByName(CustomDialog::kMessageName))->getString(),
              "bottom");
    h.tapAt(okAt);
    EXPECT_EQ(answered, (std::vector<std::string>{"top", "bottom"}));
    EXPECT_EQ(dialogCount(), 0);
}

TEST_F(DialogTest, EmptyCallbackOnlyCloses) {
    // With nullptr there is no callback to run, and the tap must still take the dialog away.
    CustomDialog::getInstance()->showCustomDialog(scene, "?", DialogButtonType::PlayCancel, nullptr);
    h.frame();
    h.tap(button(CustomDialog::kPlayButtonName));
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(DialogTest, LineBreakStartsANewLine) {
    show(DialogButtonType::OK, "一行目\n二行目");
    auto* message = dynamic_cast<vl::Label*>(dialog()->getChildByName(CustomDialog::kMessageName));
    // Exactly two lines means that the break is honoured and neither half wraps again.
    EXPECT_EQ(message->getStringNumLines(), 2);
    EXPECT_EQ(message->getPosition().y, window.height / 2 + kFrameH / 2.0f - 130)
        << "grows around its centre";
}

TEST_F(DialogTest, MissingImagesStillGiveAWorkingDialog) {
    // Points the file lookup at a folder under the test directory that holds none of the images.
    vl::FileUtils::getInstance().setDefaultRoot(dir + "/nothing-here");
    vl::ScopedLogCapture log;
    show(DialogButtonType::OKCancel, "画像なし");
    ASSERT_NE(dialog(), nullptr);
    // The content size follows the frame picture, so without one it is zero. The buttons are still
    // created, which the count below checks.
    EXPECT_EQ(dialog()->getContentSize(), vl::Size(0, 0));
    EXPECT_EQ(buttonRow().size(), 2u);
    scene->removeChildByName(CustomDialog::kDialogName);
}

}  // namespace
