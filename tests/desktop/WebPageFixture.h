#pragma once
// Real web pages in a real window for the desktop tests: an SDL window on the test's own Xvfb
// display with WebKitGTK pages, a loopback server for the test's pages, pixel probes, clicks and
// wheel turns put into SDL's event queue, and waits bounded in real time for the web process.
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/View.h"
#include "engine/ui/WebView.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/XvfbDisplay.h"
#include "tests/support/LoopbackServer.h"

namespace desktoptest {

// Bounds for waiting on the web process, which starts and paints in real time on a shared machine.
inline constexpr double kPageSeconds = 30;

inline const vl::Color4B kGameRed(220, 30, 30, 255);

// The web content processes among this process's descendants (a sandbox may stand between).
inline std::vector<int> webContentProcesses() {
    std::map<int, std::pair<int, std::string>> processes;  // pid -> (parent, name)
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        processes[std::atoi(line.c_str())] = {parent, line.substr(open + 1, close - open - 1)};
    }
    auto descends = [&processes](int pid) {
        for (int hops = 0; hops < 8 && pid > 1; ++hops) {
            auto it = processes.find(pid);
            if (it == processes.end()) return false;
            pid = it->second.first;
            if (pid == getpid()) return true;
        }
        return false;
    };
    std::vector<int> found;
    for (const auto& [pid, process] : processes)
        if (process.second.rfind("WebKitWebProces", 0) == 0 && descends(pid)) found.push_back(pid);
    return found;
}

inline bool near(vl::Color4B c, vl::Color4B want) {
    return std::abs(c.r - want.r) < 12 && std::abs(c.g - want.g) < 12 && std::abs(c.b - want.b) < 12;
}

class WebPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        if (XvfbDisplay::shared(why).empty()) GTEST_SKIP() << why;
        if (const char* driver = std::getenv("SDL_VIDEODRIVER")) savedDriver_ = driver;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // A locale GTK would switch the process to if it were let.
        setenv("LC_ALL", "C.UTF-8", 1);
        localeBefore_ = std::setlocale(LC_ALL, nullptr);

        vl::SdlBackendOptions options;
        options.frame = vl::Size(360, 640);
        options.webPages = vl::SdlBackendOptions::WebPages::Real;
        options.openInBrowser = [this](const std::string& url) { opened_.push_back(url); };
        backend_ = std::make_unique<vl::SdlBackend>(options);
        ASSERT_TRUE(backend_->ok()) << backend_->error();
        ASSERT_TRUE(backend_->openWebPages()) << "GTK did not start on the test's display";
        vl::Director* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("test"));
        director->getView()->setDesignResolutionSize(640, 1136, vl::ResolutionPolicy::NoBorder);
        scene_ = vl::Scene::create();
        director->runWithScene(scene_);
        // The game under the pages: red wherever a page leaves it uncovered.
        place<SolidNode>(scene_, vl::Rect(0, 0, 640, 1136), vl::Color3B(kGameRed.r, kGameRed.g, kGameRed.b));
        backend_->frame();
    }
    void TearDown() override {
        backend_.reset();
        if (!IsSkipped()) {
            // Every web view node and page the test made is gone with the window.
            EXPECT_EQ(vl::WebView::alive(), 0);
            EXPECT_EQ(vl::SdlBackend::webPagesAlive(), 0);
        }
        if (savedDriver_.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", savedDriver_.c_str(), 1);
    }

    // A 400 x 300 page centred at (320, 568), its reports recorded.
    vl::WebView* page(const std::string& url) {
        auto* web = vl::WebView::create();
        web->setContentSize(vl::Size(400, 300));
        web->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
        web->setPosition(vl::Vec2(320, 568));
        web->setOnDidFinishLoading([this](vl::WebView*, const std::string& u) { finished_.push_back(u); });
        web->setOnDidFailLoading([this](vl::WebView*, const std::string& u) { failed_.push_back(u); });
        web->setJavascriptInterfaceScheme("ccjs");
        web->setOnJSCallback([this](vl::WebView*, const std::string& u) { scripts_.push_back(u); });
        scene_->addChild(web);
        if (!url.empty()) web->loadURL(url);
        return web;
    }
    vl::Color4B pixel(vl::Vec2 world) {
        SDL_Surface* frame = backend_->captureFrame();
        vl::Color4B c = pixelAt(frame, worldToFrame(world));
        SDL_FreeSurface(frame);
        return c;
    }
    // A left click at a world point, as the window system would queue it.
    void click(vl::Vec2 world) {
        vl::Vec2 at = backend_->frameToWindow(worldToFrame(world));
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = int(at.x), e.motion.y = int(at.y);
        SDL_PushEvent(&e);
        for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            SDL_Event b{};
            b.type = type;
            b.button.button = SDL_BUTTON_LEFT;
            b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            b.button.x = int(at.x), b.button.y = int(at.y);
            SDL_PushEvent(&b);
        }
    }
    // Frames until `done` holds, each after waiting on the pages; false when the bound passed first.
    bool framesUntil(const std::function<bool()>& done) {
        Uint64 start = SDL_GetTicks64();
        while (!done()) {
            if (SDL_GetTicks64() - start > Uint64(kPageSeconds * 1000)) return false;
            backend_->waitForWebPages(0.05);
            backend_->frame();
        }
        return true;
    }
    // Three notches towards the player (the page scrolls down) at a world point.
    void wheelDown(vl::Vec2 world) {
        vl::Vec2 at = backend_->frameToWindow(worldToFrame(world));
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = -3;
        e.wheel.preciseY = -3;
        e.wheel.mouseX = int(at.x), e.wheel.mouseY = int(at.y);
        SDL_PushEvent(&e);
    }
    int gameTouches() const { return *touches_; }
    void countGameTouches() {
        auto* listener = vl::EventListenerTouchOneByOne::create();
        auto touches = touches_;
        listener->onTouchBegan = [touches](vl::Touch*, vl::Event*) {
            ++*touches;
            return true;
        };
        vl::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  scene_);
    }

    TempDir dir_;
    std::unique_ptr<vltest::LoopbackServer> server_;
    std::unique_ptr<vl::SdlBackend> backend_;
    vl::Scene* scene_ = nullptr;
    std::vector<std::string> finished_, failed_, scripts_, opened_;
    std::shared_ptr<int> touches_ = std::make_shared<int>(0);
    std::string savedDriver_, localeBefore_;

    std::string serve(const std::string& name, const std::string& html) {
        dir_.write(name, html);
        if (!server_) server_ = std::make_unique<vltest::LoopbackServer>(dir_.path());
        return server_->url("/" + name);
    }
};

}  // namespace desktoptest
