// Movies and web pages float over the scene in their node's rectangle: a movie decoded by FFmpeg
// reports its events and ends, a file that is no movie stops at once, a web view is a framed panel.
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/VideoPlayer.h"
#include "engine/ui/WebView.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

using Event = vl::VideoPlayer::EventType;
using vl::Vec2;

class OverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        backend_ = offscreenBackend(vl::Size(360, 640));
        ASSERT_TRUE(backend_->ok()) << backend_->error();
        scene_ = vl::Scene::create();
        vl::Director::getInstance()->runWithScene(scene_);
        backend_->frame();
    }
    void TearDown() override { backend_.reset(); }

    vl::VideoPlayer* player(const std::string& file) {
        auto* p = vl::VideoPlayer::create();
        p->setContentSize(vl::Size(320, 240));
        p->setPosition(Vec2(320, 568));
        p->setFileName(file);
        p->addEventListener([this](vl::Ref*, Event type) { events_.push_back(type); });
        scene_->addChild(p);
        return p;
    }
    vl::Color4B centre() {
        SDL_Surface* frame = backend_->captureFrame();
        vl::Color4B c = pixelAt(frame, worldToFrame(Vec2(320, 568)));
        SDL_FreeSurface(frame);
        return c;
    }

    std::unique_ptr<vl::SdlBackend> backend_;
    vl::Scene* scene_ = nullptr;
    std::vector<Event> events_;
    TempDir dir_;
};

TEST_F(OverlayTest, AMoviePlaysInItsRectangleAndCompletes) {
    std::string movie = dir_.file("red.mp4");
    std::string make = "ffmpeg -v error -f lavfi -i color=c=red:s=64x48:r=30:d=0.5 -c:v mpeg4 -y " + movie;
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no ffmpeg to make the test movie";
    vl::VideoPlayer* p = player(movie);
    p->play();
    backend_->frame();
    EXPECT_EQ(events_, std::vector<Event>{Event::PLAYING});
    vl::Color4B c = centre();
    EXPECT_GT(c.r, 200);
    EXPECT_LT(c.g, 60);
    for (int i = 0; i < 15; ++i) backend_->frame();  // a quarter of a second: still playing
    EXPECT_EQ(events_, std::vector<Event>{Event::PLAYING});
    for (int i = 0; i < 45; ++i) backend_->frame();  // one second: the half-second movie is over
    EXPECT_EQ(events_, (std::vector<Event>{Event::PLAYING, Event::COMPLETED}));
}

TEST_F(OverlayTest, AFileThatIsNoMovieStopsSoTheStoryGoesOn) {
    dir_.write("broken.mp4", "this is not a movie");
    vl::ScopedLogCapture muted;
    player(dir_.file("broken.mp4"))->play();
    backend_->frame();
    EXPECT_EQ(events_, std::vector<Event>{Event::STOPPED});
    EXPECT_NE(muted.text().find("broken.mp4"), std::string::npos);
}

TEST_F(OverlayTest, AWebViewIsAFramedPanelThatFinishesLoadingAndHidesWithItsNode) {
    auto* web = vl::WebView::create();
    web->setContentSize(vl::Size(400, 300));
    web->setAnchorPoint(Vec2(0.5f, 0.5f));
    web->setPosition(Vec2(320, 568));
    std::vector<std::string> finished;
    web->setOnDidFinishLoading(
        [&finished](vl::WebView*, const std::string& url) { finished.push_back(url); });
    scene_->addChild(web);
    web->loadURL("http://127.0.0.1:1/velinora/other/staffloal.html");
    backend_->frame();
    EXPECT_EQ(finished, std::vector<std::string>{"http://127.0.0.1:1/velinora/other/staffloal.html"});
    vl::Color4B shown = centre();
    EXPECT_GT(shown.r, 230);
    web->setVisible(false);
    backend_->frame();
    EXPECT_LT(centre().r, 20);
}

}  // namespace
}  // namespace desktoptest
