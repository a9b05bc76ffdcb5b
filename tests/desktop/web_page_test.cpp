// Real web pages in a real window: WebKitGTK pages on an Xvfb display the test starts itself, served
// by a loopback server, drawn at their node's rectangle and reached by the mouse through SDL's queue.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/View.h"
#include "engine/ui/WebView.h"
#include "tests/desktop/WebPageFixture.h"

namespace desktoptest {
namespace {

using vl::Vec2;

constexpr char kHalfGreen[] =
    "<!DOCTYPE html><html><body style='margin:0;background:transparent'>"
    "<div style='height:150px;background:rgb(0,160,80)'></div></body></html>";
constexpr char kAllGreen[] =
    "<!DOCTYPE html><html><body style='margin:0;background:rgb(0,160,80)'></body></html>";

// A loopback port nobody listens on: bound by the system's choice, then let go.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

TEST_F(WebPageTest, APageShowsItsPixelsAtItsNodeAndItsTransparentPartsShowTheGame) {
    std::string url = serve("half.html", kHalfGreen);
    page(url);
    ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
    EXPECT_EQ(finished_, std::vector<std::string>{url});
    EXPECT_TRUE(failed_.empty());
    // The page's top 150 CSS pixels are green; a CSS pixel is a design unit, so the green band is
    // the top half of the 300-unit view, and the transparent rest shows the game.
    EXPECT_PRED2(near, pixel(Vec2(320, 568 + 100)), vl::Color4B(0, 160, 80, 255));
    EXPECT_PRED2(near, pixel(Vec2(320, 568 - 100)), kGameRed);
    EXPECT_PRED2(near, pixel(Vec2(320, 568 + 300)), kGameRed);  // outside the view
    // GTK started without touching the process locale (number parsing depends on it).
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), localeBefore_);
}

TEST_F(WebPageTest, WhereAPageTurnsTransparentTheGameShowsAgain) {
    vl::WebView* web = page(serve("half.html", kHalfGreen));
    ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
    ASSERT_PRED2(near, pixel(Vec2(320, 568 + 100)), vl::Color4B(0, 160, 80, 255));
    // The green band moves down: where it was, nothing of it may stay.
    web->evaluateJS("document.body.firstChild.style.marginTop = '150px'");
    ASSERT_TRUE(
        framesUntil([this] { return near(pixel(Vec2(320, 568 - 100)), vl::Color4B(0, 160, 80, 255)); }));
    EXPECT_PRED2(near, pixel(Vec2(320, 568 + 100)), kGameRed);
}

TEST_F(WebPageTest, AFailingPageReportsFailureNotFinishAndLeavesTheSlotBlank) {
    std::string good = serve("green.html", kAllGreen);
    vl::WebView* web = page(good);
    ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
    ASSERT_PRED2(near, pixel(Vec2(320, 568)), vl::Color4B(0, 160, 80, 255));

    const std::string refused =
        "http://127.0.0.1:" + std::to_string(closedPort()) + "/velinora/other/staffloal.html";
    web->loadURL(refused);
    ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
    EXPECT_EQ(failed_, std::vector<std::string>{refused});
    EXPECT_EQ(finished_, std::vector<std::string>{good});
    // Neither WebKit's error page nor the old page: the slot shows what lies under it.
    EXPECT_PRED2(near, pixel(Vec2(320, 568)), kGameRed);
}

TEST_F(WebPageTest, AClickFromSdlsQueueReachesThePageUnderThePointerAndNotTheGame) {
    // page content, what the click should send: a script-interface URL, or a link for the browser
    struct Case {
        const char* body;
        std::vector<std::string> scripts, opened;
    };
    const std::vector<Case> cases = {
        {"<div style='height:100vh' onclick=\"location.href='ccjs://clicked'\"></div>",
         {"ccjs://clicked"},
         {}},
        {"<a target='_blank' href='http://example.invalid/more' style='display:block;height:100vh'></a>",
         {},
         {"http://example.invalid/more"}},
    };
    countGameTouches();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].body);
        scripts_.clear(), opened_.clear(), finished_.clear();
        std::string url = serve(
            "click" + std::to_string(i) + ".html",
            std::string("<!DOCTYPE html><html><body style='margin:0'>") + cases[i].body + "</body></html>");
        vl::WebView* web = page(url);
        ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
        click(Vec2(320, 568));
        ASSERT_TRUE(framesUntil([&] { return scripts_.size() + opened_.size() > 0u; }));
        EXPECT_EQ(scripts_, cases[i].scripts);
        EXPECT_EQ(opened_, cases[i].opened);
        EXPECT_EQ(finished_, std::vector<std::string>{url});  // the view stayed on its page
        EXPECT_EQ(gameTouches(), 0);
        web->removeFromParent();
        backend_->frame();
    }
    // Off the pages the mouse is the game's finger again.
    click(Vec2(320, 568));
    backend_->frame();
    EXPECT_EQ(gameTouches(), 1);
}

TEST_F(WebPageTest, TheWheelScrollsThePageUnderThePointerUnlessItsScrollingIsOff) {
    // One wheel turn scrolls in several steps: the page tells of the first only.
    std::string url =
        serve("tall.html",
              "<!DOCTYPE html><html><body style='margin:0;height:3000px' "
              "onscroll=\"if (!window.told) { window.told = 1; location.href='ccjs://scrolled'; }\">"
              "</body></html>");
    vl::WebView* web = page(url);
    web->setScrollEnabled(false);
    ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
    wheelDown(Vec2(320, 568));
    ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
    EXPECT_TRUE(scripts_.empty());

    web->setScrollEnabled(true);
    wheelDown(Vec2(320, 568));
    ASSERT_TRUE(framesUntil([this] { return !scripts_.empty(); }));
    EXPECT_EQ(scripts_, std::vector<std::string>{"ccjs://scrolled"});
}

TEST_F(WebPageTest, PagesShareOneWebProcess) {
    std::string url = serve("green.html", kAllGreen);
    page(url);
    vl::WebView* second = page(url);
    second->setPosition(Vec2(320, 200));
    ASSERT_TRUE(backend_->settleWebPages(kPageSeconds));
    ASSERT_EQ(finished_.size(), 2u);
    EXPECT_EQ(webContentProcesses().size(), 1u);
}

}  // namespace
}  // namespace desktoptest
