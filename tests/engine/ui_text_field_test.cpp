// The single-line text field and what its delegate hears.
#include <string>
#include <vector>

#include "engine/ui/TextField.h"
#include "tests/engine/ui_fixture.h"

namespace {

// Types into a single-line text field and checks its text, the keyboard requests and the order of
// the delegate calls. Recorder writes down what it is told before it answers, so a refused insert
// or detach still appears in heard; returning true means refuse. The fixture also routes the
// static keyboard handler into keyboard, as strings such as "show 1". Text goes in through
// insertText() and out through deleteBackward(), while taps on and off the field attach and detach
// it.
struct Recorder : vl::TextFieldDelegate {
    std::vector<std::string> heard;
    bool refuseInsert = false, refuseDetach = false;
    bool onTextFieldAttachWithIME(vl::TextField*) override {
        heard.push_back("attach");
        return false;
    }
    bool onTextFieldDetachWithIME(vl::TextField*) override {
        heard.push_back("detach");
        return refuseDetach;
    }
    bool onTextFieldInsertText(vl::TextField*, const std::string& text) override {
        heard.push_back("insert " + text);
        return refuseInsert;
    }
    bool onTextFieldDeleteBackward(vl::TextField*, const std::string& deleted) override {
        heard.push_back("delete " + deleted);
        return false;
    }
    void onTextFieldReturn(vl::TextField*) override { heard.push_back("return"); }
};

struct TextFieldTest : uitest::UiTest {
    Recorder recorder;
    vl::TextField* field = nullptr;
    std::vector<std::string> keyboard;
    void SetUp() override {
        UiTest::SetUp();
        vl::TextField::setKeyboardHandler([this](bool show, vl::ReturnKeyType type) {
            keyboard.push_back(std::string(show ? "show " : "hide ") + std::to_string(int(type)));
        });
        field = vl::TextField::create("ギフトコードを入力", "hiragino_std_w5.otf", 28, vl::Size(400, 50));
        field->setReturnKeyType(vl::ReturnKeyType::DONE);
        field->setDelegate(&recorder);
        field->setPosition(100, 500);
        scene->addChild(field);
    }
    void TearDown() override {
        // The handler is static and its lambda captures this, so it has to go before the fixture
        // is destroyed.
        vl::TextField::setKeyboardHandler(nullptr);
        UiTest::TearDown();
    }
};

TEST_F(TextFieldTest, TapTypeDeleteReturnInThatOrder) {
    EXPECT_EQ(field->getLabel()->getString(), "ギフトコードを入力");
    h.tap(field);
    EXPECT_TRUE(field->isAttachedWithIME());
    field->insertText("AB");
    field->insertText("コ");
    // Removes the whole コ, three bytes in UTF-8, not just its last byte.
    field->deleteBackward();
    // The newline ends the input: C is inserted, return and detach follow, and the text after the
    // newline is dropped unreported.
    field->insertText("C\nignored");
    EXPECT_EQ(field->getString(), "ABC");
    EXPECT_EQ(field->getLabel()->getString(), "ABC");
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"attach", "insert AB", "insert コ", "delete コ",
                                                        "insert C", "return", "detach"}));
    EXPECT_EQ(keyboard, (std::vector<std::string>{"show 1", "hide 1"}));

    // Deleting works on a detached field too: the first three calls take C, B and A.
    field->deleteBackward();
    field->deleteBackward();
    field->deleteBackward();
    field->deleteBackward();  // nothing left: not reported
    EXPECT_EQ(field->getLabel()->getString(), "ギフトコードを入力") << "the placeholder is back";
    EXPECT_EQ(std::count(recorder.heard.begin(), recorder.heard.end(), "delete A"), 1);
}

TEST_F(TextFieldTest, DelegateMayRefuseAndTheLengthLimitCountsCharacters) {
    field->setMaxLength(4);
    field->attachWithIME();
    field->insertText("あい");
    recorder.refuseInsert = true;
    field->insertText("X");
    recorder.refuseInsert = false;
    // Two characters are in and the limit is 4, so only two of these three fit; the text is cut
    // before the delegate is asked, which therefore hears うえ.
    field->insertText("うえお");
    EXPECT_EQ(field->getString(), "あいうえ");
    field->insertText("か");
    EXPECT_EQ(recorder.heard.back(), "insert うえ") << "a full field asks nothing";

    recorder.refuseDetach = true;
    h.tapAt(vl::Vec2(600, 100));
    EXPECT_TRUE(field->isAttachedWithIME());
    recorder.refuseDetach = false;
    h.tapAt(vl::Vec2(600, 100));  // a tap elsewhere closes the keyboard
    EXPECT_FALSE(field->isAttachedWithIME());
}

TEST_F(TextFieldTest, OneFieldAtATimeAndARemovedFieldLetsGo) {
    auto* other = vl::TextField::create("", "hiragino_std_w5.otf", 28, vl::Size(400, 50));
    other->setPosition(100, 300);
    scene->addChild(other);
    field->attachWithIME();
    // The second field has no delegate, so heard holds only what the first went through: this tap
    // is what detaches it.
    h.tap(other);
    EXPECT_EQ(vl::TextField::getAttached(), other);
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"attach", "detach"}));
    other->removeFromParent();
    EXPECT_EQ(vl::TextField::getAttached(), nullptr);
}

TEST_F(TextFieldTest, FieldScaledToNothingIsNotTappable) {
    field->setPosition(0, 0);
    field->setScale(0);
    // The point fits the field's 400 by 50 size, but at scale 0 the field covers no area and its
    // transform has no inverse to map the tap through.
    h.tapAt(vl::Vec2(100, 25));
    EXPECT_FALSE(field->isAttachedWithIME());
}

}  // namespace
