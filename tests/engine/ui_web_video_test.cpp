// Web view and video player nodes over their headless implementations.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/VideoPlayer.h"
#include "engine/ui/WebView.h"
#include "tests/engine/ui_fixture.h"

namespace {

using WebViewTest = uitest::UiTest;
using VideoPlayerTest = uitest::UiTest;
using Event = vl::VideoPlayer::EventType;

// The settings and the URL are given before the view joins the scene, and the headless page must
// have them once a frame has passed.
TEST_F(WebViewTest, LoadsReportsFinishAndShowsOnlyWhileOnScreen) {
    vl::WebView* web = vl::WebView::create();
    ASSERT_NE(web, nullptr);
    auto* page = vl::HeadlessWebView::of(web);
    ASSERT_NE(page, nullptr);
    web->setContentSize(vl::Size(640, 100));
    web->setPosition(0, 50);
    web->setScalesPageToFit(true);
    web->setScrollEnabled(false);
    web->loadURL("http://127.0.0.1:8080/banner.html");
    std::vector<std::string> finished;
    // Set after loadURL() and still in time, because the headless page finishes only when
    // simulateFinishLoading() is called.
    web->setOnDidFinishLoading([&](vl::WebView*, const std::string& url) { finished.push_back(url); });

    EXPECT_FALSE(page->visible) << "not on screen yet";
    scene->addChild(web);
    h.frame();
    EXPECT_TRUE(page->visible);
    EXPECT_EQ(page->frame, vl::Rect(0, 50, 640, 100));
    EXPECT_EQ(page->loaded, (std::vector<std::string>{"http://127.0.0.1:8080/banner.html"}));
    EXPECT_TRUE(page->scalesPageToFit);
    EXPECT_FALSE(page->scrollEnabled);

    page->simulateFinishLoading("http://127.0.0.1:8080/banner.html");
    EXPECT_EQ(finished, (std::vector<std::string>{"http://127.0.0.1:8080/banner.html"}));
    web->evaluateJS("show()");
    EXPECT_EQ(page->scripts, (std::vector<std::string>{"show()"}));

    web->setVisible(false);
    // Hiding reaches the page at once, with no frame in between.
    EXPECT_FALSE(page->visible);
    web->setVisible(true);
    // Removing the view drops the scene's reference; keep holds another, so page can still be read
    // below.
    vl::RefPtr<vl::WebView> keep(web);
    web->removeFromParent();
    EXPECT_FALSE(page->visible) << "a page must not stay over the next screen";
}

TEST_F(WebViewTest, ScriptInterfaceUrlsGoToTheCallbackAndAreNotLoaded) {
    vl::WebView* web = vl::WebView::create();
    scene->addChild(web, 2, "tag_wall_ad");
    auto* page = vl::HeadlessWebView::of(web);
    web->setJavascriptInterfaceScheme("ccjs");
    std::vector<std::string> scripted;
    web->setOnJSCallback([&](vl::WebView* sender, const std::string& url) {
        scripted.push_back(url);
        // Removal may destroy the sender, so the url is recorded first and neither is touched
        // afterwards.
        if (url == "ccjs://close") sender->removeFromParent();
    });
    page->simulateNavigation("http://127.0.0.1/next.html");
    // The scheme matches without regard to case, and the callback gets the url as it was written.
    // The plain http address before it must not be reported.
    page->simulateNavigation("CCJS://other");
    EXPECT_EQ(scripted, (std::vector<std::string>{"CCJS://other"}));
    page->simulateNavigation("ccjs://close");  // removes (and frees) the view from inside its callback
    // The view and its page may be gone by now, so only the scene and the local list are read.
    EXPECT_EQ(scene->getChildByName("tag_wall_ad"), nullptr);
    EXPECT_EQ(scripted.back(), "ccjs://close");
}

TEST_F(WebViewTest, BackendFactoryMakesTheImplementationAndMayRefuse) {
    // An empty pointer from the factory is a refusal: create() then answers null and writes one
    // log line.
    vl::WebView::setImplFactory([](vl::WebView*) { return std::unique_ptr<vl::WebViewImpl>(); });
    vl::ScopedLogCapture log;
    EXPECT_EQ(vl::WebView::create(), nullptr);
    EXPECT_EQ(log.count(), 1);
    // The factory is static and would outlast this test; null brings the headless implementation
    // back.
    vl::WebView::setImplFactory(nullptr);
    EXPECT_NE(vl::HeadlessWebView::of(vl::WebView::create()), nullptr);
}

TEST_F(VideoPlayerTest, PlaysTheFileFoundThroughSearchPathsAndReportsEvents) {
    std::filesystem::create_directories(dir + "/movie");
    // These bytes are no real video: the test needs the file to exist so that the relative name
    // resolves to a full path, and the events are simulated.
    uitest::writeBytes(dir + "/movie/op.mp4", "movie bytes");
    vl::VideoPlayer* player = vl::VideoPlayer::create();
    auto* impl = vl::HeadlessVideoPlayer::of(player);
    ASSERT_NE(impl, nullptr);
    std::vector<Event> events;
    player->addEventListener([&](vl::Ref*, Event e) { events.push_back(e); });
    player->setContentSize(vl::Size(640, 1136));
    player->setKeepAspectRatioEnabled(true);
    player->setFileName("movie/op.mp4");
    player->play();
    scene->addChild(player, 0, "tag_pleyer_view");
    h.frame();
    EXPECT_EQ(impl->calls, (std::vector<std::string>{"file " + dir + "/movie/op.mp4", "play"}));
    EXPECT_TRUE(impl->keepAspectRatio);
    EXPECT_TRUE(impl->visible);

    impl->simulateEvent(Event::PLAYING);
    EXPECT_TRUE(player->isPlaying());
    impl->simulateEvent(Event::PAUSED);
    impl->simulateEvent(Event::COMPLETED);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(events, (std::vector<Event>{Event::PLAYING, Event::PAUSED, Event::COMPLETED}));
}

TEST_F(VideoPlayerTest, MissingFileIsReportedStoppedOnTheNextFrameSoTheFlowGoesOn) {
    vl::VideoPlayer* player = vl::VideoPlayer::create();
    std::vector<Event> events;
    player->addEventListener([&](vl::Ref* sender, Event e) {
        events.push_back(e);
        // The listener removes the player that is calling it. Reported from inside play(), that
        // could destroy the player while its own method is still running.
        static_cast<vl::Node*>(sender)->removeFromParent();
    });
    scene->addChild(player);
    vl::ScopedLogCapture log;
    player->setFileName("movie/none.mp4");
    player->play();
    EXPECT_TRUE(events.empty()) << "not from inside play()";
    // Two frames, so that a repeated report would show up too: STOPPED must come exactly once.
    h.frames(2);
    EXPECT_EQ(events, (std::vector<Event>{Event::STOPPED}));
    EXPECT_EQ(log.count(), 1);
}

}  // namespace
