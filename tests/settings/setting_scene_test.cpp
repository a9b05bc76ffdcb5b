// The settings screen through the harness: gift codes, the menu with and without camouflage, the back
// keys, and the staff roll it opens.
#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/services/FileUtils.h"
#include "engine/ui/TextField.h"
#include "engine/ui/WebView.h"
#include "game/ads/AdManager.h"
#include "game/bonus/Bonus.h"
#include "game/bridge/BridgeClasses.h"
#include "game/shell/AppInfo.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UserData.h"
#include "tests/settings/SettingsFixture.h"

namespace settingstest {
namespace {

using SettingSceneTest = SettingsFixture;

// The argument comes in by value, so the caller's code keeps its letter case. The lambda takes
// unsigned char because std::tolower is undefined for negative values, which bytes above 127
// become where plain char is signed.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Sorting puts equal codes side by side, so adjacent_find reaching the end proves all five
// distinct. The redeeming test below needs that: it expects codes[1] to codes[4] to be refused
// before codes[0] grants, which a second copy of codes[0] would break.
TEST_F(SettingSceneTest, ShippedSettingsGiveFiveDistinctCodesWithLetterCase) {
    std::vector<std::string> codes = SettingScene::giftCodes();
    ASSERT_EQ(codes.size(), 5u);
    for (const std::string& code : codes) EXPECT_FALSE(code.empty());
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
    // Otherwise the case test below would prove nothing.
    EXPECT_NE(lowerCase(SettingScene::giftCodes()[0]), SettingScene::giftCodes()[0]);
}

// One fresh install, one code after another through the dialog's field and OK button.
TEST_F(SettingSceneTest, GiftCodesAreJudgedExactlyAndRedeemOnce) {
    const std::vector<std::string> codes = SettingScene::giftCodes();
    const std::string tap2Message = Bonus::getResultMessage(Bonus::kHeartTap2);
    const std::string wrong = SettingScene::kWrongCodeText, used = SettingScene::kUsedCodeText;
    struct Step {
        std::string code, message;
        bool dialogStaysOpen;
    };
    // The order carries the meaning. Up to index 7 nothing has been redeemed, so the other four
    // shipped codes and the near misses of codes[0] get the wrong answer and the dialog closes.
    // Index 8 grants. From index 9 to 13 all five shipped codes count as used, since one
    // redemption spends the whole set, and the dialog stays open. A near miss is still wrong after
    // that.
    const std::vector<Step> steps = {
        // code                  message shown   dialog stays open
        {codes[1], wrong, false},
        {codes[2], wrong, false},
        {codes[3], wrong, false},
        {codes[4], wrong, false},
        {codes[0] + " ", wrong, false},
        {" " + codes[0], wrong, false},
        {lowerCase(codes[0]), wrong, false},
        {"", wrong, false},
        {codes[0], tap2Message, false},
        {codes[0], used, true},
        {codes[1], used, true},
        {codes[2], used, true},
        {codes[3], used, true},
        {codes[4], used, true},
        {codes[0] + " ", wrong, false},
        {"nothing-like-a-code", wrong, false},
    };
    openSettings();
    UserData* store = UserData::getInstance();
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + ": \"" + step.code + "\"");
        // The flag set at index 8 can still be on in later steps, so the check below looks for the
        // change from off to on. Without the earlier value those steps would pass for new grants.
        const bool tap2Before = store->getReleaseTap2();
        // enterCode opens the dialog only when it is closed, so a step that follows a used answer
        // types into the dialog still there. It deletes the old text first, or the new code would
        // be joined to it.
        enterCode(step.code);
        EXPECT_EQ(messageText(), step.message);
        EXPECT_EQ(codeDialog() != nullptr, step.dialogStaysOpen);
        // Only the granting step starts tap x2.
        EXPECT_EQ(store->getReleaseTap2() && !tap2Before, step.message == tap2Message);
        // The answer is looked up by name, so one left on screen could be read as the answer to
        // the next step.
        closeMessage();
        EXPECT_EQ(message(), nullptr);
    }
    // The record ends as one space followed by the granted code: the seven entries after it, used
    // or wrong, left no trace.
    EXPECT_EQ(store->getGiftCodeInputCode(), " " + codes[0]);
}

// A pasted book: the field keeps the first characters up to its bound and the code is judged on them.
TEST_F(SettingSceneTest, APastedCodeOfMegabytesStopsAtTheFieldsBound) {
    std::string book;
    // Each character takes three bytes in UTF-8, so 4194304 / 3 = 1398101 repeats make 4194303
    // bytes, one short of 4 MiB.
    for (int i = 0; i < (4 << 20) / 3; ++i) book += "あ";
    openSettings();
    h().tap(menuButton(SettingScene::kGiftCodeButtonName));
    const std::string dialog = SettingScene::kCodeDialogName;
    auto* field = dynamic_cast<vl::TextField*>(h().find(dialog + "/" + SettingScene::kCodeFieldName));
    ASSERT_NE(field, nullptr);
    h().tap(field);
    field->insertText(book);
    // The first paste already fills the field, so this one must add nothing at all.
    field->insertText(book);
    h().frame();
    // The bound counts characters, not bytes, hence the factor 3 for the byte-based substr. A
    // field that cut by bytes could keep fewer characters or end in the middle of one.
    EXPECT_EQ(field->getString(), book.substr(0, 3 * SettingScene::kCodeMaxCharacters));
    h().tap(h().find(dialog + "/" + SettingScene::kCodeOKName));
    h().frame();
    EXPECT_EQ(messageText(), SettingScene::kWrongCodeText);
}

// A settings file that lacks codes must not let an empty field redeem anything.
TEST_F(SettingSceneTest, CodesMissingFromTheSettingsMatchNothing) {
    // The setting names count from 1, so the loop runs up to and including kGiftCodeCount;
    // stopping one short would leave a real code in place.
    for (int i = 1; i <= SettingScene::kGiftCodeCount; ++i)
        vl::Settings::getInstance().set(SettingScene::kGiftCodeSettingPrefix + std::to_string(i), "");
    openSettings();
    // With every code empty, a plain comparison would find this empty entry equal to each of them,
    // so the refusal needs a rule of its own.
    enterCode("");
    EXPECT_EQ(messageText(), SettingScene::kWrongCodeText);
    EXPECT_FALSE(UserData::getInstance()->getReleaseTap2());
    EXPECT_EQ(UserData::getInstance()->getGiftCodeInputCode(), "");
}

// Rows from the bottom up, each 15 above the last; camouflage drops the gift code and the menu
// shrinks to two rows around the window's centre.
TEST_F(SettingSceneTest, MenuHasThreeRowsOrTwoInCamouflage) {
    for (bool camouflage : {false, true}) {
        SCOPED_TRACE(camouflage ? "camouflage" : "normal");
        std::string adInfo = vl::FileUtils::getInstance().getStringFromFile(
            std::string(vltest::sourceDir()) + "/server/velinora/and/adinfo.json");
        // This swaps the first "false" in the document, which has to be the camouflage flag. The
        // isCamouflage check below stops the test if another false value ever comes before it.
        if (camouflage) adInfo.replace(adInfo.find("false"), 5, "true");
        ASSERT_TRUE(AdManager::getInstance()->parse(adInfo));
        ASSERT_EQ(AdManager::getInstance()->isCamouflage(), camouflage);
        openSettings();

        vl::Node* menu = h().find(SettingScene::kMenuName);
        // The position loop below walks upwards through this list, so the order must be bottom row
        // first. The gift code comes last because it is the top row.
        std::vector<const char*> rows = {SettingScene::kStaffRollButtonName, SettingScene::kShareButtonName};
        if (!camouflage) rows.push_back(SettingScene::kGiftCodeButtonName);
        EXPECT_EQ(menu->getChildrenCount(), rows.size()) << h().dump();
        EXPECT_EQ(menu->getChildByName(SettingScene::kGiftCodeButtonName) != nullptr, !camouflage);

        const float cellHeight = menuButton(rows[0])->getContentSize().height;
        // Each row brings its own 15, the top one included: three rows give 3 * cellHeight + 45.
        // Only two gaps lie between three buttons, so the last 15 stay empty above the top one.
        EXPECT_FLOAT_EQ(menu->getContentSize().height, rows.size() * (cellHeight + 15));
        const vl::Size window = vl::Director::getInstance()->getVisibleSize();
        const vl::Rect box = menu->getBoundingBox();
        EXPECT_FLOAT_EQ(box.getMidX(), window.width / 2);
        EXPECT_FLOAT_EQ(box.getMidY(), window.height / 2);
        float bottom = box.getMinY();
        for (const char* name : rows) {
            const vl::Rect button = menuButton(name)->getWorldBoundingBox();
            EXPECT_FLOAT_EQ(button.getMinY(), bottom) << name;
            EXPECT_FLOAT_EQ(button.getMidX(), window.width / 2) << name;
            bottom = button.getMaxY() + 15;
        }
        // Leaves the plain screen on top again, so the next pass does not stack its settings
        // screen over this one.
        vl::Director::getInstance()->popScene();
        h().frame();
    }
}

TEST_F(SettingSceneTest, BackKeyClosesWhatIsOnTopFirst) {
    SettingScene* scene = openSettings();
    h().tap(menuButton(SettingScene::kGiftCodeButtonName));
    ASSERT_NE(codeDialog(), nullptr);
    // The open dialog takes every touch: the home button under it does nothing.
    h().tap(h().find(SettingScene::kHomeButtonName));
    h().frame();
    EXPECT_EQ(settings(), scene);

    h().back();
    h().frame();
    EXPECT_EQ(codeDialog(), nullptr);
    EXPECT_EQ(settings(), scene);

    // An "already used" answer over the open dialog: back closes the answer, then the dialog.
    UserData::getInstance()->setGiftCodeInputCode(SettingScene::giftCodes()[0]);
    // With the code already stored this entry is a repeat, and a used answer, unlike a wrong one,
    // keeps the dialog open. That puts two layers over the screen, and each of the next two back
    // presses must remove just one.
    enterCode(SettingScene::giftCodes()[0]);
    ASSERT_EQ(messageText(), SettingScene::kUsedCodeText);
    h().back();
    h().frame();
    EXPECT_EQ(message(), nullptr);
    EXPECT_NE(codeDialog(), nullptr);
    h().back();
    h().frame();
    EXPECT_EQ(codeDialog(), nullptr);

    // Counted only now, after the taps above, so the comparison covers nothing but the key press
    // that leaves the screen.
    const size_t audioCalls = audio_->calls().size();
    h().back();
    h().frame();
    EXPECT_EQ(h().scene(), below);
    EXPECT_EQ(audio_->calls().size(), audioCalls) << "the back key plays no sound";
}

TEST_F(SettingSceneTest, CancelClosesTheDialogAndHomeLeavesWithTheBackSound) {
    openSettings();
    EXPECT_EQ(screens, std::vector<std::string>{"設定画面"});
    h().tap(menuButton(SettingScene::kGiftCodeButtonName));
    h().tap(h().find(std::string(SettingScene::kCodeDialogName) + "/" + SettingScene::kCodeCancelName));
    EXPECT_EQ(codeDialog(), nullptr);
    EXPECT_EQ(UserData::getInstance()->getGiftCodeInputCode(), "");

    h().tap(h().find(SettingScene::kHomeButtonName));
    h().frame();
    EXPECT_EQ(h().scene(), below);
    const std::vector<vl::AudioCall>& calls = audio_->calls();
    // The home button's sound shows up as the last two calls: one naming the file, then one
    // carrying the volume 0.75. With fewer than two calls the unsigned size() - 2 would wrap
    // around, so the test must stop here.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].file, SoundManager::ButtonBackSE);
    EXPECT_FLOAT_EQ(calls.back().volume, 0.75f);
}

// The share goes to the Java side's Twitter sheet; its report grants nothing on this screen.
TEST_F(SettingSceneTest, ShareOpensTheTwitterShareAndItsReportGrantsNothing) {
    vl::DesktopJavaBridge& javaSide = *java_;
    std::vector<std::string> shared;
    javaSide.setHandler(
        bridge::kShareHelper, "shareTwitter", "(Ljava/lang/String;Ljava/lang/String;)V",
        [&shared](const std::vector<vl::JavaArg>& args) { shared.push_back(args[0].asString()); });
    ASSERT_TRUE(AppInfo::createAppInfo(R"({"share": "第%d章%d話まで読んだよ", "star5_review": false})"));
    UserData* store = UserData::getInstance();
    const int hp = store->getCurrentHP();
    openSettings();
    h().tap(menuButton(SettingScene::kShareButtonName));
    ASSERT_EQ(shared.size(), 1u);

    using Report = void(JNICALL*)(JNIEnv*, jclass);
    // The lookup goes by class, method name and signature, and returns the function the game
    // registered. The test then plays the Java side and calls it with a null environment and
    // class, so the function has to get by without either.
    void* bound = javaSide.registeredNative(bridge::kShareHelper, "onClickShareApp", "()V");
    ASSERT_NE(bound, nullptr);
    reinterpret_cast<Report>(bound)(nullptr, nullptr);
    h().frame();
    EXPECT_EQ(message(), nullptr);
    EXPECT_EQ(store->getCurrentHP(), hp);
    EXPECT_EQ(store->getPreShareTime(), -1);
    EXPECT_FALSE(store->getReleaseTap2());
}

TEST_F(SettingSceneTest, StaffRollOpensTheConfiguredPageAndComesBack) {
    vl::Settings::getInstance().set("server_base", "http://127.0.0.1:8642");
    SettingScene* scene = openSettings();
    h().tap(menuButton(SettingScene::kStaffRollButtonName));
    h().frame();
    WebViewScene* page = webPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getTitleLabel()->getString(), "スタッフロール");
    ASSERT_NE(page->getWebView(), nullptr);
    EXPECT_EQ(vl::HeadlessWebView::of(page->getWebView())->loaded,
              std::vector<std::string>{"http://127.0.0.1:8642/velinora/other/staffloal.html"});
    // The page reports its own screen name after the settings screen's, and each name is sent
    // once.
    EXPECT_EQ(screens, (std::vector<std::string>{"設定画面", "WebViewScene"}));

    h().back();
    h().frame();
    // Comparing with the pointer from openSettings shows that the page was pushed over the
    // settings screen; a rebuilt screen would be another object.
    EXPECT_EQ(settings(), scene);
}

// The staff roll opened in the same frame as a way out: the page stays, and the screen can still
// be left afterwards, by the home button as by the back key.
TEST_F(SettingSceneTest, AWayOutInTheFrameTheStaffRollOpensLeavesTheScreenUsable) {
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "back key" : "home button");
        SettingScene* scene = openSettings();
        h().tap(menuButton(SettingScene::kStaffRollButtonName));
        // No frame runs between the tap and this key press, so the push and the way out are both
        // asked for before the page is on screen.
        h().back();
        h().frame();
        ASSERT_NE(webPage(), nullptr) << "the page just pushed stays";
        h().back();
        h().frame();
        ASSERT_EQ(settings(), scene);
        // A screen that had marked itself as leaving at the first key press would ignore this
        // second request and hold the player here.
        if (byKey)
            h().back();
        else
            h().tap(scene->getChildByName(SettingScene::kHomeButtonName));
        h().frame();
        EXPECT_EQ(h().scene(), below);
    }
}

}  // namespace
}  // namespace settingstest
