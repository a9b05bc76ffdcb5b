// The web page screen through the harness: its layout, a page that fails, and leaving it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Sprite.h"
#include "engine/ui/WebView.h"
#include "tests/settings/SettingsFixture.h"

namespace settingstest {
namespace {

using WebViewSceneTest = SettingsFixture;

// Runs one frame after the push so that the page is the running scene when the caller looks at it.
// The null check is an EXPECT because GoogleTest's ASSERT macros need a function that returns
// void.
WebViewScene* pushPage(vltest::Harness& h, const std::string& title) {
    WebViewScene* page = WebViewScene::createWithUrl(title, "http://127.0.0.1:1/page.html");
    EXPECT_NE(page, nullptr);
    vl::Director::getInstance()->pushScene(page);
    h.frame();
    return page;
}

TEST_F(WebViewSceneTest, PageFillsTheWindowUnderTheTitleBar) {
    WebViewScene* page = pushPage(h(), "スタッフロール");
    const vl::Size window = vl::Director::getInstance()->getVisibleSize();
    vl::WebView* view = page->getWebView();
    ASSERT_NE(view, nullptr);
    auto* headless = vl::HeadlessWebView::of(view);
    EXPECT_TRUE(headless->scrollEnabled);
    EXPECT_TRUE(headless->visible);

    vl::Node* back = h().find(WebViewScene::kBackButtonName);
    // Measured from the bar's own image, so the expected values follow it. With a bar 100 high in
    // a window 1136 high, the bar's centre is at 1086, the page ends at 1036 and the title sits at
    // 1076.
    const float barHeight = vl::Sprite::create("web_view_title.png")->getContentSize().height;
    const float barCentreY = window.height - barHeight / 2;
    const vl::Rect pageBox = view->getWorldBoundingBox();
    EXPECT_FLOAT_EQ(pageBox.getMinX(), 0);
    EXPECT_FLOAT_EQ(pageBox.getMaxX(), window.width);
    EXPECT_FLOAT_EQ(pageBox.getMinY(), 0);
    EXPECT_FLOAT_EQ(pageBox.getMaxY(), window.height - barHeight);
    EXPECT_FLOAT_EQ(back->getWorldBoundingBox().getMinX(), 10);
    EXPECT_FLOAT_EQ(back->getPosition().y, barCentreY);
    EXPECT_FLOAT_EQ(page->getTitleLabel()->getPosition().y, barCentreY - 10);
}

TEST_F(WebViewSceneTest, LongTitleStaysOnOneLineCentredOnTheBar) {
    // A short title gives the height of one line. Only the number is kept, because its page is
    // popped before the long title is shown.
    const float oneLine = pushPage(h(), "スタッフ")->getTitleLabel()->getContentSize().height;
    vl::Director::getInstance()->popScene();
    WebViewScene* page = pushPage(h(), "とても長いタイトルがここに入りますがそれでも一行のままです");
    vl::Label* title = page->getTitleLabel();
    // A title that wrapped would be taller than the single line measured above.
    EXPECT_FLOAT_EQ(title->getContentSize().height, oneLine);
    EXPECT_FLOAT_EQ(title->getBoundingBox().getMidX(),
                    vl::Director::getInstance()->getVisibleSize().width / 2);
}

// A page that cannot load leaves the screen up; the back button and the back key still leave,
// and both in one frame leave only this screen.
TEST_F(WebViewSceneTest, FailedPageStaysOpenAndBothWaysOutPopOnce) {
    vl::Scene* settings = openSettings();
    // Way 0 uses the back button, way 1 the back key, and way 2 both before the next frame runs.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE("way " + std::to_string(way));
        WebViewScene* page = pushPage(h(), "スタッフロール");
        vl::HeadlessWebView::of(page->getWebView())->simulateFailLoading("http://127.0.0.1:1/page.html");
        h().frame();
        EXPECT_EQ(webPage(), page);
        const size_t audioCalls = audio_->calls().size();
        if (way != 1) h().tap(h().find(WebViewScene::kBackButtonName));
        if (way != 0) h().back();
        h().frame();
        EXPECT_EQ(h().scene(), settings);
        // The plain screen and the settings screen remain. A second pop in way 2 would take the
        // settings screen away too and leave a stack of one.
        EXPECT_EQ(vl::Director::getInstance()->getSceneStackSize(), 2u);
        EXPECT_EQ(audio_->calls().size(), audioCalls) << "leaving plays no sound";
    }
}

}  // namespace
}  // namespace settingstest
